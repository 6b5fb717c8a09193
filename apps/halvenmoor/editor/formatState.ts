// What the toolbars show as pressed: the formats around the selection and the cursor line's block.
import { syntaxTree } from "@codemirror/language";
import type { EditorState } from "@codemirror/state";
import { listKindOf, type ListKind } from "./editing";

export interface FormatState {
  readonly bold: boolean;
  readonly italic: boolean;
  readonly code: boolean;
  readonly strike: boolean;
  readonly headingLevel: number | null;
  readonly quote: boolean;
  readonly list: ListKind | null;
}

export const emptyFormatState: FormatState = {
  bold: false,
  italic: false,
  code: false,
  strike: false,
  headingLevel: null,
  quote: false,
  list: null,
};

export function formatStateOf(state: EditorState): FormatState {
  const range = state.selection.main;
  const inside = new Set<string>();
  for (
    let node: ReturnType<ReturnType<typeof syntaxTree>["resolveInner"]> | null =
      syntaxTree(state).resolveInner(range.from, range.empty ? -1 : 1);
    node;
    node = node.parent
  )
    if (node.from <= range.from && node.to >= range.to) inside.add(node.name);
  const line = state.doc.lineAt(range.head).text;
  const heading = /^(#{1,6})\s/.exec(line);
  return {
    bold: inside.has("StrongEmphasis"),
    italic: inside.has("Emphasis"),
    code: inside.has("InlineCode"),
    strike: inside.has("Strikethrough"),
    headingLevel: heading ? heading[1].length : null,
    quote: /^\s*>/.test(line),
    list: listKindOf(line),
  };
}
