// The one gate every HTML body of the reader passes: DOMPurify with a short list of tags and attributes, and
// link targets limited to web addresses and addresses inside the reader.
import DOMPurify, { type DOMPurify as Purifier } from "dompurify";

// Tables keep their rows and header cells (and a column's alignment): without them a table's cells run together
// as one paragraph of text.
export const readerAllowedTags = [
  "a",
  "p",
  "h1",
  "h2",
  "h3",
  "h4",
  "blockquote",
  "strong",
  "em",
  "code",
  "pre",
  "ul",
  "ol",
  "li",
  "hr",
  "br",
  "img",
  "table",
  "thead",
  "tbody",
  "tr",
  "th",
  "td",
] as const;
export const readerAllowedAttributes = [
  "href",
  "title",
  "src",
  "alt",
  "align",
] as const;

export type HtmlSanitizer = (html: string) => string;

const purifyConfig = {
  ALLOWED_TAGS: [...readerAllowedTags],
  ALLOWED_ATTR: [...readerAllowedAttributes],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
};

const schemePattern = /^[A-Za-z][A-Za-z0-9+.-]*:/;

/**
 * A link target the page may follow: no scheme other than http and https, and not protocol-relative. The text is
 * first cleaned the way a browser's URL parser cleans it (outer controls and blanks trimmed, tabs and line breaks
 * dropped) so that "java\tscript:" or "/\n/host" cannot slip through; a backslash counts as a slash, as browsers
 * read it in web addresses.
 */
export function isSafeLinkTarget(value: string): boolean {
  const cleaned = value
    .replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, "")
    .replace(/[\t\n\r]/g, "");
  if (/^[/\\]{2}/.test(cleaned)) return false;
  const scheme = schemePattern.exec(cleaned);
  return !scheme || /^https?:$/i.test(scheme[0]);
}

// A purifier keeps its hooks for its lifetime, so the hook is added once per purifier.
const hookedPurifiers = new WeakSet<Purifier>();

function installLinkHook(purifier: Purifier): void {
  if (hookedPurifiers.has(purifier)) return;
  purifier.addHook("afterSanitizeAttributes", (node) => {
    for (const attribute of ["href", "src"]) {
      const value = node.getAttribute?.(attribute);
      if (value !== null && value !== undefined && !isSafeLinkTarget(value))
        node.removeAttribute(attribute);
    }
  });
  hookedPurifiers.add(purifier);
}

/** A sanitiser over a given purifier (in Node, one made over a jsdom window). */
export function createReaderSanitizer(purifier: Purifier): HtmlSanitizer {
  // Without a DOM, DOMPurify hands its input back untouched; that must never pass for sanitised HTML.
  if (!purifier.isSupported)
    throw new Error("The HTML sanitiser needs a DOM window.");
  installLinkHook(purifier);
  return (html) => (html === "" ? "" : purifier.sanitize(html, purifyConfig));
}

let pageSanitizer: HtmlSanitizer | undefined;

/** Sanitises with the page's own DOMPurify instance. */
export function sanitizeReaderHtml(html: string): string {
  pageSanitizer ??= createReaderSanitizer(DOMPurify);
  return pageSanitizer(html);
}
