/** Reading a Twine 2 story file: the story data element, its passages and their attributes. */

export const twineStoryFormat = "SugarCube";
export const twineStoryFormatVersion = "2.37.3";

export const NO_STORY_DATA = "This file does not contain Twine 2 story data (<tw-storydata>).";
export const NO_PASSAGES = "The Twine story has no <tw-passagedata> passages to import.";

export interface TwinePassage {
  readonly pid: string;
  readonly name: string;
  readonly tags: readonly string[];
  readonly position?: { readonly x: number; readonly y: number };
  readonly content: string;
}

export interface TwineSummary {
  readonly name: string;
  readonly ifid: string;
  readonly format: string;
  readonly formatVersion: string;
  readonly passageCount: number;
  readonly startPassageName?: string;
}

export interface TwineStory {
  readonly summary: TwineSummary;
  readonly startnode: string;
  readonly passages: readonly TwinePassage[];
}

const NAMED_ENTITIES: Readonly<Record<string, string>> = { amp: "&", apos: "'", gt: ">", lt: "<", nbsp: "\u00a0", quot: '"' };

export function decodeHtmlText(text: string): string {
  return text.replace(/&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);/g, (whole, body: string) => {
    if (body.startsWith("#")) {
      const code = body[1] === "x" || body[1] === "X" ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
      return Number.isFinite(code) && code >= 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return NAMED_ENTITIES[body.toLowerCase()] ?? whole;
  });
}

export function escapeHtmlText(text: string): string {
  return text.replace(/[&<>"']/g, (character) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[character] ?? character);
}

/** Attribute names in lower case; a bare attribute reads as the empty text. */
function readAttributes(source: string): Map<string, string> {
  const attributes = new Map<string, string>();
  const pattern = /([^\s=/>"']+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/g;
  for (const match of source.matchAll(pattern)) {
    attributes.set(match[1].toLowerCase(), decodeHtmlText(match[2] ?? match[3] ?? match[4] ?? ""));
  }
  return attributes;
}

function readPosition(text: string | undefined): TwinePassage["position"] {
  const parts = (text ?? "").split(",").map((part) => part.trim());
  if (parts.length !== 2 || parts.some((part) => part === "" || !Number.isFinite(Number(part)))) return undefined;
  return { x: Number(parts[0]), y: Number(parts[1]) };
}

/** Throws the story-data or no-passages sentence when the file is not a usable Twine 2 story. */
export function readTwineStory(html: string): TwineStory {
  const opening = /<tw-storydata\b([^>]*)>/i.exec(html);
  if (!opening) throw new Error(NO_STORY_DATA);
  const attributes = readAttributes(opening[1]);
  const rest = html.slice(opening.index + opening[0].length);
  const closing = rest.search(/<\/tw-storydata\s*>/i);
  const inside = closing === -1 ? rest : rest.slice(0, closing);
  const passages: TwinePassage[] = [];
  for (const match of inside.matchAll(/<tw-passagedata\b([^>]*)>([\s\S]*?)<\/tw-passagedata\s*>/gi)) {
    const position = passages.length + 1;
    const passage = readAttributes(match[1]);
    const tags = (passage.get("tags") ?? "").split(/\s+/).filter((tag) => tag !== "");
    const place = readPosition(passage.get("position"));
    passages.push({
      pid: passage.get("pid")?.trim() || String(position),
      name: passage.get("name")?.trim() || `Passage ${position}`,
      tags,
      ...(place ? { position: place } : {}),
      content: decodeHtmlText(match[2]),
    });
  }
  if (passages.length === 0) throw new Error(NO_PASSAGES);
  const startnode = attributes.get("startnode") ?? "";
  const start = passages.find((passage) => passage.pid === startnode);
  return {
    startnode,
    passages,
    summary: {
      name: attributes.get("name")?.trim() || "Untitled Twine story",
      ifid: attributes.get("ifid") ?? "",
      format: attributes.get("format")?.trim() || "Unknown",
      formatVersion: attributes.get("format-version") ?? "",
      passageCount: passages.length,
      ...(start ? { startPassageName: start.name } : {}),
    },
  };
}

export function readTwineSummary(html: string): TwineSummary {
  return readTwineStory(html).summary;
}
