/** Escaping of vesket texts so that a text never reads back as markup, an anchor or a condition. */

const LEADING_MARKERS = new Set(["*", "?", "=", "-", "[", "(", "~", "#", "\\"]);
const SPEAKER_LIKE = /^[^:\n]{1,60}:(\s|$)/;

export interface EscapeOptions {
  /** Off for line replacement, where the speaker is written separately. */
  readonly speakerPrefixRule?: boolean;
}

/** True when the braces of a text would otherwise be read back as a trailing condition. */
function endsWithBraceGroup(text: string): boolean {
  return /\}\s*$/.test(text);
}

/** White space at the end of a text would be trimmed with the line; it is written as an escape instead. */
function escapeTrailingBlanks(text: string): string {
  const match = /\s+$/.exec(text);
  if (!match) return text;
  const escaped = [...match[0]]
    .map((char) => {
      if (char === " ") return "\\s";
      if (char === "\t") return "\\t";
      return `\\u${char.charCodeAt(0).toString(16).padStart(4, "0")}`;
    })
    .join("");
  return text.slice(0, match.index) + escaped;
}

export function escapeVesketText(text: string, options: EscapeOptions = {}): string {
  let escaped = text
    .replace(/\\/g, "\\\\")
    .replace(/\n/g, "\\n")
    .replace(/\r/g, "\\r")
    .replace(/#\^/g, "\\#^");
  escaped = escapeTrailingBlanks(escaped);
  // Braces are escaped only where a trailing group would be taken for a condition; other texts stay as they were.
  if (endsWithBraceGroup(escaped)) escaped = escaped.replace(/[{}]/g, (brace) => `\\${brace}`);
  const first = escaped.charAt(0);
  const needsLead =
    LEADING_MARKERS.has(first) ||
    // A leading blank would be read as indentation.
    /^\s/.test(escaped) ||
    ((options.speakerPrefixRule ?? true) && SPEAKER_LIKE.test(escaped));
  return needsLead ? `\\${escaped}` : escaped;
}

const SIMPLE_ESCAPES: Readonly<Record<string, string>> = { "\\": "\\", n: "\n", r: "\r", s: " ", t: "\t", "{": "{", "}": "}" };

export function unescapeVesketText(text: string): string {
  const body = text.length > 1 && text.startsWith("\\") ? text.slice(1) : text;
  let out = "";
  for (let index = 0; index < body.length; index += 1) {
    const char = body[index];
    if (char !== "\\" || index === body.length - 1) {
      out += char;
      continue;
    }
    const next = body[index + 1];
    const code = next === "u" ? /^[0-9a-f]{4}/i.exec(body.slice(index + 2, index + 6)) : null;
    if (SIMPLE_ESCAPES[next] !== undefined) {
      out += SIMPLE_ESCAPES[next];
      index += 1;
    } else if (code) {
      out += String.fromCharCode(parseInt(code[0], 16));
      index += 5;
    } else if (next === "#" && body[index + 2] === "^") {
      out += "#^";
      index += 2;
    } else {
      out += char;
    }
  }
  return out;
}

/** Number of backslashes right before `end`: an odd count escapes the next character. */
export function backslashesBefore(text: string, end: number): number {
  let count = 0;
  for (let index = end - 1; index >= 0 && text[index] === "\\"; index -= 1) count += 1;
  return count;
}

/**
 * Splits the trailing condition groups off a line body: one or more brace groups at the end, separated by
 * blanks and preceded by a blank or the start. Read from the end, so that escaped braces (an odd number of
 * backslashes before them) and braces inside quoted strings do not count, whatever the text before holds.
 */
export function splitTrailingCondition(body: string): { text: string; condText?: string } {
  const trimmed = body.replace(/\s+$/, "");
  const isEscaped = (index: number) => backslashesBefore(trimmed, index) % 2 === 1;
  let end = trimmed.length;
  let firstOfSuffix = -1;
  for (;;) {
    let close = end;
    if (firstOfSuffix >= 0) {
      while (close > 0 && /\s/.test(trimmed[close - 1])) close -= 1;
      if (close === end) break;
    }
    if (close === 0 || trimmed[close - 1] !== "}" || isEscaped(close - 1)) break;
    let open = -1;
    let inQuote = false;
    for (let index = close - 2; index >= 0; index -= 1) {
      const char = trimmed[index];
      if (char === '"' && !isEscaped(index)) inQuote = !inQuote;
      else if (!inQuote && (char === "{" || char === "}") && !isEscaped(index)) {
        if (char === "{") open = index;
        break;
      }
    }
    if (open < 0 || (open > 0 && !/\s/.test(trimmed[open - 1]))) break;
    firstOfSuffix = open;
    end = open;
  }
  if (firstOfSuffix < 0) return { text: trimmed };
  return { text: trimmed.slice(0, firstOfSuffix).replace(/\s+$/, ""), condText: trimmed.slice(firstOfSuffix) };
}
