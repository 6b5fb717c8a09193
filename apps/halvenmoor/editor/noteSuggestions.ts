// Note suggestions while a wikilink is typed: which notes match, and what picking one writes.
import {
  EditorSelection,
  type EditorState,
  type TransactionSpec,
} from "@codemirror/state";
import { elementIndexAt } from "./elementIndex";

export interface NoteSuggestion {
  readonly label: string;
  readonly path: string;
  readonly aliases: readonly string[];
  readonly id?: string;
}

const MAX_SUGGESTIONS = 8;

export function matchSuggestions(
  suggestions: readonly NoteSuggestion[],
  query: string,
): NoteSuggestion[] {
  const wanted = query.trim().toLowerCase();
  if (wanted === "") return suggestions.slice(0, MAX_SUGGESTIONS);
  return suggestions
    .filter((entry) =>
      [entry.label, entry.path, entry.id ?? "", ...entry.aliases].some((text) =>
        text.toLowerCase().includes(wanted),
      ),
    )
    .slice(0, MAX_SUGGESTIONS);
}

/** A code context: fenced or indented code, inline code around the cursor, a quote line. */
export function inCodeContext(state: EditorState, pos: number): boolean {
  const line = state.doc.lineAt(pos);
  const text = line.text;
  if (/^\s*```/.test(text) || /^[ \t]{4,}/.test(text) || /^\s*>/.test(text))
    return true;
  if (line.number > 1 && /^\s*```/.test(state.doc.line(line.number - 1).text))
    return true;
  const before = text.slice(0, pos - line.from);
  const after = text.slice(pos - line.from);
  const ticks = (part: string) => (part.match(/`/g) ?? []).length;
  return ticks(before) % 2 === 1 && ticks(after) % 2 === 1;
}

/** The open wikilink being typed at the cursor: where its "[[" starts and the text after it. */
export function openWikilinkQuery(
  state: EditorState,
): { from: number; query: string } | null {
  const range = state.selection.main;
  if (!range.empty || inCodeContext(state, range.head)) return null;
  const inside = elementIndexAt(state, range.head)
    .containing(range.head)
    .some(
      (element) =>
        element.kind === "wikilink" &&
        element.from < range.head &&
        range.head < element.to,
    );
  if (inside) return null;
  const line = state.doc.lineAt(range.head);
  const before = line.text.slice(0, range.head - line.from);
  const start = before.lastIndexOf("[[");
  if (start < 0) return null;
  const query = before.slice(start + 2);
  if (/[\]|\n]/.test(query)) return null;
  return { from: line.from + start, query };
}

// The text the link is written over: from the "[[" (or the picker's place) to the cursor, and a "]]"
// the bracket closer left right after it, so no bracket is ever written twice.
function linkRange(state: EditorState, from: number) {
  const head = state.selection.main.head;
  return {
    from,
    to: state.sliceDoc(head, head + 2) === "]]" ? head + 2 : head,
  };
}

function writeLink(
  state: EditorState,
  from: number,
  text: string,
): TransactionSpec {
  const range = linkRange(state, from);
  return {
    changes: { ...range, insert: text },
    selection: EditorSelection.cursor(from + text.length),
    userEvent: "input.complete",
  };
}

/** Writes "[[label|label]]" over the typed link; the cursor goes after it, so typing goes on after the link. */
export function pickSuggestion(
  state: EditorState,
  from: number,
  label: string,
): TransactionSpec {
  const target = label.split("]")[0].trim();
  if (target === "") return {};
  return writeLink(state, from, `[[${target}|${target}]]`);
}

/**
 * A link the writer closed themselves by typing "]]" into the picker: written as typed ("[[map.png]]"),
 * the cursor after it.
 */
export function closeTypedLink(
  state: EditorState,
  from: number,
  typed: string,
): TransactionSpec {
  const inner = typed.slice(0, typed.indexOf("]]")).trim();
  if (inner === "" || inner.includes("]")) return {};
  return writeLink(state, from, `[[${inner}]]`);
}

/** In processed mode a typed "[[" is taken back (with a "]" the bracket closer added) and the picker opens there. */
export function takeTypedBrackets(
  state: EditorState,
  from: number,
  to: number,
  text: string,
): { spec: TransactionSpec; at: number } | null {
  if (from !== to) return null;
  const typedPair = text === "[[";
  const secondBracket = text === "[" && state.sliceDoc(from - 1, from) === "[";
  if (!typedPair && !secondBracket) return null;
  const start = typedPair ? from : from - 1;
  const closing = state.sliceDoc(to, to + 1) === "]" ? to + 1 : to;
  return {
    spec: {
      changes: { from: start, to: closing },
      selection: EditorSelection.cursor(start),
      userEvent: "input",
    },
    at: start,
  };
}
