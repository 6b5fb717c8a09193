// Editing aids of processed mode, where markup is never shown.
import {
  EditorSelection,
  type EditorState,
  type TransactionSpec,
} from "@codemirror/state";
import { elementIndexAt } from "./elementIndex";

/**
 * Backspace right after an element (or at the start of its text) and Delete right before it turn
 * the element into its plain text: the hidden markup goes, not a letter the user cannot see past.
 */
export function deleteElementMarkup(
  state: EditorState,
  direction: "backward" | "forward",
): TransactionSpec | null {
  const range = state.selection.main;
  if (!range.empty) return null;
  const pos = range.head;
  const candidate = elementIndexAt(state, pos)
    .containing(pos)
    .find((element) => {
      const visible = element.visibleRanges[0];
      return direction === "backward"
        ? pos === element.to || (visible !== undefined && pos === visible.from)
        : pos === element.from || (visible !== undefined && pos === visible.to);
    });
  if (!candidate || candidate.kind === "variant") return null;
  if (candidate.plainText === candidate.text) return null;
  // At the start of the element's text the cursor stays before that text rather than jumping past it.
  const visible = candidate.visibleRanges[0];
  const atTextStart =
    direction === "backward" && pos !== candidate.to && visible !== undefined;
  const cursor =
    direction === "forward"
      ? candidate.from
      : candidate.from +
        candidate.plainText.length -
        (atTextStart ? visible.to - visible.from : 0);
  return {
    changes: {
      from: candidate.from,
      to: candidate.to,
      insert: candidate.plainText,
    },
    selection: EditorSelection.cursor(Math.max(candidate.from, cursor)),
    userEvent: "delete",
  };
}
