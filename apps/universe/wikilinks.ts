// Wikilinks: `[[target]]`, `[[target#section]]`, `[[target|label]]`, `[[target#section|label]]`, and the key that
// ids, names, file stems, aliases and targets are compared by.

export interface WikilinkMatch {
  /** Offsets of the whole link in the text, `[[` to `]]` inclusive / exclusive. */
  readonly start: number;
  readonly end: number;
  /** The target as written (untrimmed), and trimmed. */
  readonly rawTarget: string;
  readonly target: string;
  readonly section?: string;
  readonly label?: string;
}

/**
 * Every link of a text in order. A link is `[[`, then text without `]` up to the first `]`, which must be
 * followed by a second `]`; the target ends at the first `#` or `|`, the section at the next `|`.
 * One pass: the position of the next `]` only moves forward, so an unclosed `[[` is never rescanned.
 */
export function scanWikilinks(text: string): WikilinkMatch[] {
  const links: WikilinkMatch[] = [];
  let close = -1;
  let position = text.indexOf("[[");
  while (position >= 0) {
    const contentStart = position + 2;
    if (close < contentStart) {
      close = text.indexOf("]", contentStart);
      if (close < 0) break;
    }
    if (text.charCodeAt(close + 1) !== 93 /* ] */) {
      position = text.indexOf("[[", position + 1);
      continue;
    }
    links.push(parseLinkContent(text.slice(contentStart, close), position, close + 2));
    position = text.indexOf("[[", close + 2);
  }
  return links;
}

function parseLinkContent(content: string, start: number, end: number): WikilinkMatch {
  const bar = content.indexOf("|");
  const hash = content.indexOf("#");
  const targetEnd = hash >= 0 && (bar < 0 || hash < bar) ? hash : bar >= 0 ? bar : content.length;
  const rawTarget = content.slice(0, targetEnd);
  const link: { -readonly [K in keyof WikilinkMatch]: WikilinkMatch[K] } = {
    start,
    end,
    rawTarget,
    target: rawTarget.trim(),
  };
  if (targetEnd === hash) link.section = content.slice(hash + 1, bar >= 0 ? bar : content.length);
  if (bar >= 0) link.label = content.slice(bar + 1);
  return link;
}

/** The distinct, trimmed, non-empty targets of a text, in order of first appearance. */
export function extractWikilinks(text: string): string[] {
  const targets = new Set<string>();
  for (const link of scanWikilinks(text)) if (link.target !== "") targets.add(link.target);
  return [...targets];
}

/** The text with every link replaced by what `replace` gives for it. */
export function replaceWikilinks(text: string, replace: (link: WikilinkMatch) => string): string {
  let result = "";
  let copied = 0;
  for (const link of scanWikilinks(text)) {
    result += text.slice(copied, link.start) + replace(link);
    copied = link.end;
  }
  return copied === 0 ? text : result + text.slice(copied);
}

/** Ids, names, file stems, aliases and link targets are compared by this key. */
export function linkKey(text: string): string {
  return text.trim().toLowerCase();
}
