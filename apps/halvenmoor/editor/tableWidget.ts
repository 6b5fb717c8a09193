// Tables in Write mode: each detected table drawn as an HTML table whose cells are edited in place.
// Block widgets must come from a state field; the scan reruns only when the text changes.
import {
  StateField,
  type ChangeDesc,
  type Text,
  type EditorState,
  type Transaction,
  type Extension,
  type Range,
} from "@codemirror/state";
import {
  Decoration,
  EditorView,
  WidgetType,
  type DecorationSet,
} from "@codemirror/view";
import {
  addColumn,
  addRow,
  cellDisplayText,
  commitCell,
  findTables,
  moveFrom,
  tableFromSource,
  type CellKey,
  type CellPosition,
  type TableData,
  type TextChange,
} from "./tableModel";
import {
  fieldKey,
  keepSelectionWithin,
  selectFieldText,
} from "./fieldInEditor";
import { touched } from "./livePreview";

function focusCell(
  view: EditorView,
  tableFrom: number,
  at: CellPosition,
): void {
  const widget = [
    ...view.dom.querySelectorAll<HTMLElement>(".cm-table-widget"),
  ].find((element) => view.posAtDOM(element) === tableFrom);
  const cell = widget?.querySelector<HTMLElement>(
    `[data-row="${at.row}"][data-column="${at.column}"]`,
  );
  if (!cell) return;
  cell.focus();
  selectFieldText(cell, false);
}

/** What a cell holds now; the line breaks a paste may leave are blanks once committed. */
function typedText(node: Node): string {
  let text = "";
  node.childNodes.forEach((child) => {
    if (child.nodeType === Node.TEXT_NODE) text += child.nodeValue ?? "";
    else if (child.nodeName === "BR") text += "\n";
    else text += `\n${typedText(child)}`;
  });
  return text;
}

// A drawn table's height at the default text size: each row (header included), and its frame.
const tableRowHeight = 43;
const tableChrome = 23;

/**
 * A table drawn from its source text. The text is read and the cells parsed only when the widget
 * is compared or drawn: a long note holds hundreds of tables and only a few are ever in view.
 */
class TableWidget extends WidgetType {
  private text: string | null = null;
  constructor(
    private readonly doc: Text,
    readonly from: number,
    readonly to: number,
  ) {
    super();
  }
  get source(): string {
    return (this.text ??= this.doc.sliceString(this.from, this.to));
  }
  eq(other: TableWidget) {
    return other.source === this.source;
  }
  /**
   * Its drawn height, reckoned from its number of rows: a table that has not been drawn yet then
   * takes about its own place in the note's height, so scrolling onto it does not correct the
   * heights of everything around it.
   */
  get estimatedHeight(): number {
    const rows =
      this.doc.lineAt(this.to).number - this.doc.lineAt(this.from).number;
    return tableChrome + Math.max(1, rows) * tableRowHeight;
  }
  ignoreEvent() {
    return true;
  }
  toDOM(view: EditorView): HTMLElement {
    const table = tableFromSource(this.source, this.from) ?? {
      from: this.from,
      to: this.to,
      header: [],
      alignments: [],
      rows: [],
    };
    const wrap = document.createElement("div");
    wrap.className = "cm-table-widget cm-table-editable";
    wrap.dataset.tableFrom = String(table.from);
    const element = document.createElement("table");
    const committed = new Set<string>();
    // While a caret key moves the selection, the focus may pass through another cell and back:
    // that is no leaving, and commits nothing.
    let moving = false;

    // The widget may have moved with edits above it (its decoration is mapped, not redrawn):
    // offsets are taken from where it stands now.
    const offset = () => {
      try {
        return view.posAtDOM(wrap) - table.from;
      } catch {
        return 0;
      }
    };
    // Focus moves at once when nothing changed, else on the next tick into the redrawn widget.
    const apply = (change: TextChange | null, then: CellPosition | null) => {
      const delta = offset();
      if (change) {
        view.dispatch({
          changes: {
            from: change.from + delta,
            to: change.to + delta,
            insert: change.insert,
          },
          userEvent: "input",
        });
        if (then)
          setTimeout(() => focusCell(view, table.from + delta, then), 0);
      } else if (then) focusCell(view, table.from + delta, then);
    };
    const commit = (cell: HTMLElement, at: CellPosition): TextChange | null => {
      const id = `${at.row}:${at.column}`;
      if (committed.has(id)) return null;
      const change = commitCell(table, at, typedText(cell));
      if (change) committed.add(id);
      return change;
    };
    // Each cell is its own plain-text editing host, drawn as text: a table of text fields costs a
    // new screen's layout far more, and the editor leaves the selection inside a cell alone.
    const makeCell = (
      tag: "th" | "td",
      row: number,
      column: number,
      text: string,
    ) => {
      const cell = document.createElement(tag);
      const at = { row, column };
      cell.setAttribute("contenteditable", "plaintext-only");
      cell.spellcheck = false;
      cell.textContent = text;
      cell.dataset.row = String(row);
      cell.dataset.column = String(column);
      cell.style.textAlign = table.alignments[column] ?? "left";
      cell.setAttribute(
        "aria-label",
        `Table cell row ${row + 2}, column ${column + 1}`,
      );
      cell.addEventListener("keydown", (event) => {
        const key: CellKey | "Escape" | null =
          event.key === "Tab"
            ? event.shiftKey
              ? "Shift-Tab"
              : "Tab"
            : event.key === "Enter"
              ? "Enter"
              : event.key === "Escape"
                ? "Escape"
                : null;
        if (!key) {
          moving = true;
          try {
            fieldKey(cell, event);
          } finally {
            moving = false;
          }
          return;
        }
        event.preventDefault();
        event.stopPropagation();
        if (key === "Escape") {
          cell.textContent = text;
          committed.add(`${row}:${column}`);
          cell.blur();
          view.focus();
          return;
        }
        apply(commit(cell, at), moveFrom(table, at, key));
      });
      keepSelectionWithin(cell);
      cell.addEventListener("blur", () => {
        if (!moving) apply(commit(cell, at), null);
      });
      return cell;
    };

    const head = element.createTHead().insertRow();
    table.header.forEach((cell, column) =>
      head.appendChild(makeCell("th", -1, column, cellDisplayText(cell))),
    );
    const body = element.createTBody();
    table.rows.forEach((cells, row) => {
      const tr = body.insertRow();
      cells.forEach((cell, column) =>
        tr.appendChild(makeCell("td", row, column, cellDisplayText(cell))),
      );
    });
    wrap.appendChild(element);
    const button = (
      label: string,
      name: string,
      extra: string,
      edit: (data: TableData) => { change: TextChange; focus: CellPosition },
    ) => {
      const add = document.createElement("button");
      add.type = "button";
      add.className = `cm-table-add ${extra}`;
      add.textContent = label;
      add.setAttribute("aria-label", name);
      add.addEventListener("mousedown", (event) => {
        event.preventDefault();
        const { change, focus } = edit(table);
        apply(change, focus);
      });
      wrap.appendChild(add);
    };
    button("+ Row", "Add table row", "cm-table-add-row", addRow);
    button("+ Col", "Add table column", "cm-table-add-col", addColumn);
    return wrap;
  }
}

interface TableState {
  readonly tables: readonly Span[];
  readonly decorations: DecorationSet;
}

interface Span {
  readonly from: number;
  readonly to: number;
}

function draw(
  state: EditorState,
  tables: readonly Span[],
  semi: boolean,
): DecorationSet {
  const ranges: Range<Decoration>[] = [];
  for (const table of tables) {
    if (semi && touched(state, table.from, table.to + 1)) continue;
    ranges.push(
      Decoration.replace({
        widget: new TableWidget(state.doc, table.from, table.to),
        block: true,
      }).range(table.from, table.to),
    );
  }
  return Decoration.set(ranges);
}

function touchesTables(tr: Transaction, tables: readonly Span[]): boolean {
  let found = false;
  tr.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    if (found) return;
    const before = tr.startState.doc;
    const after = tr.state.doc;
    // The lines around the edit, one more on each side, in the old and the new text.
    const oldFrom = before.lineAt(fromA).number;
    const oldTo = before.lineAt(toA).number;
    const newFrom = after.lineAt(fromB).number;
    const newTo = after.lineAt(toB).number;
    const span = (doc: typeof before, first: number, last: number) =>
      doc.sliceString(
        doc.line(Math.max(1, first - 1)).from,
        doc.line(Math.min(doc.lines, last + 1)).to,
      );
    found =
      span(before, oldFrom, oldTo).includes("|") ||
      span(after, newFrom, newTo).includes("|") ||
      tables.some((table) => table.from <= toA + 1 && fromA <= table.to + 1);
  });
  return found;
}

const mapSpan = (table: Span, changes: ChangeDesc): Span => ({
  from: changes.mapPos(table.from),
  to: changes.mapPos(table.to),
});

const spansOf = (doc: Text): Span[] =>
  findTables(doc).map(({ from, to }) => ({ from, to }));

/** Which tables (by their place in the list) the selection touches. */
const shownAsSource = (state: EditorState, tables: readonly Span[]): string =>
  tables
    .flatMap((table, i) =>
      touched(state, table.from, table.to + 1) ? [i] : [],
    )
    .join(",");

/** The table widgets; `semi` shows a table's source while the selection touches it. */
export function tableWidgets(semi: boolean): Extension {
  // Processed mode never shows a table's source; semi mode compares which tables it shows as source.
  const sameShown = (
    tr: Transaction,
    before: readonly Span[],
    after: readonly Span[],
  ) =>
    !semi ||
    shownAsSource(tr.startState, before) === shownAsSource(tr.state, after);
  const field = StateField.define<TableState>({
    create(state) {
      const tables = spansOf(state.doc);
      return { tables, decorations: draw(state, tables, semi) };
    },
    update(value, tr) {
      if (tr.docChanged) {
        // An edit away from every table and from any "|" moves the tables without a new scan.
        if (!touchesTables(tr, value.tables)) {
          const tables = value.tables.map((table) =>
            mapSpan(table, tr.changes),
          );
          return sameShown(tr, value.tables, tables)
            ? { tables, decorations: value.decorations.map(tr.changes) }
            : { tables, decorations: draw(tr.state, tables, semi) };
        }
        const tables = spansOf(tr.state.doc);
        return { tables, decorations: draw(tr.state, tables, semi) };
      }
      // In semi mode a table shows its source while the selection touches it: the widgets are
      // drawn again only when the selection enters or leaves a table.
      if (semi && tr.selection && !sameShown(tr, value.tables, value.tables))
        return { ...value, decorations: draw(tr.state, value.tables, semi) };
      return value;
    },
    provide: (f) =>
      EditorView.decorations.from(f, (value) => value.decorations),
  });
  return field;
}
