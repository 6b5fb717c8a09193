import { parse as parseYaml } from "yaml";

export type FrontmatterData = Record<string, unknown>;

export interface ParsedNote {
  readonly data: FrontmatterData;
  readonly content: string;
}

export interface SplitNote {
  readonly frontmatterRaw: string;
  readonly bodyMarkdown: string;
}

function toLf(text: string): string {
  return text.replace(/\r\n/g, "\n");
}

export function isPlainMapping(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Strict read used by the index: throws with a sentence when the note cannot be read. */
export function parseNoteFrontmatter(text: string): ParsedNote {
  if (!text.startsWith("---")) throw new Error("Missing YAML frontmatter fence.");
  const normalized = toLf(text);
  const closing = normalized.indexOf("\n---", 3);
  if (closing < 0) throw new Error("Unterminated YAML frontmatter fence.");
  const yamlText = normalized.slice(3, closing).trim();
  // YAML 1.2 core schema; duplicate keys are an error (the library's default), so two values never race.
  const parsed: unknown = yamlText === "" ? null : parseYaml(yamlText, { schema: "core", uniqueKeys: true });
  const lineEnd = normalized.indexOf("\n", closing + 1);
  const content = lineEnd < 0 ? "" : normalized.slice(lineEnd + 1);
  // A document that is a list or a scalar carries no keys; the required-field check then reports it.
  return { data: isPlainMapping(parsed) ? parsed : {}, content };
}

function dropLeadingLineBreaks(text: string): string {
  return text.replace(/^[\r\n]+/, "");
}

/** Lenient split used by editors; never throws. */
export function splitFrontmatter(text: string): SplitNote {
  const normalized = toLf(text);
  const whole = { frontmatterRaw: "", bodyMarkdown: dropLeadingLineBreaks(normalized) };
  if (!normalized.startsWith("---\n")) return whole;
  const closing = normalized.indexOf("\n---", 4);
  if (closing < 0) return whole;
  const fenceEnd = closing + "\n---".length;
  const lineEnd = normalized.indexOf("\n", fenceEnd);
  const body = lineEnd < 0 ? "" : normalized.slice(lineEnd + 1);
  return { frontmatterRaw: normalized.slice(0, fenceEnd).trim(), bodyMarkdown: dropLeadingLineBreaks(body) };
}

export function joinFrontmatter(frontmatter: string, body: string): string {
  const trimmed = frontmatter.trim();
  const cleanBody = dropLeadingLineBreaks(body);
  return trimmed === "" ? cleanBody : `${trimmed}\n\n${cleanBody}`;
}

export function replaceBodyKeepingFrontmatter(existing: string, newBody: string): string {
  const lineBreak = existing.includes("\r\n") ? "\r\n" : "\n";
  const body = newBody.replace(/\r\n/g, "\n").replace(/\n/g, lineBreak);
  const opening = /^---[ \t]*\r?\n/.exec(existing);
  if (!opening) return body;
  const closingFence = /^---[ \t]*(\r?\n|$)/gm;
  closingFence.lastIndex = opening[0].length;
  const closing = closingFence.exec(existing);
  if (!closing) return body;
  const afterFence = closing.index + closing[0].length;
  const trailingBreaks = /^(\r?\n)*/.exec(existing.slice(afterFence))?.[0] ?? "";
  return existing.slice(0, afterFence + trailingBreaks.length) + body;
}
