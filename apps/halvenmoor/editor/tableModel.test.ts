import { Text } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import {
  addColumn,
  addRow,
  commitCell,
  detectTables,
  findTables,
  moveFrom,
  tableFromSource,
  type TableData,
} from "./tableModel";

const docOf = (text: string) => Text.of(text.split("\n"));
const only = (text: string): TableData => {
  const tables = detectTables(docOf(text));
  expect(tables).toHaveLength(1);
  return tables[0];
};
const applyChange = (
  text: string,
  change: { from: number; to: number; insert: string } | null,
) =>
  change
    ? text.slice(0, change.from) + change.insert + text.slice(change.to)
    : "(unchanged)";

describe("table detection", () => {
  it("reads header, alignments, rows and cell ranges, stopping at a row of another width", () => {
    const text = "intro\n| a | b \\| c | d |\n|:---:|---:|---|\n| 1 | 2 | 3 |\n| x | y |\nafter";
    const table = only(text);
    expect(table.header.map((cell) => cell.text)).toEqual(["a", "b \\| c", "d"]);
    expect(table.alignments).toEqual(["center", "right", "left"]);
    expect(table.rows.map((row) => row.map((cell) => cell.text))).toEqual([["1", "2", "3"]]);
    expect(text.slice(table.from, table.to)).toBe("| a | b \\| c | d |\n|:---:|---:|---|\n| 1 | 2 | 3 |");
    const cell = table.rows[0][1];
    expect(text.slice(cell.from, cell.to)).toBe(" 2 ");
  });

  it.each([
    ["a header without a delimiter row", "| a | b |\n| x | y |"],
    ["a delimiter of another width", "| a | b |\n| --- |"],
    ["dashes shorter than three", "| a | b |\n| -- | -- |"],
    ["a lone delimiter row", "| --- | --- |\n| --- | --- |"],
  ])("finds no table in %s", (_name, text) => {
    expect(detectTables(docOf(text))).toEqual([]);
  });

  it("accepts rows without outer pipes and finds two tables in one note", () => {
    const text = "a | b\n--- | ---\n1 | 2\n\n| c | d |\n| --- | --- |";
    const tables = detectTables(docOf(text));
    expect(tables.map((t) => t.header.map((c) => c.text))).toEqual([["a", "b"], ["c", "d"]]);
    expect(tables[0].rows).toHaveLength(1);
    expect(tables[1].rows).toHaveLength(0);
  });

  // The widgets find tables by the line scan alone (cells counted, not built) and read a table's
  // cells from its own text when it is drawn: both must match the full reading.
  it.each([
    [
      "escaped pipes and a row of another width",
      "intro\n| a | b \\| c | d |\n|:---:|---:|---|\n| 1 | 2 | 3 |\n| x | y |\nafter",
      ["| a | b \\| c | d |\n|:---:|---:|---|\n| 1 | 2 | 3 |"],
    ],
    [
      "blank outer cells and text outside the pipes",
      "x | a | b\n--- | --- | ---\n| 1 | 2 | 3 |\n 1 | 2 | 3 \n",
      ["x | a | b\n--- | --- | ---\n| 1 | 2 | 3 |\n 1 | 2 | 3 "],
    ],
    [
      "a row of short dashes, then a delimiter row that ends the table",
      "| a | b |\n| --- | --- |\n| - | -- |\n| --- | --- |\n| c | d |\n| --- | --- |",
      ["| a | b |\n| --- | --- |\n| - | -- |", "| c | d |\n| --- | --- |"],
    ],
    [
      "a wikilink alias line before a table",
      "- [[Harbor|the harbor]]\n| a | b |\n| --- | --- |\n| 1 | 2 |",
      ["| a | b |\n| --- | --- |\n| 1 | 2 |"],
    ],
  ])("finds the tables by the line scan and reads each from its text: %s", (_name, text, expected) => {
    const doc = docOf(text);
    const found = findTables(doc);
    expect(found.map((range) => text.slice(range.from, range.to))).toEqual(expected);
    const tables = detectTables(doc);
    for (const table of tables) {
      for (const row of table.rows) expect(row).toHaveLength(table.header.length);
      expect(tableFromSource(text.slice(table.from, table.to), table.from)).toEqual(table);
    }
  });
});

describe("table edits", () => {
  const text = "| a | b |\n| --- | ---: |\n| 1 | 2 |";
  const table = only(text);

  it.each([
    ["a typed pipe is escaped", { row: 0, column: 0 }, "x|y", "| a | b |\n| --- | ---: |\n| x\\|y | 2 |"],
    ["line breaks become blanks", { row: -1, column: 1 }, "two\nwords ", "| a | two words |\n| --- | ---: |\n| 1 | 2 |"],
    ["an unchanged cell writes nothing", { row: 0, column: 1 }, " 2 ", "(unchanged)"],
  ])("%s", (_name, at, typed, expected) => {
    expect(applyChange(text, commitCell(table, at, typed))).toBe(expected);
  });

  it("shows an escaped pipe plainly and keeps it escaped when the cell is left as it was", () => {
    const escaped = "| a\\|b | c |\n| --- | --- |";
    expect(commitCell(only(escaped), { row: -1, column: 0 }, "a|b")).toBeNull();
  });

  it("adds a row and a left-aligned column, keeping the other columns' alignment", () => {
    const row = addRow(table);
    expect(applyChange(text, row.change)).toBe("| a | b |\n| --- | ---: |\n| 1 | 2 |\n|  |  |");
    expect(row.focus).toEqual({ row: 1, column: 0 });
    const column = addColumn(table);
    expect(applyChange(text, column.change)).toBe("| a | b |  |\n| --- | ---: | --- |\n| 1 | 2 |  |");
    expect(column.focus).toEqual({ row: -1, column: 2 });
  });

  it.each([
    ["Tab", { row: -1, column: 0 }, { row: -1, column: 1 }],
    ["Tab", { row: -1, column: 1 }, { row: 0, column: 0 }],
    ["Tab", { row: 0, column: 1 }, null],
    ["Shift-Tab", { row: 0, column: 0 }, { row: -1, column: 1 }],
    ["Shift-Tab", { row: -1, column: 0 }, null],
    ["Enter", { row: -1, column: 1 }, { row: 0, column: 1 }],
    ["Enter", { row: 0, column: 0 }, null],
  ] as const)("%s from %j goes to %j", (key, at, expected) => {
    expect(moveFrom(table, at, key)).toEqual(expected);
  });
});
