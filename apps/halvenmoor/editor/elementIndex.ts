// The Markdown element index: every element of a note with its source, visible and markup ranges.
// Built once per editor state; the live preview, the format aids and every widget read it.
import { ensureSyntaxTree, syntaxTree } from "@codemirror/language";
import type { EditorState, Text } from "@codemirror/state";
import type { SyntaxNode, Tree } from "@lezer/common";

export type ElementKind =
  | "heading"
  | "bold"
  | "italic"
  | "inline-code"
  | "strikethrough"
  | "link"
  | "list"
  | "task"
  | "quote"
  | "divider"
  | "fenced-code"
  | "table"
  | "wikilink"
  | "image"
  | "footnote"
  | "variant"
  | "font-span";

export interface Range {
  readonly from: number;
  readonly to: number;
}

export interface ImagePresentation {
  readonly width?: number;
  readonly align?: "left" | "center" | "right";
}

export interface MarkdownElement {
  readonly id: string;
  readonly kind: ElementKind;
  readonly from: number;
  readonly to: number;
  readonly text: string;
  readonly label: string;
  readonly sourceRange: Range;
  readonly visibleRanges: readonly Range[];
  readonly syntaxRanges: readonly Range[];
  readonly parentId?: string;
  readonly childIds: readonly string[];
  readonly valid: true;
  readonly plainText: string;
  readonly level?: number;
  readonly url?: string;
  readonly checked?: boolean;
  readonly target?: string;
  readonly alias?: string;
  readonly imagePresentation?: ImagePresentation;
}

export interface ElementIndex {
  readonly elements: readonly MarkdownElement[];
  byId(id: string): MarkdownElement | undefined;
  at(pos: number): MarkdownElement | undefined;
  containing(from: number, to?: number): MarkdownElement[];
  parentsOf(element: MarkdownElement): MarkdownElement[];
}

type Draft = Omit<
  MarkdownElement,
  "id" | "sourceRange" | "parentId" | "childIds" | "valid" | "text"
> & {
  parentId?: string;
};

const nonEmpty = (ranges: Range[]): Range[] =>
  ranges.filter((range) => range.to > range.from);

function draft(
  kind: ElementKind,
  from: number,
  to: number,
  visible: Range[],
  syntax: Range[],
  label: string,
  plainText: string,
  extra: Partial<Draft> = {},
): Draft {
  return {
    kind,
    from,
    to,
    visibleRanges: visible,
    syntaxRanges: nonEmpty(syntax),
    label,
    plainText,
    ...extra,
  };
}

const inlineKinds: Record<string, [ElementKind, string]> = {
  StrongEmphasis: ["bold", "EmphasisMark"],
  Emphasis: ["italic", "EmphasisMark"],
  InlineCode: ["inline-code", "CodeMark"],
  Strikethrough: ["strikethrough", "StrikethroughMark"],
};

function childrenNamed(node: SyntaxNode, name: string): SyntaxNode[] {
  const out: SyntaxNode[] = [];
  for (let child = node.firstChild; child; child = child.nextSibling)
    if (child.name === name) out.push(child);
  return out;
}

/** A table's text as tab-separated cells, without its delimiter row. */
export function tablePlainText(text: string): string {
  return text
    .split("\n")
    .filter(
      (line, index) =>
        index !== 1 ||
        !/^\s*\|?\s*:?-{1,}:?\s*(\|\s*:?-{1,}:?\s*)*\|?\s*$/.test(line),
    )
    .map((line) =>
      splitTableRow(line)
        .map((cell) => cell.trim())
        .join("\t"),
    )
    .join("\n");
}

/** The cells of one table row; an escaped "\|" stays inside its cell. */
export function splitTableRow(line: string): string[] {
  let body = line.trim();
  if (body.startsWith("|")) body = body.slice(1);
  if (body.endsWith("|") && !body.endsWith("\\|")) body = body.slice(0, -1);
  const cells: string[] = [];
  let current = "";
  for (let i = 0; i < body.length; i++) {
    const char = body[i];
    if (char === "\\" && body[i + 1] === "|") {
      current += "\\|";
      i++;
    } else if (char === "|") {
      cells.push(current);
      current = "";
    } else current += char;
  }
  cells.push(current);
  return cells;
}

/** The lines between a fenced code block's fences; null when there are none. */
export function fencedCodeInner(
  doc: Text,
  from: number,
  to: number,
): Range | null {
  const open = doc.lineAt(from);
  const close = doc.lineAt(to);
  if (close.number <= open.number + 1) return null;
  return { from: Math.min(open.to + 1, to), to: close.from - 1 };
}

// Blocks that may hold a fenced code block; every other node is passed over whole.
const codeContainers = new Set([
  "Document",
  "BulletList",
  "OrderedList",
  "ListItem",
  "Blockquote",
]);

/** Is a block of this kind a fenced code block, or one that may hold one? */
export const mayHoldFencedCode = (name: string): boolean =>
  name === "FencedCode" || codeContainers.has(name);

/**
 * The fenced code blocks that meet a window, with their inner text, found without building the
 * element index: the copy buttons ask for them on every edit.
 */
export function fencedCodeBlocks(
  state: EditorState,
  window: Range,
): { from: number; to: number; code: string }[] {
  const tree = ensureSyntaxTree(state, window.to, 50) ?? syntaxTree(state);
  const blocks: { from: number; to: number; code: string }[] = [];
  tree.iterate({
    from: window.from,
    to: window.to,
    enter(node) {
      if (node.name === "FencedCode") {
        const inner = fencedCodeInner(state.doc, node.from, node.to);
        blocks.push({
          from: node.from,
          to: node.to,
          code: inner ? state.doc.sliceString(inner.from, inner.to) : "",
        });
        return false;
      }
      return codeContainers.has(node.name);
    },
  });
  return blocks;
}

/** Reads the note's text between two offsets. */
type TextReader = (from: number, to: number) => string;

function fromTree(
  state: EditorState,
  tree: Tree,
  read: TextReader,
  window: Range,
): Draft[] {
  const drafts: Draft[] = [];
  const doc = state.doc;
  const listLines = new Set<number>();
  const quoteLines = new Set<number>();
  tree.iterate({
    from: window.from,
    to: window.to,
    enter(ref) {
      const node = ref.node;
      const name = node.name;
      const heading = /^ATXHeading([1-6])$/.exec(name);
      if (heading) {
        const mark = node.getChild("HeaderMark");
        if (!mark) return;
        const line = doc.lineAt(node.from);
        const textStart = Math.min(
          line.to,
          mark.to + (read(mark.to, mark.to + 1) === " " ? 1 : 0),
        );
        const label = read(textStart, line.to);
        drafts.push(
          draft(
            "heading",
            line.from,
            line.to,
            [{ from: textStart, to: line.to }],
            [{ from: line.from, to: textStart }],
            label,
            label,
            {
              level: Number(heading[1]),
            },
          ),
        );
        return;
      }
      const inline = inlineKinds[name];
      if (inline) {
        const marks = childrenNamed(node, inline[1]);
        if (marks.length < 2) return;
        const first = marks[0];
        const last = marks[marks.length - 1];
        const label = read(first.to, last.from);
        drafts.push(
          draft(
            inline[0],
            node.from,
            node.to,
            [{ from: first.to, to: last.from }],
            marks.map((m) => ({ from: m.from, to: m.to })),
            label,
            label,
          ),
        );
        return;
      }
      if (name === "Link") {
        const source = read(node.from, node.to);
        if (source.startsWith("![")) return;
        const match = /^\[([^\]\n]*)\]\(([^)\n]*)\)$/.exec(source);
        if (!match) return;
        const labelEnd = node.from + 1 + match[1].length;
        drafts.push(
          draft(
            "link",
            node.from,
            node.to,
            [{ from: node.from + 1, to: labelEnd }],
            [
              { from: node.from, to: node.from + 1 },
              { from: labelEnd, to: node.to },
            ],
            match[1],
            match[1],
            { url: match[2].trim() },
          ),
        );
        return;
      }
      if (name === "ListMark") {
        const line = doc.lineAt(node.from);
        if (listLines.has(line.number)) return;
        listLines.add(line.number);
        const lineText = line.text;
        const task = /^(\s*)([-*])\s+\[([ xX])\]\s*/.exec(lineText);
        const list = task ? null : /^(\s*)([-*]|\d+[.)])\s*/.exec(lineText);
        const match = task ?? list;
        if (!match) return;
        const indent = match[1].length;
        const markerEnd = line.from + match[0].length;
        const content = lineText.slice(match[0].length);
        drafts.push(
          draft(
            task ? "task" : "list",
            line.from,
            line.to,
            [{ from: markerEnd, to: line.to }],
            [{ from: line.from + indent, to: markerEnd }],
            content,
            match[1] + content,
            task ? { checked: task[3] !== " " } : {},
          ),
        );
        return;
      }
      if (name === "QuoteMark") {
        const line = doc.lineAt(node.from);
        if (quoteLines.has(line.number)) return;
        quoteLines.add(line.number);
        const match = /^(\s*)> ?/.exec(line.text);
        if (!match) return;
        const markerEnd = line.from + match[0].length;
        const content = line.text.slice(match[0].length);
        drafts.push(
          draft(
            "quote",
            line.from,
            line.to,
            [{ from: markerEnd, to: line.to }],
            [{ from: line.from + match[1].length, to: markerEnd }],
            content,
            match[1] + content,
          ),
        );
        return;
      }
      if (name === "HorizontalRule") {
        drafts.push(
          draft(
            "divider",
            node.from,
            node.to,
            [],
            [{ from: node.from, to: node.to }],
            "Divider",
            "",
          ),
        );
        return;
      }
      if (name === "FencedCode") {
        const open = doc.lineAt(node.from);
        const close = doc.lineAt(node.to);
        const inner = fencedCodeInner(doc, node.from, node.to);
        const hasInner = inner !== null;
        const innerFrom = inner?.from ?? Math.min(open.to + 1, node.to);
        const innerTo = inner?.to ?? innerFrom;
        const closed =
          close.number > open.number &&
          /^\s*(`{3,}|~{3,})\s*$/.test(close.text);
        const closeFrom = closed ? close.from : node.to;
        drafts.push(
          draft(
            "fenced-code",
            node.from,
            node.to,
            hasInner ? [{ from: innerFrom, to: innerTo }] : [],
            [
              { from: node.from, to: innerFrom },
              { from: closeFrom, to: node.to },
            ],
            "Code block",
            hasInner ? read(innerFrom, innerTo) : "",
          ),
        );
        return false;
      }
      if (name === "Table") {
        const source = read(node.from, node.to);
        drafts.push(
          draft(
            "table",
            node.from,
            node.to,
            [{ from: node.from, to: node.to }],
            [],
            "Markdown table",
            tablePlainText(source),
          ),
        );
        return;
      }
      if (name === "Image") return false;
      return;
    },
  });
  return drafts;
}

/** The "title" of an image: `width=60 align=left` style words. */
export function readImagePresentation(
  title: string | undefined,
): ImagePresentation | undefined {
  if (!title) return undefined;
  const width = /(?:^|\s)width\s*=\s*(\d+)/i.exec(title);
  const align = /(?:^|\s)align\s*=\s*(left|center|right)/i.exec(title);
  if (!width && !align) return undefined;
  const out: { width?: number; align?: "left" | "center" | "right" } = {};
  if (width) out.width = Math.min(100, Math.max(20, Number(width[1])));
  if (align) out.align = align[1].toLowerCase() as "left" | "center" | "right";
  return out;
}

function fromPatterns(text: string): Draft[] {
  const drafts: Draft[] = [];
  for (const match of text.matchAll(/\[\[([^\]|\n]*)(?:\|([^\]\n]*))?\]\]/g)) {
    const from = match.index;
    const to = from + match[0].length;
    const target = match[1].trim();
    const alias = match[2]?.trim();
    const visibleFrom =
      match[2] === undefined ? from + 2 : from + 3 + match[1].length;
    const label = alias || target;
    drafts.push(
      draft(
        "wikilink",
        from,
        to,
        [{ from: visibleFrom, to: to - 2 }],
        [
          { from, to: visibleFrom },
          { from: to - 2, to },
        ],
        label,
        label,
        alias === undefined ? { target } : { target, alias },
      ),
    );
  }
  for (const match of text.matchAll(
    /!\[([^\]\n]*)\]\(([^)\s\n]+)(?:\s+"([^"\n]*)")?\s*\)/g,
  )) {
    const from = match.index;
    const to = from + match[0].length;
    const alt = match[1].trim();
    const altTo = from + 2 + match[1].length;
    const presentation = readImagePresentation(match[3]);
    drafts.push(
      draft(
        "image",
        from,
        to,
        alt ? [{ from: from + 2, to: altTo }] : [],
        [
          { from, to: from + 2 },
          { from: altTo, to },
        ],
        alt || match[2].trim(),
        alt || match[2].trim(),
        presentation
          ? { target: match[2].trim(), imagePresentation: presentation }
          : { target: match[2].trim() },
      ),
    );
  }
  for (const match of text.matchAll(/\[\^([^\]\n]+)\]/g)) {
    const from = match.index;
    const to = from + match[0].length;
    drafts.push(
      draft(
        "footnote",
        from,
        to,
        [{ from: from + 2, to: to - 1 }],
        [
          { from, to: from + 2 },
          { from: to - 1, to },
        ],
        match[1],
        match[1],
      ),
    );
  }
  for (const match of text.matchAll(
    /^[ \t]*<!--\s*orvanel:variant\s+id=(?:"([^"'\n]*)"|'([^"'\n]*)')\s*-->[ \t]*$/gm,
  )) {
    const from = match.index;
    const id = match[1] ?? match[2] ?? "";
    drafts.push(
      draft(
        "variant",
        from,
        from + match[0].length,
        [],
        [{ from, to: from + match[0].length }],
        `${id} variant`,
        "",
      ),
    );
  }
  for (const match of text.matchAll(
    /<span\b[^>\n]*\bdata-font\s*=\s*(?:"[^"\n]*"|'[^'\n]*')[^>\n]*>([^\n]*?)<\/span>/g,
  )) {
    const from = match.index;
    const to = from + match[0].length;
    const contentFrom = to - "</span>".length - match[1].length;
    const contentTo = to - "</span>".length;
    drafts.push(
      draft(
        "font-span",
        from,
        to,
        [{ from: contentFrom, to: contentTo }],
        [
          { from, to: contentFrom },
          { from: contentTo, to },
        ],
        match[1],
        match[1],
      ),
    );
  }
  return drafts;
}

function assemble(read: TextReader, drafts: Draft[]): ElementIndex {
  const seen = new Set<string>();
  const images = drafts.filter((entry) => entry.kind === "image");
  const unique = drafts.filter((entry) => {
    const key = `${entry.kind}:${entry.from}:${entry.to}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return !(
      entry.kind === "link" &&
      images.length > 0 &&
      images.some((image) => image.from <= entry.from && entry.to <= image.to)
    );
  });
  unique.sort((a, b) => a.from - b.from || b.to - a.to);
  const ids = unique.map((entry) => `${entry.kind}:${entry.from}:${entry.to}`);
  // Sorted by start, longest first, so the open elements form a stack of containers: one pass
  // instead of comparing every pair (a long note holds tens of thousands of elements).
  const parents: (number | undefined)[] = [];
  const open: number[] = [];
  unique.forEach((entry, i) => {
    while (open.length > 0 && unique[open[open.length - 1]].to < entry.to)
      open.pop();
    let parent: number | undefined;
    for (let k = open.length - 1; k >= 0; k--) {
      const other = unique[open[k]];
      if (other.from < entry.from || other.to > entry.to) {
        parent = open[k];
        break;
      }
    }
    parents.push(parent);
    open.push(i);
  });
  const children: string[][] = unique.map(() => []);
  parents.forEach((parent, i) => {
    if (parent !== undefined) children[parent].push(ids[i]);
  });
  const elements: MarkdownElement[] = unique.map((entry, i) => {
    const parent = parents[i];
    return {
      ...entry,
      id: ids[i],
      text: read(entry.from, entry.to),
      sourceRange: { from: entry.from, to: entry.to },
      childIds: children[i],
      valid: true,
      ...(parent !== undefined ? { parentId: ids[parent] } : {}),
    };
  });
  const byId = new Map(elements.map((element) => [element.id, element]));
  const size = (element: MarkdownElement) => element.to - element.from;
  const containing = (from: number, to?: number): MarkdownElement[] =>
    elements
      .filter((element) =>
        to === undefined || to === from
          ? element.from <= from && from <= element.to
          : from < element.to && to > element.from,
      )
      .sort((a, b) => size(a) - size(b));
  return {
    elements,
    byId: (id) => byId.get(id),
    containing,
    at(pos) {
      const found = containing(pos);
      if (found.length === 0) return undefined;
      const smallest = size(found[0]);
      return found
        .filter((element) => size(element) === smallest)
        .sort((a, b) => Number(!a.parentId) - Number(!b.parentId))[0];
    },
    parentsOf(element) {
      const chain: MarkdownElement[] = [];
      let current = element.parentId ? byId.get(element.parentId) : undefined;
      while (current) {
        chain.push(current);
        current = current.parentId ? byId.get(current.parentId) : undefined;
      }
      return chain;
    },
  };
}

const cache = new WeakMap<EditorState, Map<string, ElementIndex>>();

const shifted = (range: Range, by: number): Range => ({
  from: range.from + by,
  to: range.to + by,
});

/**
 * The element index of a state, computed once per state and window. Without a window it covers
 * the whole note; with one, the elements that meet the window's lines (enclosing blocks included),
 * which is all a view of the viewport or a question about one position needs on a long note.
 */
export function elementIndex(state: EditorState, window?: Range): ElementIndex {
  const doc = state.doc;
  const from = window ? doc.lineAt(Math.max(0, window.from)).from : 0;
  const to = window
    ? doc.lineAt(Math.min(doc.length, window.to)).to
    : doc.length;
  const key = from === 0 && to === doc.length ? "all" : `${from}:${to}`;
  let perState = cache.get(state);
  const cached = perState?.get(key);
  if (cached) return cached;
  // Only the window's text is copied out of the note: a long note is never stringified per keystroke.
  const text = doc.sliceString(from, to);
  const read: TextReader = (start, end) =>
    start >= from && end <= to
      ? text.slice(start - from, end - from)
      : doc.sliceString(start, end);
  // The parser keeps working in the background; a later state brings the rest of the tree.
  const tree = ensureSyntaxTree(state, to, 50) ?? syntaxTree(state);
  const patterns = fromPatterns(text).map((entry) =>
    from === 0
      ? entry
      : {
          ...entry,
          from: entry.from + from,
          to: entry.to + from,
          visibleRanges: entry.visibleRanges.map((range) =>
            shifted(range, from),
          ),
          syntaxRanges: entry.syntaxRanges.map((range) => shifted(range, from)),
        },
  );
  const index = assemble(read, [
    ...fromTree(state, tree, read, { from, to }),
    ...patterns,
  ]);
  if (!perState) cache.set(state, (perState = new Map()));
  perState.set(key, index);
  return index;
}

/** The index around one position: its line's elements and the blocks around them. */
export function elementIndexAt(state: EditorState, pos: number): ElementIndex {
  return elementIndex(state, { from: pos, to: pos });
}
