// Editor states for tests: "|" in the text marks the cursor, "[" and "]" inside «» mark a selection.
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { ensureSyntaxTree } from "@codemirror/language";
import {
  EditorSelection,
  EditorState,
  type TransactionSpec,
} from "@codemirror/state";

export function stateOf(
  text: string,
  anchor?: number,
  head?: number,
): EditorState {
  const state = EditorState.create({
    doc: text,
    selection:
      anchor === undefined
        ? undefined
        : EditorSelection.single(anchor, head ?? anchor),
    extensions: [markdown({ base: markdownLanguage })],
  });
  // Parse the whole text now, however busy the machine: the editor would parse it in the background.
  ensureSyntaxTree(state, state.doc.length, 60_000);
  return state;
}

/** "«" and "»" mark the selection (or "‸" the cursor); returns the state without the marks. */
export function marked(text: string): EditorState {
  const cursor = text.indexOf("‸");
  if (cursor >= 0) return stateOf(text.replace("‸", ""), cursor);
  const from = text.indexOf("«");
  const to = text.indexOf("»") - 1;
  return stateOf(text.replace("«", "").replace("»", ""), from, to);
}

/** The text after the spec, with the selection marked the same way. */
export function applied(
  state: EditorState,
  spec: TransactionSpec | null,
): string {
  if (!spec) return "(none)";
  const next = state.update(spec).state;
  const { from, to } = next.selection.main;
  const doc = next.doc.toString();
  return from === to
    ? doc.slice(0, from) + "‸" + doc.slice(from)
    : doc.slice(0, from) + "«" + doc.slice(from, to) + "»" + doc.slice(to);
}
