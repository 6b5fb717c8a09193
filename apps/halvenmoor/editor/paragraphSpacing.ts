// Paragraph spacing marks: editor-local flags on a paragraph's first or last line, never written to the note.
import {
  StateEffect,
  StateField,
  type EditorState,
  type TransactionSpec,
} from "@codemirror/state";
import { Decoration, EditorView, type DecorationSet } from "@codemirror/view";

export interface SpacingMark {
  readonly position: number;
  readonly before: boolean;
  readonly after: boolean;
}

const setMarks = StateEffect.define<readonly SpacingMark[]>();

export const paragraphSpacingField = StateField.define<readonly SpacingMark[]>({
  create: () => [],
  update(marks, transaction) {
    // No marks, no new list: the decorations derived from it are not rebuilt per keystroke.
    let next =
      transaction.docChanged && marks.length > 0
        ? marks.map((mark) => ({
            ...mark,
            position: transaction.changes.mapPos(mark.position, 1),
          }))
        : marks;
    for (const effect of transaction.effects)
      if (effect.is(setMarks)) next = effect.value;
    return next;
  },
  provide: (field) =>
    EditorView.decorations.from(field, (marks): DecorationSet =>
      Decoration.set(
        marks.flatMap((mark) => [
          ...(mark.before
            ? [
                Decoration.line({ class: "cm-paragraph-space-before" }).range(
                  mark.position,
                ),
              ]
            : []),
          ...(mark.after
            ? [
                Decoration.line({ class: "cm-paragraph-space-after" }).range(
                  mark.position,
                ),
              ]
            : []),
        ]),
        true,
      ),
    ),
});

export function toggleParagraphSpacing(
  state: EditorState,
  side: "before" | "after",
): TransactionSpec | null {
  const doc = state.doc;
  const cursorLine = doc.lineAt(state.selection.main.head);
  if (cursorLine.text.trim() === "") return null;
  let first = cursorLine.number;
  let last = cursorLine.number;
  while (first > 1 && doc.line(first - 1).text.trim() !== "") first--;
  while (last < doc.lines && doc.line(last + 1).text.trim() !== "") last++;
  const position = doc.line(side === "before" ? first : last).from;
  const marks = state.field(paragraphSpacingField, false) ?? [];
  const existing = marks.find((mark) => mark.position === position) ?? {
    position,
    before: false,
    after: false,
  };
  const changed = { ...existing, [side]: !existing[side] };
  const next = [...marks.filter((mark) => mark.position !== position), changed]
    .filter((mark) => mark.before || mark.after)
    .sort((a, b) => a.position - b.position);
  return { effects: setMarks.of(next) };
}
