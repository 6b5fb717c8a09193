import {
  EditorSelection,
  EditorState,
  type Transaction,
} from "@codemirror/state";
import { EditorView, type DecorationSet } from "@codemirror/view";
import { describe, expect, it } from "vitest";
import { tableWidgets } from "./tableWidget";

const table = "| a | b |\n| --- | --- |\n| 1 | 2 |";
const text = `intro\n\n${table}\n\nafter\n\n${table}\n`;
const first = text.indexOf("|");
const second = text.lastIndexOf("| a");

/** The text ranges the table widgets stand over. */
function drawn(state: EditorState): string[] {
  const out: string[] = [];
  for (const source of state.facet(EditorView.decorations)) {
    const set = (
      typeof source === "function" ? null : source
    ) as DecorationSet | null;
    set?.between(0, state.doc.length, (from, to) => {
      out.push(`${from}-${to}`);
    });
  }
  return out;
}

describe("table widgets", () => {
  const span = (from: number) => `${from}-${from + table.length}`;

  it.each([
    ["processed", false],
    ["semi", true],
  ])(
    "%s mode: tables follow edits above them and a new table row is drawn",
    (_mode, semi) => {
      let state = EditorState.create({
        doc: text,
        extensions: [tableWidgets(semi)],
      });
      expect(drawn(state)).toEqual([span(first), span(second)]);
      state = state.update({ changes: { from: 0, insert: "more " } }).state;
      expect(drawn(state)).toEqual([span(first + 5), span(second + 5)]);
      const end = first + 5 + table.length;
      state = state.update({
        changes: { from: end, insert: "\n| 3 | 4 |" },
      }).state;
      expect(drawn(state)[0]).toBe(`${first + 5}-${end + 10}`);
    },
  );

  it("semi mode shows a table's source while the selection touches it, and only that table's", () => {
    let state = EditorState.create({
      doc: text,
      extensions: [tableWidgets(true)],
    });
    const select = (at: number): Transaction =>
      state.update({ selection: EditorSelection.cursor(at) });
    state = select(first + 3).state;
    expect(drawn(state)).toEqual([span(second)]);
    // Typing inside the shown table keeps it shown; typing in the intro keeps both as they are.
    state = state.update({
      changes: { from: first + 3, insert: "x" },
      selection: EditorSelection.cursor(first + 4),
    }).state;
    expect(drawn(state)).toEqual([span(second + 1)]);
    const longer = (from: number) => `${from}-${from + table.length + 1}`;
    state = select(2).state;
    expect(drawn(state)).toEqual([longer(first), span(second + 1)]);
    state = state.update({
      changes: { from: 2, insert: "y" },
      selection: EditorSelection.cursor(3),
    }).state;
    expect(drawn(state)).toEqual([longer(first + 1), span(second + 2)]);
  });
});
