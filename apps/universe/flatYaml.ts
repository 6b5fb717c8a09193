// Front matter as the YAML library reads it, with a quick path for the shapes almost every note has: keys of
// scalars, flow and block lists of scalars, and mappings of those nested by indentation.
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
// Numbers the core schema reads as floats, in the forms `Number` reads the same way.
const shortDecimalPattern = /^-?[0-9]{1,15}\.[0-9]{1,15}$/;
// Dates are texts under the core schema (it has no timestamps).
const datePattern = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;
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

/**
 * A character beyond ASCII (and the no-break space, which JavaScript's `trim` treats apart) that YAML reads as itself anywhere in a plain scalar: not the
 * byte-order mark, nor the line and paragraph separators, nor the non-characters at the end of the plane.
 */
const isPlainWide = (code: number): boolean =>
  code >= 0xa1 &&
  code < 0xfffe &&
  code !== 0xfeff &&
  code !== 0x2028 &&
  code !== 0x2029 &&
  (code < 0xd800 || code > 0xdfff);
const isHighSurrogate = (code: number): boolean =>
  code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number): boolean =>
  code >= 0xdc00 && code <= 0xdfff;

// ! " $ % & ' * , ; < = > ? @ \ ^ ` | ~ : YAML indicators at the start of a plain scalar, text inside one.
const innerPunctuation = new Set(
  Array.from("!\"$%&'*,;<=>?@\\^`|~", (character) => character.charCodeAt(0)),
);

/**
 * Plain scalars that start with a letter (of any script) and hold no YAML indicator where it would mean one:
 * letters, digits, spaces and `( ) + - . / _` anywhere, other punctuation inside, `:` only before a slash (an
 * address) and `#` only after a character that is not a space.
 */
function isPlainText(text: string): boolean {
  const first = text.charCodeAt(0);
  if (!(isLetter(first) || isPlainWide(first))) return false;
  for (let at = 1; at < text.length; at += 1) {
    const code = text.charCodeAt(at);
    if (
      isLetter(code) ||
      isDigit(code) ||
      code === 32 ||
      (code >= 40 && code <= 41) ||
      code === 43 ||
      (code >= 45 && code <= 47) ||
      code === 95 ||
      isPlainWide(code)
    )
      continue;
    if (innerPunctuation.has(code)) continue;
    if (code === 58 && text.charCodeAt(at + 1) === 47) continue;
    if (code === 35 && text.charCodeAt(at - 1) !== space) continue;
    if (isHighSurrogate(code) && isLowSurrogate(text.charCodeAt(at + 1))) {
      at += 1;
      continue;
    }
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
  if (isLetter(first) || first > 127) {
    if (reservedWords.has(text)) return reservedWords.get(text);
    return isPlainText(text) ? text : notQuickPath;
  }
  if (isDigit(first) || first === 45) {
    if (smallIntegerPattern.test(text) || shortDecimalPattern.test(text))
      return Number(text);
    return datePattern.test(text) ? text : notQuickPath;
  }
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

/** The lines of a block, read one after another. */
interface Lines {
  readonly lines: readonly string[];
  at: number;
}

/** Spaces before the first other character. */
function indentationOf(line: string): number {
  let at = 0;
  while (line.charCodeAt(at) === space) at += 1;
  return at;
}

const isBlank = (line: string): boolean => indentationOf(line) === line.length;

/**
 * The block sequence of scalars whose first item is the current line, its dashes `indentation` spaces in;
 * it ends at the first line that is not such an item.
 */
function quickBlockList(
  block: Lines,
  indentation: number,
): unknown[] | typeof notQuickPath {
  const items: unknown[] = [];
  for (; block.at < block.lines.length; block.at += 1) {
    const line = block.lines[block.at];
    if (
      indentationOf(line) !== indentation ||
      line.charCodeAt(indentation) !== 45 ||
      line.charCodeAt(indentation + 1) !== space
    )
      break;
    const item = quickScalar(line.slice(indentation + 2));
    if (item === notQuickPath) return notQuickPath;
    items.push(item);
  }
  return items;
}

/**
 * The mapping whose keys stand `indentation` spaces in, from the current line on, or `notQuickPath` when the
 * lines leave the narrow grammar. It ends at a line indented less; blank lines are taken between the keys of
 * the top mapping only (a nested one ends at one).
 */
function quickMappingAt(
  block: Lines,
  indentation: number,
): YamlMapping | typeof notQuickPath {
  const result: YamlMapping = {};
  const { lines } = block;
  while (block.at < lines.length) {
    const whole = lines[block.at];
    if (!isVisibleAscii(whole.charCodeAt(0)) && isBlank(whole)) {
      // The top mapping skips it; a line indented after it leaves the quick path there.
      if (indentation > 0) break;
      block.at += 1;
      continue;
    }
    const indented = indentationOf(whole);
    if (indented < indentation) break;
    if (indented > indentation) return notQuickPath;
    const line = indentation === 0 ? whole : whole.slice(indentation);
    block.at += 1;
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
    if (value !== "") {
      const parsed =
        value.charCodeAt(0) === openBracket &&
        value.charCodeAt(value.length - 1) === closeBracket
          ? quickFlowList(value)
          : quickTrimmedScalar(value);
      if (parsed === notQuickPath) return notQuickPath;
      result[key] = parsed;
      continue;
    }
    // Nothing after the colon: what the next line opens, if anything, is the value.
    const next = lines[block.at];
    if (next === undefined || next === "") {
      result[key] = null;
      continue;
    }
    const nextIndentation = indentationOf(next);
    let nested: unknown;
    if (
      nextIndentation >= indentation &&
      next.charCodeAt(nextIndentation) === 45 &&
      next.charCodeAt(nextIndentation + 1) === space
    )
      nested = quickBlockList(block, nextIndentation);
    else if (nextIndentation > indentation && nextIndentation < next.length)
      nested = quickMappingAt(block, nextIndentation);
    else if (nextIndentation <= indentation && nextIndentation < next.length)
      nested = null;
    else return notQuickPath;
    if (nested === notQuickPath) return notQuickPath;
    result[key] = nested;
    // What follows a nested value must go back to this mapping's keys or further out.
    const after = lines[block.at];
    if (after !== undefined && indentationOf(after) > indentation)
      return notQuickPath;
  }
  return result;
}

/** The mapping a block holds, or `notQuickPath` when the block leaves the narrow grammar. */
function quickMapping(block: string): YamlMapping | typeof notQuickPath {
  const lines: Lines = { lines: block.split("\n"), at: 0 };
  const mapping = quickMappingAt(lines, 0);
  return lines.at < lines.lines.length ? notQuickPath : mapping;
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
