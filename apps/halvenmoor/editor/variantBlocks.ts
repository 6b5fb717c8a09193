// Variant blocks in Write mode: blocks of other variants hidden whole, the active variant's markers
// hidden, and edits that would break a hidden range dropped.
import {
  EditorState,
  StateField,
  type Extension,
  Transaction,
  type Range,
} from "@codemirror/state";
import { Decoration, EditorView, type DecorationSet } from "@codemirror/view";

export interface VariantBlock {
  readonly id: string;
  readonly from: number;
  readonly to: number;
  readonly openFrom: number;
  readonly openTo: number;
  readonly contentFrom: number;
  readonly contentTo: number;
  readonly closeFrom: number;
  readonly closeTo: number;
}

const opening = /<!--\s*orvanel:variant\s+id=(?:"([^"]*)"|'([^']*)')\s*-->/g;
const closing = /<!--\s*\/orvanel:variant\s*-->/g;

const lineBreakAt = (text: string, at: number) =>
  text.startsWith("\r\n", at) ? 2 : text[at] === "\n" ? 1 : 0;
const finalLineBreak = (text: string, end: number) =>
  text[end - 1] !== "\n" ? 0 : text[end - 2] === "\r" ? 2 : 1;

export function findVariantBlocks(text: string): VariantBlock[] {
  const blocks: VariantBlock[] = [];
  opening.lastIndex = 0;
  for (let open = opening.exec(text); open; open = opening.exec(text)) {
    const openFrom = open.index;
    const markerEnd = openFrom + open[0].length;
    closing.lastIndex = markerEnd;
    const close = closing.exec(text);
    if (!close) break;
    const openTo = markerEnd + lineBreakAt(text, markerEnd);
    const closeFrom = close.index;
    const closeEnd = closeFrom + close[0].length;
    const closeTo = closeEnd + lineBreakAt(text, closeEnd);
    blocks.push({
      id: open[1] ?? open[2],
      from: openFrom,
      to: closeTo,
      openFrom,
      openTo,
      contentFrom: openTo,
      contentTo: closeFrom,
      closeFrom,
      closeTo,
    });
    opening.lastIndex = closeTo;
  }
  return blocks;
}

/** The ranges the active variant hides: other variants' whole blocks, its own markers. */
export function hiddenVariantRanges(
  blocks: readonly VariantBlock[],
  activeId: string,
): { from: number; to: number }[] {
  return blocks.flatMap((block) =>
    block.id === activeId
      ? [
          { from: block.openFrom, to: block.openTo },
          { from: block.closeFrom, to: block.closeTo },
        ]
      : [{ from: block.from, to: block.to }],
  );
}

/** Does a change touch a hidden range? Insertions only strictly inside; replacements by any overlap. */
export function breaksHiddenRange(
  hidden: readonly { from: number; to: number }[],
  from: number,
  to: number,
): boolean {
  return hidden.some((range) =>
    from === to
      ? range.from < from && from < range.to
      : from < range.to && to > range.from,
  );
}

const hide = Decoration.replace({ block: true });
const contentLine = Decoration.line({ class: "cm-variant-block-line" });

interface VariantState {
  readonly hidden: { from: number; to: number }[];
  readonly decorations: DecorationSet;
  readonly atomic: DecorationSet;
}

function compute(state: EditorState, activeId: string): VariantState {
  const text = state.doc.toString();
  const blocks = findVariantBlocks(text);
  const hidden = hiddenVariantRanges(blocks, activeId);
  // Drawn as whole lines, each hidden range without its final line break: the line after it keeps a place
  // of its own, so an empty line between the two markers still takes the cursor.
  const hiding = hidden
    .map((range) => ({
      from: range.from,
      to: range.to - finalLineBreak(text, range.to),
    }))
    .filter((range) => range.to > range.from)
    .map((range) => hide.range(range.from, range.to));
  const ranges: Range<Decoration>[] = [...hiding];
  for (const block of blocks) {
    if (block.id !== activeId || block.contentTo <= block.contentFrom) continue;
    for (
      let pos = block.contentFrom;
      pos < block.contentTo;
      pos = state.doc.lineAt(pos).to + 1
    )
      ranges.push(contentLine.range(state.doc.lineAt(pos).from));
  }
  return {
    hidden,
    decorations: Decoration.set(ranges, true),
    // Cursor motion skips the markers with their line breaks.
    atomic: Decoration.set(
      hidden
        .filter((range) => range.to > range.from)
        .map((range) => hide.range(range.from, range.to)),
      true,
    ),
  };
}

/** Does an edit write or remove text on a line that holds (or now holds) an HTML comment? */
function touchesComment(tr: Transaction): boolean {
  let found = false;
  tr.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    if (found) return;
    const before = tr.startState.doc;
    const after = tr.state.doc;
    const old = before.sliceString(before.lineAt(fromA).from, before.lineAt(toA).to);
    const now = after.sliceString(after.lineAt(fromB).from, after.lineAt(toB).to);
    found = old.includes("<!--") || now.includes("<!--");
  });
  return found;
}

export function variantBlocks(activeId: string): Extension {
  const field = StateField.define<VariantState>({
    create: (state) => compute(state, activeId),
    update: (value, tr: Transaction) => {
      if (!tr.docChanged) return value;
      // A note without blocks stays without them unless an edit writes a comment.
      if (value.hidden.length === 0 && !touchesComment(tr)) return value;
      return compute(tr.state, activeId);
    },
    provide: (f) => [
      EditorView.decorations.from(f, (value) => value.decorations),
      EditorView.atomicRanges.from(f, (value) => () => value.atomic),
    ],
  });
  return [
    field,
    EditorState.changeFilter.of((tr) => {
      // Only the user's edits are checked: a text replaced from outside (a reload) always lands.
      if (!tr.docChanged || tr.annotation(Transaction.userEvent) === undefined)
        return true;
      const hidden = tr.startState.field(field).hidden;
      let broken = false;
      tr.changes.iterChangedRanges((from, to) => {
        if (breaksHiddenRange(hidden, from, to)) broken = true;
      });
      return !broken;
    }),
  ];
}
