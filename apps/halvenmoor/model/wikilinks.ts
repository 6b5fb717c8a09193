// `[[target]]`, `[[target#section]]`, `[[target|label]]`, `[[target#section|label]]`.
const wikilinkPattern = /\[\[([^\]|#]*)(?:#[^\]|]*)?(?:\|[^\]]*)?\]\]/g;

/** The distinct, trimmed, non-empty targets of a text, in order of first appearance. */
export function extractWikilinks(text: string): string[] {
  const targets = new Set<string>();
  for (const match of text.matchAll(wikilinkPattern)) {
    const target = match[1].trim();
    if (target !== "") targets.add(target);
  }
  return [...targets];
}

/** Ids, names, file stems, aliases and link targets are compared by this key. */
export function linkKey(text: string): string {
  return text.trim().toLowerCase();
}
