// The outline of a note's headings: every "#" line, nested by level, and the heading at a line.
export interface OutlineEntry {
  readonly level: number;
  readonly text: string;
  /** Zero-based line number. */
  readonly line: number;
  readonly id: string;
  readonly children: readonly OutlineEntry[];
}

export function headingSlug(text: string): string {
  return text
    .toLowerCase()
    .trim()
    .replace(/[^\w\s-]/g, "")
    .replace(/[\s_-]+/g, "-")
    .replace(/^-+|-+$/g, "");
}

interface Draft {
  level: number;
  text: string;
  line: number;
  id: string;
  children: Draft[];
}

export function buildOutline(text: string): OutlineEntry[] {
  const roots: Draft[] = [];
  const open: Draft[] = [];
  // Split on "\n" alone when the text has no "\r": a long note is split several times faster.
  const lines = text.includes("\r") ? text.split(/\r?\n/) : text.split("\n");
  lines.forEach((source, line) => {
    if (source.charCodeAt(0) !== 35) return; // "#"
    const match = /^(#{1,6})\s+(.+)$/.exec(source);
    if (!match) return;
    const title = match[2].trim();
    if (title === "") return;
    const entry: Draft = {
      level: match[1].length,
      text: title,
      line,
      id: headingSlug(title),
      children: [],
    };
    while (open.length > 0 && open[open.length - 1].level >= entry.level) open.pop();
    (open.length > 0 ? open[open.length - 1].children : roots).push(entry);
    open.push(entry);
  });
  return roots;
}

/**
 * `previous` when `next` holds the same headings on the same lines, else `next`: an edit that
 * leaves the headings as they were keeps the outline the guide already shows.
 */
export function keepOutline(
  previous: readonly OutlineEntry[],
  next: readonly OutlineEntry[],
): readonly OutlineEntry[] {
  const same = (
    a: readonly OutlineEntry[],
    b: readonly OutlineEntry[],
  ): boolean =>
    a.length === b.length &&
    a.every(
      (entry, i) =>
        entry.level === b[i].level &&
        entry.line === b[i].line &&
        entry.text === b[i].text &&
        same(entry.children, b[i].children),
    );
  return same(previous, next) ? previous : next;
}

/** The last entry, in document order, at or before the line; null when none. */
export function currentOutlineHeading(
  entries: readonly OutlineEntry[],
  line: number,
): OutlineEntry | null {
  let found: OutlineEntry | null = null;
  const walk = (list: readonly OutlineEntry[]) => {
    for (const entry of list) {
      if (entry.line > line) return false;
      found = entry;
      if (walk(entry.children) === false) return false;
    }
    return true;
  };
  walk(entries);
  return found;
}
