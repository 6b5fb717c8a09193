// @vitest-environment jsdom
import {
  EditorSelection,
  EditorState,
  type Transaction,
} from "@codemirror/state";
import { EditorView, type DecorationSet } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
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

describe("table cells", () => {
  const note =
    "Intro.\n\n| Name | Role |\n| --- | ---: |\n| Kela | a\\|b |\n| Oren | guard |\n\nAfter.";
  const views: EditorView[] = [];
  afterEach(() => {
    views.splice(0).forEach((view) => view.destroy());
    delete (Selection.prototype as { modify?: unknown }).modify;
  });

  function viewOf(doc: string) {
    const view = new EditorView({
      state: EditorState.create({ doc, extensions: [tableWidgets(false)] }),
      parent: document.body,
    });
    views.push(view);
    return view;
  }
  const cellOf = (view: EditorView, row: number, column: number) =>
    view.dom.querySelector<HTMLElement>(
      `.cm-table-widget [data-row="${row}"][data-column="${column}"]`,
    )!;
  const press = (
    cell: HTMLElement,
    key: string,
    shiftKey = false,
    ctrlKey = false,
  ) =>
    cell.dispatchEvent(
      new KeyboardEvent("keydown", {
        key,
        shiftKey,
        ctrlKey,
        bubbles: true,
        cancelable: true,
      }),
    );
  const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
  /** The focused cell's name, and whether the caret stands at the end of its text. */
  const focused = () => {
    const cell = document.activeElement as HTMLElement;
    const selection = document.getSelection()!;
    const range = document.createRange();
    range.selectNodeContents(cell);
    range.collapse(false);
    return {
      name: cell.getAttribute("aria-label"),
      atEnd:
        selection.rangeCount === 1 &&
        selection.getRangeAt(0).collapsed &&
        selection
          .getRangeAt(0)
          .compareBoundaryPoints(Range.START_TO_START, range) === 0,
    };
  };

  it("are drawn as editable text, no text fields, with their place, name and alignment", () => {
    const view = viewOf(note);
    const widget = view.dom.querySelector(".cm-table-widget")!;
    expect(widget.querySelector("input")).toBeNull();
    const cells = [...widget.querySelectorAll<HTMLElement>("th, td")];
    expect(
      cells.map((cell) => [
        cell.tagName,
        cell.textContent,
        cell.getAttribute("aria-label"),
        cell.getAttribute("contenteditable"),
        cell.style.textAlign,
      ]),
    ).toEqual([
      ["TH", "Name", "Table cell row 1, column 1", "plaintext-only", "left"],
      ["TH", "Role", "Table cell row 1, column 2", "plaintext-only", "right"],
      ["TD", "Kela", "Table cell row 2, column 1", "plaintext-only", "left"],
      ["TD", "a|b", "Table cell row 2, column 2", "plaintext-only", "right"],
      ["TD", "Oren", "Table cell row 3, column 1", "plaintext-only", "left"],
      ["TD", "guard", "Table cell row 3, column 2", "plaintext-only", "right"],
    ]);
  });

  it.each([
    // [what, cell, typed (HTML), key, the table's rows after, the focused cell after]
    [
      "Tab commits a pipe escaped and moves on",
      [-1, 1],
      "Job|Task",
      "Tab",
      "| Name | Job\\|Task |",
      "Table cell row 2, column 1",
    ],
    [
      "Enter commits and moves a row down",
      [0, 0],
      "Kela Vorn",
      "Enter",
      "| Kela Vorn | a\\|b |",
      "Table cell row 3, column 1",
    ],
    [
      "Shift-Tab moves back unchanged",
      [0, 0],
      "Kela",
      "Shift-Tab",
      "| Kela | a\\|b |",
      "Table cell row 1, column 2",
    ],
    [
      "line breaks a paste left become blanks",
      [1, 1],
      " night<br>watch<div>crew</div>",
      "Tab",
      "| Oren | night watch crew |",
      null,
    ],
  ])("%s", async (_what, [row, column], typed, key, line, next) => {
    const view = viewOf(note);
    const cell = cellOf(view, row, column);
    cell.focus();
    cell.innerHTML = typed;
    press(cell, key === "Shift-Tab" ? "Tab" : key, key === "Shift-Tab");
    await tick();
    expect(view.state.doc.toString().split("\n")).toContain(line);
    expect(view.dom.querySelectorAll(".cm-table-widget")).toHaveLength(1);
    if (next) expect(focused()).toEqual({ name: next, atEnd: true });
  });

  it("commits once on leaving, and Escape puts the drawn text back without a commit", async () => {
    const view = viewOf(note);
    const cell = cellOf(view, 1, 0);
    cell.focus();
    cell.textContent = "Tam";
    press(cell, "Escape");
    expect(cell.textContent).toBe("Oren");
    expect(view.state.doc.toString()).toBe(note);
    expect(document.activeElement).toBe(view.contentDOM);

    const other = cellOf(view, 1, 1);
    other.focus();
    other.textContent = "smith";
    other.blur();
    await tick();
    expect(view.state.doc.toString()).toBe(
      note.replace("| guard |", "| smith |"),
    );
    other.focus();
    other.blur();
    expect(view.state.doc.toString()).toBe(
      note.replace("| guard |", "| smith |"),
    );
  });

  it("keep the caret and a dragged selection inside the cell, and moving it commits nothing", () => {
    const view = viewOf(note);
    const cell = cellOf(view, 0, 1);
    const next = cellOf(view, 1, 0);
    cell.focus();
    cell.textContent = "edited";
    // The browser carries a caret moved past the cell's end on into the next cell, focus and all.
    Object.defineProperty(Selection.prototype, "modify", {
      configurable: true,
      value(this: Selection) {
        next.focus();
        this.collapse(next.firstChild, 0);
      },
    });
    press(cell, "ArrowDown");
    const selection = document.getSelection()!;
    const where = (node: Node | null) =>
      node === cell.firstChild ? "text" : node === cell ? "cell" : "outside";
    const at = () => [
      where(selection.anchorNode),
      selection.anchorOffset,
      where(selection.focusNode),
      selection.focusOffset,
    ];
    expect(document.activeElement).toBe(cell);
    expect(at()).toEqual(["cell", 1, "cell", 1]);
    expect(cell.isConnected && cell.textContent).toBe("edited");
    expect(view.state.doc.toString()).toBe(note);
    // The field's own start and end stand for the note's: Ctrl+Home, then Ctrl+Shift+End selects it all.
    press(cell, "Home", false, true);
    expect(at()).toEqual(["cell", 0, "cell", 0]);
    press(cell, "End", true, true);
    expect(String(selection)).toBe("edited");
    // A selection dragged from the cell into the text after the table ends at the cell's end.
    const after = view.contentDOM.querySelector(
      ".cm-line:last-child",
    )!.firstChild!;
    selection.setBaseAndExtent(cell.firstChild!, 2, after, 3);
    document.dispatchEvent(new Event("selectionchange"));
    expect(at()).toEqual(["text", 2, "cell", 1]);
    expect(view.state.doc.toString()).toBe(note);
  });
});
