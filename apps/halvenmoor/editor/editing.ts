// Formatting and insertion operations on an editor state: each returns the transaction to dispatch,
// or null when it does not apply. Commands, toolbars, the keymap and the slash menu share them.
import { syntaxTree } from "@codemirror/language";
import {
  EditorSelection,
  type EditorState,
  type TransactionSpec,
} from "@codemirror/state";
import type { SyntaxNode } from "@lezer/common";
import { splitTableRow } from "./elementIndex";

export type InlineFormat = "bold" | "italic" | "code" | "strike";
export type ListKind = "bullet" | "ordered" | "task";

const formats: Record<
  InlineFormat,
  { node: string; mark: string; delimiter: string }
> = {
  bold: { node: "StrongEmphasis", mark: "EmphasisMark", delimiter: "**" },
  italic: { node: "Emphasis", mark: "EmphasisMark", delimiter: "*" },
  code: { node: "InlineCode", mark: "CodeMark", delimiter: "`" },
  strike: { node: "Strikethrough", mark: "StrikethroughMark", delimiter: "~~" },
};

function enclosing(
  state: EditorState,
  from: number,
  to: number,
  name: string,
): SyntaxNode | null {
  const tree = syntaxTree(state);
  for (const side of [-1, 1] as const) {
    for (
      let node: SyntaxNode | null = tree.resolveInner(from, side);
      node;
      node = node.parent
    )
      if (node.name === name && node.from <= from && node.to >= to) return node;
  }
  return null;
}

export function toggleInlineFormat(
  state: EditorState,
  format: InlineFormat,
): TransactionSpec {
  const { node: nodeName, mark, delimiter } = formats[format];
  const range = state.selection.main;
  const node = enclosing(state, range.from, range.to, nodeName);
  if (node) {
    const marks: SyntaxNode[] = [];
    for (let child = node.firstChild; child; child = child.nextSibling)
      if (child.name === mark) marks.push(child);
    if (marks.length >= 2)
      return {
        changes: marks.map((m) => ({ from: m.from, to: m.to })),
        userEvent: "format",
        scrollIntoView: true,
      };
  }
  const doc = state.doc;
  const size = delimiter.length;
  if (range.empty) {
    const pos = range.from;
    if (
      doc.sliceString(pos - size, pos) === delimiter &&
      doc.sliceString(pos, pos + size) === delimiter
    )
      return {
        changes: { from: pos - size, to: pos + size },
        selection: EditorSelection.cursor(pos - size),
        userEvent: "format",
      };
    return {
      changes: { from: pos, insert: delimiter + delimiter },
      selection: EditorSelection.cursor(pos + size),
      userEvent: "format",
    };
  }
  let from = range.from;
  let to = range.to;
  const text = doc.sliceString(from, to);
  const lead = text.length - text.trimStart().length;
  const trail = text.length - text.trimEnd().length;
  if (lead + trail < text.length) {
    from += lead;
    to -= trail;
  }
  return {
    changes: [
      { from, insert: delimiter },
      { from: to, insert: delimiter },
    ],
    selection: EditorSelection.range(from + size, to + size),
    userEvent: "format",
  };
}

const headingPattern = /^(#{1,6}) /;
const taskPattern = /^(\s*)- \[[ xX]\] /;
const orderedPattern = /^(\s*)\d+[.)] /;
const bulletPattern = /^(\s*)[-*] (?!\[)/;
const quotePattern = /^(\s*)> ?/;

export function listKindOf(line: string): ListKind | null {
  if (taskPattern.test(line)) return "task";
  if (orderedPattern.test(line)) return "ordered";
  if (bulletPattern.test(line)) return "bullet";
  return null;
}

function stripLine(line: string): { indent: string; text: string } {
  const withoutHeading = line.replace(headingPattern, "");
  for (const pattern of [taskPattern, orderedPattern, bulletPattern]) {
    const match = pattern.exec(withoutHeading);
    if (match)
      return { indent: match[1], text: withoutHeading.slice(match[0].length) };
  }
  const indent = /^\s*/.exec(withoutHeading)?.[0] ?? "";
  return { indent, text: withoutHeading.slice(indent.length) };
}

function replaceLines(
  state: EditorState,
  rewrite: (line: string, index: number) => string,
): TransactionSpec {
  const range = state.selection.main;
  const first = state.doc.lineAt(range.from);
  const last = state.doc.lineAt(range.to);
  const lines: string[] = [];
  for (let n = first.number; n <= last.number; n++)
    lines.push(state.doc.line(n).text);
  const insert = lines.map(rewrite).join("\n");
  return {
    changes: { from: first.from, to: last.to, insert },
    selection: EditorSelection.range(first.from, first.from + insert.length),
    userEvent: "input",
  };
}

export function applyHeading(
  state: EditorState,
  level: number,
): TransactionSpec {
  return replaceLines(state, (line) => {
    const current = headingPattern.exec(line);
    const stripped = stripLine(line);
    if (current && current[1].length === level)
      return line.slice(current[0].length);
    const text = (stripped.indent + stripped.text).trim();
    return `${"#".repeat(level)} ${text || `Heading ${level}`}`;
  });
}

export function applyList(state: EditorState, kind: ListKind): TransactionSpec {
  return replaceLines(state, (line, index) => {
    const stripped = stripLine(line);
    if (listKindOf(line) === kind) return stripped.indent + stripped.text;
    const marker =
      kind === "ordered" ? `${index + 1}. ` : kind === "task" ? "- [ ] " : "- ";
    return (
      stripped.indent + marker + (stripped.text.trimStart() || "List item")
    );
  });
}

export function toggleBlockquote(state: EditorState): TransactionSpec {
  const range = state.selection.main;
  const first = state.doc.lineAt(range.from).number;
  const last = state.doc.lineAt(range.to).number;
  let allQuoted = true;
  for (let n = first; n <= last; n++)
    if (!/^\s*>/.test(state.doc.line(n).text)) allQuoted = false;
  return replaceLines(state, (line) =>
    allQuoted
      ? line.replace(quotePattern, "$1")
      : /^\s*>/.test(line)
        ? line
        : `> ${line}`,
  );
}

/** The editor's Enter: leaves an empty list or quote item, continues a list or quote, else null. */
export function continueOnEnter(state: EditorState): TransactionSpec | null {
  const range = state.selection.main;
  const line = state.doc.lineAt(range.from);
  const insertAt = (insert: string): TransactionSpec => ({
    changes: { from: range.from, insert },
    selection: EditorSelection.cursor(range.from + insert.length),
    scrollIntoView: true,
    userEvent: "input",
  });
  if (/^\s*(?:- \[[ xX]\]|\d+[.)]|[-*>])\s*$/.test(line.text)) {
    // A blank line ends the list or quote: without it the next paragraph would join the last item.
    const previous =
      line.number > 1 ? state.doc.line(line.number - 1).text : "";
    const gap = previous.trim() === "" ? "" : "\n";
    return {
      changes: { from: line.from, to: line.to, insert: gap },
      selection: EditorSelection.cursor(line.from + gap.length),
      userEvent: "input",
    };
  }
  const quote = /^(\s*)>/.exec(line.text);
  if (quote) return insertAt(`\n${quote[1]}> `);
  const list = /^(\s*)(- \[[ x]\]|[-*]|\d+\.) /.exec(line.text);
  if (list) {
    const before = line.text.slice(0, range.from - line.from);
    if (
      before.length > list[0].length &&
      before.slice(list[0].length).trim() !== ""
    ) {
      const marker = list[2].startsWith("- [")
        ? "- [ ] "
        : /^\d+\.$/.test(list[2])
          ? `${Number.parseInt(list[2], 10) + 1}. `
          : `${list[2]} `;
      return insertAt(`\n${list[1]}${marker}`);
    }
  }
  return null;
}

export function insertAtSelection(
  state: EditorState,
  insert: string,
): TransactionSpec {
  const range = state.selection.main;
  return {
    changes: { from: range.from, to: range.to, insert },
    selection: EditorSelection.cursor(range.from + insert.length),
    userEvent: "input",
  };
}

export function wrapCodeBlock(state: EditorState): TransactionSpec {
  const range = state.selection.main;
  const inner = range.empty ? "code" : state.sliceDoc(range.from, range.to);
  const start = range.from + 4;
  return {
    changes: {
      from: range.from,
      to: range.to,
      insert: "```\n" + inner + "\n```",
    },
    selection: EditorSelection.range(start, start + inner.length),
    userEvent: "input",
  };
}

export function insertWikilink(state: EditorState): TransactionSpec {
  const range = state.selection.main;
  const text = range.empty ? "Page Name" : state.sliceDoc(range.from, range.to);
  const alias = text === "Page Name" ? "Alias" : text;
  const aliasFrom = range.from + 2 + text.length + 1;
  return {
    changes: { from: range.from, to: range.to, insert: `[[${text}|${alias}]]` },
    selection: EditorSelection.range(aliasFrom, aliasFrom + alias.length),
    userEvent: "input",
  };
}

export function insertMarkdownLink(
  state: EditorState,
  url: string,
): TransactionSpec | null {
  const target = url.trim();
  if (target === "") return null;
  const range = state.selection.main;
  const text = range.empty ? "link text" : state.sliceDoc(range.from, range.to);
  return {
    changes: { from: range.from, to: range.to, insert: `[${text}](${target})` },
    selection: EditorSelection.range(
      range.from + 1,
      range.from + 1 + text.length,
    ),
    userEvent: "input",
  };
}

export function nextFootnoteNumber(text: string): number {
  let largest = 0;
  for (const match of text.matchAll(/\[\^(\d+)\]/g))
    largest = Math.max(largest, Number(match[1]));
  return largest + 1;
}

export function insertFootnote(state: EditorState): TransactionSpec {
  const range = state.selection.main;
  const n = nextFootnoteNumber(state.doc.toString());
  const reference = `[^${n}]`;
  const definition = `\n\n[^${n}]: `;
  const end =
    state.doc.length -
    (range.to - range.from) +
    reference.length +
    definition.length;
  return {
    changes: [
      { from: range.from, to: range.to, insert: reference },
      { from: state.doc.length, insert: definition },
    ],
    selection: EditorSelection.cursor(end),
    userEvent: "input",
  };
}

/** A cell's text as written in a table row: a "|" is escaped so the row keeps its columns. */
export function escapeTableCell(text: string): string {
  return text.replace(/\r?\n/g, " ").replace(/(?<!\\)\|/g, "\\|");
}

export function tableSnippet(selection: string): {
  text: string;
  selectFrom: number;
  selectTo: number;
} {
  let rows = selection
    .split(/\r?\n/)
    .filter((line) => line.trim() !== "")
    .map((line) => {
      const trimmed = line.trim();
      return trimmed.includes("\t")
        ? trimmed
            .replace(/^\|/, "")
            .replace(/\|$/, "")
            .split("\t")
            .map((cell) => cell.trim())
        : splitTableRow(trimmed).map((cell) => cell.trim());
    })
    .filter((cells) => !(cells.length === 1 && cells[0] === ""));
  if (rows.length === 0)
    rows = [
      ["Column 1", "Column 2", "Column 3"],
      ["Value", "Value", "Value"],
      ["Value", "Value", "Value"],
    ];
  const columns = Math.max(1, ...rows.map((row) => row.length));
  const full = rows.map((row) =>
    Array.from({ length: columns }, (_, i) =>
      row[i] === undefined ? "Value" : escapeTableCell(row[i]),
    ),
  );
  const line = (cells: string[]) => `| ${cells.join(" | ")} |`;
  const text =
    "\n\n" +
    [
      line(full[0]),
      line(Array(columns).fill(":---:")),
      ...full.slice(1).map(line),
    ].join("\n") +
    "\n\n";
  return { text, selectFrom: 4, selectTo: 4 + full[0][0].length };
}

export function insertTable(state: EditorState): TransactionSpec {
  const range = state.selection.main;
  const snippet = tableSnippet(state.sliceDoc(range.from, range.to));
  return {
    changes: { from: range.from, to: range.to, insert: snippet.text },
    selection: EditorSelection.range(
      range.from + snippet.selectFrom,
      range.from + snippet.selectTo,
    ),
    userEvent: "input",
  };
}

/** Wraps the selection in a font span; the family is an attribute value, quotes escaped. */
export function insertFontSpan(
  state: EditorState,
  family: string,
): TransactionSpec {
  const range = state.selection.main;
  const text = range.empty ? "text" : state.sliceDoc(range.from, range.to);
  const safe = family
    .replace(/&/g, "&amp;")
    .replace(/"/g, "&quot;")
    .replace(/[<>\n]/g, "");
  const open = `<span data-font="${safe}" style="font-family: ${safe}">`;
  return {
    changes: {
      from: range.from,
      to: range.to,
      insert: `${open}${text}</span>`,
    },
    selection: EditorSelection.range(
      range.from + open.length,
      range.from + open.length + text.length,
    ),
    userEvent: "input",
  };
}

/** Typing "|" inside a table row (between its outer pipes) writes "\|" so the columns stay. */
export function escapedTableInput(
  state: EditorState,
  from: number,
  to: number,
  text: string,
): TransactionSpec | null {
  if (text !== "|") return null;
  const line = state.doc.lineAt(from);
  if (to > line.to) return null;
  const before = line.text.slice(0, from - line.from);
  const after = line.text.slice(to - line.from);
  if (
    !/^\s*\|/.test(line.text) ||
    !before.includes("|") ||
    !after.includes("|")
  )
    return null;
  let node: SyntaxNode | null = syntaxTree(state).resolveInner(from, -1);
  while (node && node.name !== "Table") node = node.parent;
  if (!node) return null;
  return {
    changes: { from, to, insert: "\\|" },
    selection: EditorSelection.cursor(from + 2),
    userEvent: "input.type",
  };
}
