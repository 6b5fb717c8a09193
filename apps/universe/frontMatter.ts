// A note's front matter: the fences, the strict read every application indexes notes with, and the lenient
// split and join that editors use.
import { readYamlBlock, type YamlMapping } from "./flatYaml";

export type FrontmatterData = YamlMapping;

export interface ParsedNote {
  readonly data: FrontmatterData;
  readonly content: string;
}

export interface SplitNote {
  readonly frontmatterRaw: string;
  readonly bodyMarkdown: string;
}

export type NoteReading =
  | ({ readonly ok: true } & ParsedNote)
  | { readonly ok: false; readonly message: string };

export const missingFenceMessage = "Missing YAML frontmatter fence.";
export const unterminatedFenceMessage = "Unterminated YAML frontmatter fence.";

function toLf(text: string): string {
  return text.includes("\r\n") ? text.replace(/\r\n/g, "\n") : text;
}

export function isPlainMapping(
  value: unknown,
): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The strict read: the text starts with `---`, the block ends at the first line that begins with `---`, and the
 * body starts after that line. Never throws; a failure carries the sentence to show.
 */
export function readNoteFrontmatter(text: string): NoteReading {
  const fenced = fencedNote(text);
  if (!fenced.ok) return fenced;
  const reading = readYamlBlock(fenced.block);
  if (!reading.ok) return reading;
  return { ok: true, data: reading.data, content: fenced.body() };
}

/** The body `readNoteFrontmatter` gives a note it reads, found by the fences alone (the block is not read). */
export function noteBodyAfterFrontmatter(text: string): string {
  const fenced = fencedNote(text);
  return fenced.ok ? fenced.body() : "";
}

function fencedNote(
  text: string,
):
  | { readonly ok: true; readonly block: string; readonly body: () => string }
  | { readonly ok: false; readonly message: string } {
  if (!text.startsWith("---"))
    return { ok: false, message: missingFenceMessage };
  const normalized = toLf(text);
  const closing = normalized.indexOf("\n---", 3);
  if (closing < 0) return { ok: false, message: unterminatedFenceMessage };
  return {
    ok: true,
    block: normalized.slice(3, closing).trim(),
    body: () => {
      const lineEnd = normalized.indexOf("\n", closing + 1);
      return lineEnd < 0 ? "" : normalized.slice(lineEnd + 1);
    },
  };
}

/** As `readNoteFrontmatter`, throwing the failure's sentence. */
export function parseNoteFrontmatter(text: string): ParsedNote {
  const reading = readNoteFrontmatter(text);
  if (!reading.ok) throw new Error(reading.message);
  return { data: reading.data, content: reading.content };
}

function dropLeadingLineBreaks(text: string): string {
  return text.replace(/^[\r\n]+/, "");
}

/** Lenient split used by editors; never throws. */
export function splitFrontmatter(text: string): SplitNote {
  const normalized = toLf(text);
  const whole = {
    frontmatterRaw: "",
    bodyMarkdown: dropLeadingLineBreaks(normalized),
  };
  if (!normalized.startsWith("---\n")) return whole;
  const closing = normalized.indexOf("\n---", 4);
  if (closing < 0) return whole;
  const fenceEnd = closing + "\n---".length;
  const lineEnd = normalized.indexOf("\n", fenceEnd);
  const body = lineEnd < 0 ? "" : normalized.slice(lineEnd + 1);
  return {
    frontmatterRaw: normalized.slice(0, fenceEnd).trim(),
    bodyMarkdown: dropLeadingLineBreaks(body),
  };
}

export function joinFrontmatter(frontmatter: string, body: string): string {
  const trimmed = frontmatter.trim();
  const cleanBody = dropLeadingLineBreaks(body);
  return trimmed === "" ? cleanBody : `${trimmed}\n\n${cleanBody}`;
}

export function replaceBodyKeepingFrontmatter(
  existing: string,
  newBody: string,
): string {
  const lineBreak = existing.includes("\r\n") ? "\r\n" : "\n";
  // An editor's body is usually already in the note's style: a long note is then not copied twice.
  const lf = newBody.includes("\r\n")
    ? newBody.replace(/\r\n/g, "\n")
    : newBody;
  const body = lineBreak === "\n" ? lf : lf.replace(/\n/g, lineBreak);
  const opening = /^---[ \t]*\r?\n/.exec(existing);
  if (!opening) return body;
  const closingFence = /^---[ \t]*(\r?\n|$)/gm;
  closingFence.lastIndex = opening[0].length;
  const closing = closingFence.exec(existing);
  if (!closing) return body;
  const afterFence = closing.index + closing[0].length;
  // The blank lines between the fence and the body are kept; an editor never shows them (see
  // `splitFrontmatter`). A body that brings blank lines of its own stands right after the fence:
  // keeping both would add the body's blank lines again at every replacement.
  if (body.startsWith("\n") || body.startsWith("\r\n"))
    return existing.slice(0, afterFence) + body;
  const trailingBreaks =
    /^(\r?\n)*/.exec(existing.slice(afterFence))?.[0] ?? "";
  return existing.slice(0, afterFence + trailingBreaks.length) + body;
}
