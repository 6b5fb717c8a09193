// Front matter as the YAML library reads it, with a quick path for the flat shape almost every note has.
// Reading a 10-line block with the library costs about 150 µs, which alone would take most of a site build
// for a large universe; the quick path accepts only a narrow grammar whose meaning under YAML 1.2's core
// schema is unambiguous, and hands everything else (and every error) to the library.
import { parseDocument } from "yaml";

export type YamlMapping = Record<string, unknown>;

const keyPattern = /^[A-Za-z_][A-Za-z0-9_-]*$/;
// Plain scalars that start with a letter and hold no YAML indicator; a trailing "-" or "." is fine.
const plainTextPattern = /^[A-Za-z][A-Za-z0-9 _./()+-]*$/;
const smallIntegerPattern = /^-?[0-9]{1,15}$/;
const reservedWords = new Map<string, unknown>([
  ["null", null],
  ["Null", null],
  ["NULL", null],
  ["true", true],
  ["True", true],
  ["TRUE", true],
  ["false", false],
  ["False", false],
  ["FALSE", false],
]);
const notQuickPath = Symbol("not on the quick path");
type QuickValue = unknown | typeof notQuickPath;

function quickScalar(raw: string): QuickValue {
  const text = raw.trim();
  if (text === "") return notQuickPath;
  if (reservedWords.has(text)) return reservedWords.get(text);
  if (plainTextPattern.test(text)) return text;
  if (smallIntegerPattern.test(text)) return Number(text);
  if (
    text.length >= 2 &&
    text.startsWith("'") &&
    text.endsWith("'") &&
    !text.slice(1, -1).includes("'")
  ) {
    return text.slice(1, -1);
  }
  if (text.startsWith('"')) {
    const quoted = quickDoubleQuoted(text, 0);
    return quoted !== notQuickPath && quoted.end === text.length
      ? quoted.text
      : notQuickPath;
  }
  return notQuickPath;
}

const simpleEscapes = new Map([
  ["\\", "\\"],
  ['"', '"'],
  ["/", "/"],
  ["t", "\t"],
  ["n", "\n"],
  ["r", "\r"],
]);

/** The double-quoted scalar opening at `start` of a one-line text, with the common escapes only; `end` is past its closing quote. */
function quickDoubleQuoted(
  line: string,
  start: number,
): { text: string; end: number } | typeof notQuickPath {
  let text = "";
  let from = start + 1;
  for (let at = from; at < line.length; at += 1) {
    const character = line[at];
    if (character === '"')
      return { text: text + line.slice(from, at), end: at + 1 };
    if (character !== "\\") continue;
    const escaped = simpleEscapes.get(line[at + 1]);
    if (escaped === undefined) return notQuickPath;
    text += line.slice(from, at) + escaped;
    at += 1;
    from = at + 1;
  }
  return notQuickPath;
}

// Without the doubled quote, which stands for one.
function quickSingleQuoted(
  line: string,
  start: number,
): { text: string; end: number } | typeof notQuickPath {
  const closing = line.indexOf("'", start + 1);
  if (closing < 0 || line[closing + 1] === "'") return notQuickPath;
  return { text: line.slice(start + 1, closing), end: closing + 1 };
}

// Items are plain scalars or quoted ones; quoted items may hold brackets and commas, as the
// wikilinks of a relation list do.
function quickFlowList(raw: string): QuickValue {
  const inner = raw.trim().slice(1, -1);
  if (inner.trim() === "") return /[[\]{}]/.test(inner) ? notQuickPath : [];
  const items: unknown[] = [];
  let at = 0;
  while (true) {
    while (inner[at] === " ") at += 1;
    const quote = inner[at];
    let end: number;
    if (quote === '"' || quote === "'") {
      const quoted =
        quote === '"'
          ? quickDoubleQuoted(inner, at)
          : quickSingleQuoted(inner, at);
      if (quoted === notQuickPath) return notQuickPath;
      items.push(quoted.text);
      end = quoted.end;
      while (inner[end] === " ") end += 1;
      if (end < inner.length && inner[end] !== ",") return notQuickPath;
    } else {
      const comma = inner.indexOf(",", at);
      end = comma < 0 ? inner.length : comma;
      const part = inner.slice(at, end);
      if (/[[\]{}'"]/.test(part)) return notQuickPath;
      const item = quickScalar(part);
      if (item === notQuickPath) return notQuickPath;
      items.push(item);
    }
    if (end >= inner.length) return items;
    at = end + 1;
  }
}

/** The flat mapping a block holds, or `notQuickPath` when the block leaves the narrow grammar. */
function quickMapping(block: string): YamlMapping | typeof notQuickPath {
  const result: YamlMapping = {};
  const lines = block.split("\n");
  for (let index = 0; index < lines.length; index += 1) {
    const line = lines[index];
    if (line.trim() === "") {
      if (line.includes("\t")) return notQuickPath;
      continue;
    }
    const colon = line.indexOf(":");
    if (colon <= 0) return notQuickPath;
    const key = line.slice(0, colon);
    if (
      !keyPattern.test(key) ||
      key === "__proto__" ||
      reservedWords.has(key) ||
      Object.hasOwn(result, key)
    ) {
      return notQuickPath;
    }
    const rest = line.slice(colon + 1);
    if (rest !== "" && !rest.startsWith(" ")) return notQuickPath;
    if (rest.includes("\t")) return notQuickPath;
    const value = rest.trim();
    if (value === "") {
      // A block sequence of scalars below the key, each item on its own line with one indentation.
      const items: unknown[] = [];
      let indentation: string | undefined;
      while (index + 1 < lines.length) {
        const match = /^( *)- (.*)$/.exec(lines[index + 1]);
        if (!match || (indentation !== undefined && match[1] !== indentation))
          break;
        indentation = match[1];
        const item = quickScalar(match[2]);
        if (item === notQuickPath) return notQuickPath;
        items.push(item);
        index += 1;
      }
      if (index + 1 < lines.length && /^[ -]/.test(lines[index + 1]))
        return notQuickPath;
      result[key] = indentation === undefined ? null : items;
      continue;
    }
    const parsed =
      value.startsWith("[") && value.endsWith("]")
        ? quickFlowList(value)
        : quickScalar(value);
    if (parsed === notQuickPath) return notQuickPath;
    result[key] = parsed;
  }
  return result;
}

export type YamlReading =
  | { readonly ok: true; readonly data: YamlMapping }
  | { readonly ok: false; readonly message: string };

// An alias may stand for a whole subtree; a few nested ones multiply into millions of nodes.
const maxAliasCount = 100;

/**
 * The mapping a front-matter block holds, or the YAML reader's message. An empty or null document, and one that
 * is a list or a scalar, give an empty mapping (the required-field checks then report it). Never throws:
 * unresolved aliases and alias bombs read as invalid YAML.
 */
export function readYamlBlock(block: string): YamlReading {
  const quick = quickMapping(block);
  if (quick !== notQuickPath) return { ok: true, data: quick };
  // YAML 1.2 core schema; duplicate keys are an error, so two values never race.
  const document = parseDocument(block, { schema: "core", uniqueKeys: true });
  if (document.errors.length > 0)
    return { ok: false, message: document.errors[0].message };
  let value: unknown;
  try {
    value = document.toJS({ maxAliasCount });
  } catch (error) {
    return {
      ok: false,
      message: error instanceof Error ? error.message : String(error),
    };
  }
  const isMapping =
    typeof value === "object" && value !== null && !Array.isArray(value);
  return { ok: true, data: isMapping ? (value as YamlMapping) : {} };
}
