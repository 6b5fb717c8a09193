// Markdown tables as the table widget edits them: detection by a line scan, cell edits, added rows
// and columns, and where Tab, Shift-Tab and Enter move. Pure functions over the document's lines.
import { escapeTableCell } from "./editing";

export type Alignment = "left" | "center" | "right";

export interface TableCell {
  /** The source range between the cell's pipes. */
  readonly from: number;
  readonly to: number;
  /** The trimmed source text ("\|" stays escaped). */
  readonly text: string;
}

export interface TableData {
  readonly from: number;
  readonly to: number;
  readonly header: readonly TableCell[];
  readonly alignments: readonly Alignment[];
  readonly rows: readonly (readonly TableCell[])[];
}

/** Row -1 is the header; body rows count from 0. */
export interface CellPosition {
  readonly row: number;
  readonly column: number;
}

export interface TextChange {
  readonly from: number;
  readonly to: number;
  readonly insert: string;
}

/** What the table scan needs of a document: CodeMirror's `Text` fits. */
export interface LineSource {
  readonly lines: number;
  line(n: number): { readonly from: number; readonly text: string };
}

const delimiterCell = /^\s*:?-{3,}:?\s*$/;

/** The cells of a line with their source ranges; outer text counts only when it is not blank. */
export function splitCells(text: string, lineFrom: number): TableCell[] {
  const pipes: number[] = [];
  for (let i = 0; i < text.length; i++)
    if (text[i] === "|" && (i === 0 || text[i - 1] !== "\\")) pipes.push(i);
  const bounds: [number, number][] = [];
  let start = 0;
  for (const pipe of pipes) {
    bounds.push([start, pipe]);
    start = pipe + 1;
  }
  bounds.push([start, text.length]);
  const last = bounds.length - 1;
  return bounds
    .filter(
      ([from, to], index) =>
        (index !== 0 && index !== last) || text.slice(from, to).trim() !== "",
    )
    .map(([from, to]) => ({
      from: lineFrom + from,
      to: lineFrom + to,
      text: text.slice(from, to).trim(),
    }));
}

/** How many cells `splitCells` finds on a line, without building them. */
function cellCount(text: string): number {
  let pipes = 0;
  let first = -1;
  let last = -1;
  for (let i = 0; i < text.length; i++)
    if (text.charCodeAt(i) === 124 && (i === 0 || text.charCodeAt(i - 1) !== 92)) {
      if (first < 0) first = i;
      last = i;
      pipes++;
    }
  if (pipes === 0) return text.trim() === "" ? 0 : 1;
  let count = pipes + 1;
  if (text.slice(0, first).trim() === "") count--;
  if (text.slice(last + 1).trim() === "") count--;
  return count;
}

function delimiterAlignments(text: string): Alignment[] | null {
  // A delimiter row holds nothing but pipes, colons, dashes and blanks.
  if (!text.includes("-") || !/^[\s|:-]*$/.test(text)) return null;
  const cells = splitCells(text, 0);
  if (cells.length < 2 || !cells.every((cell) => delimiterCell.test(cell.text)))
    return null;
  return cells.map(({ text: cell }) =>
    cell.startsWith(":") && cell.endsWith(":")
      ? "center"
      : cell.endsWith(":")
        ? "right"
        : "left",
  );
}

export function isDelimiterRow(text: string): boolean {
  return delimiterAlignments(text) !== null;
}

/** Where a table stands: its first (header) and last line numbers and its text range. */
export interface TableRange {
  readonly from: number;
  readonly to: number;
  readonly firstLine: number;
  readonly lastLine: number;
}

/**
 * Where the document's tables stand: a header line, a delimiter row of as many cells, and the rows
 * after. Only a line scan; the cells are read when a table is drawn.
 */
export function findTables(doc: LineSource): TableRange[] {
  const tables: TableRange[] = [];
  let n = 1;
  while (n < doc.lines) {
    const head = doc.line(n);
    if (!head.text.includes("|") || isDelimiterRow(head.text)) {
      n++;
      continue;
    }
    const alignments = delimiterAlignments(doc.line(n + 1).text);
    const width = cellCount(head.text);
    if (!alignments || alignments.length !== width) {
      n++;
      continue;
    }
    let last = doc.line(n + 1);
    let next = n + 2;
    while (next <= doc.lines) {
      const line = doc.line(next);
      if (
        !line.text.includes("|") ||
        isDelimiterRow(line.text) ||
        cellCount(line.text) !== width
      )
        break;
      last = line;
      next++;
    }
    tables.push({
      from: head.from,
      to: last.from + last.text.length,
      firstLine: n,
      lastLine: next - 1,
    });
    n = next;
  }
  return tables;
}

/** The cells of a table found by `findTables`. */
export function readTable(doc: LineSource, range: TableRange): TableData {
  const head = doc.line(range.firstLine);
  const rows: TableCell[][] = [];
  for (let n = range.firstLine + 2; n <= range.lastLine; n++) {
    const line = doc.line(n);
    rows.push(splitCells(line.text, line.from));
  }
  return {
    from: range.from,
    to: range.to,
    header: splitCells(head.text, head.from),
    alignments: delimiterAlignments(doc.line(range.firstLine + 1).text) ?? [],
    rows,
  };
}

/** Every table of the document with its cells. */
export function detectTables(doc: LineSource): TableData[] {
  return findTables(doc).map((range) => readTable(doc, range));
}

/** The table whose source text starts at `from`, as `detectTables` reads it. */
export function tableFromSource(source: string, from: number): TableData | null {
  const lines = source.split("\n");
  const starts: number[] = [];
  let at = from;
  for (const line of lines) {
    starts.push(at);
    at += line.length + 1;
  }
  const doc: LineSource = {
    lines: lines.length,
    line: (n) => ({ from: starts[n - 1], text: lines[n - 1] }),
  };
  const range = findTables(doc)[0];
  return range ? readTable(doc, range) : null;
}

const shownText = (source: string) => source.replace(/\\\|/g, "|");

/** The text a cell shows: escaped pipes drawn as plain ones. */
export function cellDisplayText(cell: TableCell): string {
  return shownText(cell.text);
}

export function cellAt(table: TableData, at: CellPosition): TableCell | undefined {
  return at.row < 0 ? table.header[at.column] : table.rows[at.row]?.[at.column];
}

/**
 * The change that commits a cell's edited text, or null when it is unchanged. A "|" typed into
 * the cell is written as "\|" so the row keeps its columns.
 */
export function commitCell(
  table: TableData,
  at: CellPosition,
  typed: string,
): TextChange | null {
  const cell = cellAt(table, at);
  if (!cell) return null;
  const text = typed.replace(/[\r\n]+/g, " ").trim();
  if (text === cellDisplayText(cell)) return null;
  return { from: cell.from, to: cell.to, insert: ` ${escapeTableCell(text)} ` };
}

const delimiterFor: Record<Alignment, string> = {
  center: ":---:",
  right: "---:",
  left: "---",
};

function rewrite(
  header: readonly string[],
  alignments: readonly Alignment[],
  rows: readonly (readonly string[])[],
): string {
  const line = (cells: readonly string[]) => `| ${cells.join(" | ")} |`;
  return [
    line(header),
    line(alignments.map((alignment) => delimiterFor[alignment])),
    ...rows.map(line),
  ].join("\n");
}

const texts = (cells: readonly TableCell[]) => cells.map((cell) => cell.text);

/** The whole table rewritten with one empty row more; the new row's first cell takes the focus. */
export function addRow(table: TableData): { change: TextChange; focus: CellPosition } {
  const insert = rewrite(texts(table.header), table.alignments, [
    ...table.rows.map(texts),
    table.header.map(() => ""),
  ]);
  return {
    change: { from: table.from, to: table.to, insert },
    focus: { row: table.rows.length, column: 0 },
  };
}

/** The whole table rewritten with one empty, left-aligned column more; its header cell takes the focus. */
export function addColumn(table: TableData): { change: TextChange; focus: CellPosition } {
  const insert = rewrite(
    [...texts(table.header), ""],
    [...table.alignments, "left"],
    table.rows.map((row) => [...texts(row), ""]),
  );
  return {
    change: { from: table.from, to: table.to, insert },
    focus: { row: -1, column: table.header.length },
  };
}

export type CellKey = "Tab" | "Shift-Tab" | "Enter";

/** Where a key moves from a cell; null stays put (past the last row, above the header). */
export function moveFrom(
  table: TableData,
  at: CellPosition,
  key: CellKey,
): CellPosition | null {
  const columns = table.header.length;
  const lastRow = table.rows.length - 1;
  if (key === "Enter")
    return at.row < lastRow ? { row: at.row + 1, column: at.column } : null;
  if (key === "Tab") {
    if (at.column + 1 < columns) return { row: at.row, column: at.column + 1 };
    return at.row < lastRow ? { row: at.row + 1, column: 0 } : null;
  }
  if (at.column > 0) return { row: at.row, column: at.column - 1 };
  return at.row > -1 ? { row: at.row - 1, column: columns - 1 } : null;
}
