// Front matter as the YAML library reads it, with a quick path for the flat shape almost every note has.
// Reading a 10-line block with the library costs about 150 µs, which alone would take most of a site build
// for a large universe; the quick path accepts only a narrow grammar whose meaning under YAML 1.2's core
// schema is unambiguous, and hands everything else (and every error) to the library.
import { parseDocument } from "yaml";

export type YamlMapping = Record<string, unknown>;

// Every check below is written out over character codes: a block is read for every note each time a universe
// opens, and the string methods and patterns this replaces cost more in calls than in work.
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
const smallIntegerPattern = /^-?[0-9]{1,15}$/;
const blockItemPattern = /^( *)- (.*)$/;
const notQuickPath = Symbol("not on the quick path");
type QuickValue = unknown | typeof notQuickPath;

const space = 32;
const doubleQuote = 34;
const singleQuote = 39;
const backslash = 92;
const comma = 44;
const openBracket = 91;
const closeBracket = 93;

/** Visible ASCII: never white space, so `trim` stops at it. */
const isVisibleAscii = (code: number): boolean => code > 32 && code < 127;
const isLetter = (code: number): boolean =>
  (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
const isDigit = (code: number): boolean => code >= 48 && code <= 57;

/**
 * The text without the spaces around it, as YAML reads a scalar. Other white space at an edge leaves the quick
 * path: YAML keeps what JavaScript's `trim` would take off (a no-break space), and tabs have rules of their own.
 */
function trimmed(text: string): string | typeof notQuickPath {
  let start = 0;
  let end = text.length;
  while (start < end && text.charCodeAt(start) === space) start += 1;
  while (end > start && text.charCodeAt(end - 1) === space) end -= 1;
  const inner =
    start === 0 && end === text.length ? text : text.slice(start, end);
  if (
    start === end ||
    (isVisibleAscii(inner.charCodeAt(0)) &&
      isVisibleAscii(inner.charCodeAt(inner.length - 1)))
  )
    return inner;
  return inner.trim() === inner ? inner : notQuickPath;
}

/** `^[A-Za-z_][A-Za-z0-9_-]*$` */
function isQuickKey(key: string): boolean {
  const first = key.charCodeAt(0);
  if (!(isLetter(first) || first === 95)) return false;
  for (let at = 1; at < key.length; at += 1) {
    const code = key.charCodeAt(at);
    if (!(isLetter(code) || isDigit(code) || code === 95 || code === 45))
      return false;
  }
  return key.length > 0;
}

/** `^[A-Za-z][A-Za-z0-9 _./()+-]*$`: plain scalars that start with a letter and hold no YAML indicator. */
function isPlainText(text: string): boolean {
  if (!isLetter(text.charCodeAt(0))) return false;
  for (let at = 1; at < text.length; at += 1) {
    const code = text.charCodeAt(at);
    // space ( ) + - . / and _
    if (!(
      isLetter(code) ||
      isDigit(code) ||
      code === 32 ||
      (code >= 40 && code <= 41) ||
      code === 43 ||
      (code >= 45 && code <= 47) ||
      code === 95
    ))
      return false;
  }
  return true;
}

/** `[[\]{}'"]`: a plain flow item holding one of these leaves the quick path. */
function hasFlowIndicator(text: string): boolean {
  for (let at = 0; at < text.length; at += 1) {
    const code = text.charCodeAt(at);
    if (
      code === openBracket ||
      code === closeBracket ||
      code === 123 ||
      code === 125 ||
      code === singleQuote ||
      code === doubleQuote
    )
      return true;
  }
  return false;
}

function quickScalar(raw: string): QuickValue {
  const text = trimmed(raw);
  return text === notQuickPath ? notQuickPath : quickTrimmedScalar(text);
}

function quickTrimmedScalar(text: string): QuickValue {
  if (text === "") return notQuickPath;
  const first = text.charCodeAt(0);
  if (isLetter(first)) {
    if (reservedWords.has(text)) return reservedWords.get(text);
    return isPlainText(text) ? text : notQuickPath;
  }
  if (isDigit(first) || first === 45)
    return smallIntegerPattern.test(text) ? Number(text) : notQuickPath;
  if (first === singleQuote) {
    // Without a quote inside, which would have to be a doubled one.
    return text.length >= 2 && text.indexOf("'", 1) === text.length - 1
      ? text.slice(1, -1)
      : notQuickPath;
  }
  if (first === doubleQuote) {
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
    const code = line.charCodeAt(at);
    if (code === doubleQuote)
      return { text: text + line.slice(from, at), end: at + 1 };
    if (code !== backslash) continue;
    const escaped = simpleEscapes.get(line.charAt(at + 1));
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
  if (closing < 0 || line.charCodeAt(closing + 1) === singleQuote)
    return notQuickPath;
  return { text: line.slice(start + 1, closing), end: closing + 1 };
}

// Items are plain scalars or quoted ones; quoted items may hold brackets and commas, as the
// wikilinks of a relation list do. `value` is trimmed and bracketed.
function quickFlowList(value: string): QuickValue {
  const inner = value.slice(1, -1);
  const content = trimmed(inner);
  if (content === notQuickPath) return notQuickPath;
  if (content === "") return [];
  const items: unknown[] = [];
  let at = 0;
  while (true) {
    while (inner.charCodeAt(at) === space) at += 1;
    const quote = inner.charCodeAt(at);
    let end: number;
    if (quote === doubleQuote || quote === singleQuote) {
      const quoted =
        quote === doubleQuote
          ? quickDoubleQuoted(inner, at)
          : quickSingleQuoted(inner, at);
      if (quoted === notQuickPath) return notQuickPath;
      items.push(quoted.text);
      end = quoted.end;
      while (inner.charCodeAt(end) === space) end += 1;
      if (end < inner.length && inner.charCodeAt(end) !== comma)
        return notQuickPath;
    } else {
      const next = inner.indexOf(",", at);
      end = next < 0 ? inner.length : next;
      const part = inner.slice(at, end);
      if (hasFlowIndicator(part)) return notQuickPath;
      const item = quickScalar(part);
      if (item === notQuickPath) return notQuickPath;
      items.push(item);
    }
    if (end >= inner.length) return items;
    at = end + 1;
  }
}

/** Where the line that starts at `start` ends: its line feed, or the end of the block. */
function lineEnd(block: string, start: number): number {
  const end = block.indexOf("\n", start);
  return end < 0 ? block.length : end;
}

/** The flat mapping a block holds, or `notQuickPath` when the block leaves the narrow grammar. */
function quickMapping(block: string): YamlMapping | typeof notQuickPath {
  const result: YamlMapping = {};
  // Each line runs from `start` to `end`; past the last one, `start` is beyond the block's length.
  for (let start = 0; start <= block.length;) {
    let end = lineEnd(block, start);
    const line = block.slice(start, end);
    start = end + 1;
    if (!isVisibleAscii(line.charCodeAt(0))) {
      const content = trimmed(line);
      if (content === notQuickPath) return notQuickPath;
      if (content === "") continue;
    }
    const colon = line.indexOf(":");
    if (colon <= 0) return notQuickPath;
    const key = line.slice(0, colon);
    if (
      !isQuickKey(key) ||
      key === "__proto__" ||
      reservedWords.has(key) ||
      Object.hasOwn(result, key)
    ) {
      return notQuickPath;
    }
    const restStart = colon + 1;
    if (restStart < line.length && line.charCodeAt(restStart) !== space)
      return notQuickPath;
    if (line.indexOf("\t", restStart) >= 0) return notQuickPath;
    const value =
      isVisibleAscii(line.charCodeAt(restStart + 1)) &&
      isVisibleAscii(line.charCodeAt(line.length - 1))
        ? line.slice(restStart + 1)
        : trimmed(line.slice(restStart));
    if (value === notQuickPath) return notQuickPath;
    if (value === "") {
      // A block sequence of scalars below the key, each item on its own line with one indentation.
      const items: unknown[] = [];
      let indentation: string | undefined;
      for (; start <= block.length; start = end + 1) {
        end = lineEnd(block, start);
        const match = blockItemPattern.exec(block.slice(start, end));
        if (!match || (indentation !== undefined && match[1] !== indentation))
          break;
        indentation = match[1];
        const item = quickScalar(match[2]);
        if (item === notQuickPath) return notQuickPath;
        items.push(item);
      }
      if (
        start <= block.length &&
        /^[ -]/.test(block.slice(start, lineEnd(block, start)))
      )
        return notQuickPath;
      result[key] = indentation === undefined ? null : items;
      continue;
    }
    const parsed =
      value.charCodeAt(0) === openBracket &&
      value.charCodeAt(value.length - 1) === closeBracket
        ? quickFlowList(value)
        : quickTrimmedScalar(value);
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
