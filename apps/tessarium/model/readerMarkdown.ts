// A note or scene body as reader HTML: wikilinks become in-site links, images point at universe assets, and the
// result passes through the sanitiser.
import { Marked } from "marked";
import { replaceWikilinks } from "../../universe/wikilinks";
import { replaceMarkdownImages } from "./markdownImages";
import { isExternalUrl, isSafeRelativePath } from "./readerPaths";
import type { HtmlSanitizer } from "./sanitizeHtml";

export interface ResolvedLink {
  readonly route: string;
  readonly label: string;
}

export type WikilinkResolver = (target: string) => ResolvedLink | undefined;
export type ImageResolver = (reference: string) => string | undefined;

const markdown = new Marked({ async: false, breaks: true });

/** The address an asset is served at in the reader; each segment is encoded so that blanks and "#" survive. */
export function assetUrl(path: string): string {
  return `/assets/${path.split("/").map(encodeURIComponent).join("/")}`;
}

const escapeLinkText = (text: string): string =>
  text.replace(/[\\[\]]/g, (character) => `\\${character}`);

function rewriteImages(text: string, resolveImage: ImageResolver): string {
  return replaceMarkdownImages(text, ({ alt, reference, title }, whole) => {
    if (isExternalUrl(reference)) return whole;
    const path = resolveImage(reference) ?? reference;
    if (!isSafeRelativePath(path)) return whole;
    return `![${alt}](${assetUrl(path)}${title ?? ""})`;
  });
}

// A link to a section resolves to the whole entity's page; an unresolved link shows its label, else what was
// written before the label.
function rewriteWikilinks(text: string, resolveLink: WikilinkResolver): string {
  return replaceWikilinks(text, (link) => {
    const resolved = link.target === "" ? undefined : resolveLink(link.target);
    const written =
      link.label !== undefined && link.label.trim() !== ""
        ? link.label
        : undefined;
    const linkText =
      link.section === undefined
        ? link.rawTarget
        : `${link.rawTarget}#${link.section}`;
    if (!resolved) return written ?? linkText;
    return `[${escapeLinkText(written ?? resolved.label)}](${resolved.route})`;
  });
}

export function renderReaderMarkdown(
  text: string,
  resolveLink: WikilinkResolver,
  sanitize: HtmlSanitizer,
  resolveImage: ImageResolver,
): string {
  const prepared = rewriteWikilinks(
    rewriteImages(text, resolveImage),
    resolveLink,
  );
  return sanitize(markdown.parse(prepared) as string);
}

/** `record` with each of `fields` worked out when first read, then kept; the fields stay enumerable, as data. */
export function withLazyFields<T extends object, F extends object>(
  record: T,
  fields: { readonly [K in keyof F]: () => F[K] },
): T & Readonly<F> {
  const lazy = { ...record } as T & Readonly<F>;
  for (const key of Object.keys(fields) as (keyof F & string)[]) {
    let value: { readonly is: F[typeof key] } | undefined;
    Object.defineProperty(lazy, key, {
      enumerable: true,
      get: () => (value ??= { is: fields[key]() }).is,
    });
  }
  return lazy;
}

/**
 * `record` with an `html` that is rendered when first read, then kept. Opening a universe builds every entity
 * and scene, but a reader sees a few pages: rendering two thousand bodies up front took most of the open.
 */
export function withLazyHtml<T extends object>(
  record: T,
  render: () => string,
): T & { readonly html: string } {
  return withLazyFields<T, { html: string }>(record, { html: render });
}
