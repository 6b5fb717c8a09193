// A note or scene body as reader HTML: wikilinks become in-site links, images point at universe assets, and the
// result passes through the sanitiser.
import { Marked } from "marked";
import { isExternalUrl, isSafeRelativePath } from "./readerPaths";
import type { HtmlSanitizer } from "./sanitizeHtml";

export interface ResolvedLink {
  readonly route: string;
  readonly label: string;
}

export type WikilinkResolver = (target: string) => ResolvedLink | undefined;
export type ImageResolver = (reference: string) => string | undefined;

// A target holds no "]" or "|"; a "#" stays part of it.
export const wikilinkPattern = /\[\[([^\]|]+)(?:\|([^\]]*))?\]\]/g;
// The alt text, the reference without blanks, then an optional title after a blank.
const markdownImagePattern = /!\[([^\]]*)\]\(([^\s)]+)(\s+[^)]*)?\)/g;

const markdown = new Marked({ async: false, breaks: true });

/** Every wikilink target of a text in order, trimmed, repeats kept. */
export function readerWikilinkTargets(text: string): string[] {
  const targets: string[] = [];
  for (const match of text.matchAll(wikilinkPattern)) {
    const target = match[1].trim();
    if (target !== "") targets.push(target);
  }
  return targets;
}

/** The address an asset is served at in the reader; each segment is encoded so that blanks and "#" survive. */
export function assetUrl(path: string): string {
  return `/assets/${path.split("/").map(encodeURIComponent).join("/")}`;
}

const escapeLinkText = (text: string): string => text.replace(/[\\[\]]/g, (character) => `\\${character}`);

function rewriteImages(text: string, resolveImage: ImageResolver): string {
  return text.replace(markdownImagePattern, (whole, alt: string, reference: string, title: string | undefined) => {
    if (isExternalUrl(reference)) return whole;
    const path = resolveImage(reference) ?? reference;
    if (!isSafeRelativePath(path)) return whole;
    return `![${alt}](${assetUrl(path)}${title ?? ""})`;
  });
}

function rewriteWikilinks(text: string, resolveLink: WikilinkResolver): string {
  return text.replace(wikilinkPattern, (_whole, rawTarget: string, label: string | undefined) => {
    const target = rawTarget.trim();
    const resolved = target === "" ? undefined : resolveLink(target);
    const written = label !== undefined && label.trim() !== "" ? label : undefined;
    if (!resolved) return written ?? rawTarget;
    return `[${escapeLinkText(written ?? resolved.label)}](${resolved.route})`;
  });
}

export function renderReaderMarkdown(
  text: string,
  resolveLink: WikilinkResolver,
  sanitize: HtmlSanitizer,
  resolveImage: ImageResolver,
): string {
  const prepared = rewriteWikilinks(rewriteImages(text, resolveImage), resolveLink);
  return sanitize(markdown.parse(prepared) as string);
}
