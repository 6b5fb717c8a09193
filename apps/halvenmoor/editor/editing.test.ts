import { describe, expect, it } from "vitest";
import {
  applyHeading,
  applyList,
  continueOnEnter,
  escapedTableInput,
  insertFootnote,
  tableSnippet,
  toggleBlockquote,
  toggleInlineFormat,
  wrapCodeBlock,
  insertWikilink,
} from "./editing";
import { applied, marked, stateOf } from "./editorState.test-helpers";
import { deleteElementMarkup } from "./processedAids";

describe("Enter", () => {
  it.each([
    ["- [ ] buy ash‸", "- [ ] buy ash\n- [ ] ‸"],
    ["- [x] done‸", "- [x] done\n- [ ] ‸"],
    ["7. seventh‸", "7. seventh\n8. ‸"],
    ["* star‸", "* star\n* ‸"],
    ["  - nested‸", "  - nested\n  - ‸"],
    ["> quoted‸", "> quoted\n> ‸"],
    ["- ‸", "‸"],
    ["3. ‸", "‸"],
    ["- [ ]  ‸", "‸"],
    [">‸", "‸"],
    // Leaving after an item leaves a blank line, so the next paragraph stands apart from the list.
    ["- ash\n- ‸", "- ash\n\n‸"],
    ["1. one\n2. ‸", "1. one\n\n‸"],
    ["- [ ] task\n- [ ] ‸", "- [ ] task\n\n‸"],
    ["> quoted\n> ‸", "> quoted\n\n‸"],
    ["  - nested\n  - ‸", "  - nested\n\n‸"],
    ["- ash\n- ‸\n- oak", "- ash\n\n‸\n- oak"],
    ["Intro\n\n- ‸", "Intro\n\n‸"],
    ["- ‸item", "(none)"],
    ["plain‸", "(none)"],
  ])("%j gives %j", (before, after) => {
    const state = marked(before);
    expect(applied(state, continueOnEnter(state))).toBe(after);
  });
});

describe("line operations", () => {
  it.each([
    ["## Title‸", 2, "«Title»"],
    ["- item‸", 2, "«## item»"],
    ["‸", 2, "«## Heading 2»"],
    ["### Deep‸", 1, "«# Deep»"],
  ])("heading on %j level %d", (before, level, after) => {
    const state = marked(before);
    expect(applied(state, applyHeading(state, level))).toBe(after);
  });

  it.each([
    ["«plain\n- bullet\n1. ordered»", "bullet", "«- plain\nbullet\n- ordered»"],
    ["«one\ntwo»", "ordered", "«1. one\n2. two»"],
    ["«  - [ ] task»", "task", "«  task»"],
    ["«»", "task", "«- [ ] List item»"],
  ] as const)("list on %j as %s", (before, kind, after) => {
    const state = marked(before);
    expect(applied(state, applyList(state, kind))).toBe(after);
  });

  it.each([
    ["«a\nb»", "«> a\n> b»"],
    ["«> a\n  > b»", "«a\n  b»"],
    ["«> a\nb»", "«> a\n> b»"],
  ])("blockquote on %j", (before, after) => {
    const state = marked(before);
    expect(applied(state, toggleBlockquote(state))).toBe(after);
  });
});

describe("inline format toggles", () => {
  it.each([
    ["say «word» now", "bold", "say **«word»** now"],
    ["say « word » now", "italic", "say  *«word»*  now"],
    ["say **wo‸rd** now", "bold", "say wo‸rd now"],
    ["say *wo‸rd* now", "italic", "say wo‸rd now"],
    ["a `co‸de` b", "code", "a co‸de b"],
    ["a ~~«gone»~~ b", "strike", "a «gone» b"],
    ["x ‸ y", "bold", "x **‸** y"],
    ["x **‸** y", "bold", "x ‸ y"],
  ] as const)("%j %s", (before, format, after) => {
    const state = marked(before);
    expect(applied(state, toggleInlineFormat(state, format))).toBe(after);
  });
});

describe("insertions", () => {
  it("numbers a footnote after the largest one and ends at the new definition", () => {
    const state = marked("See[^1] and[^note]‸ here.");
    expect(applied(state, insertFootnote(state))).toBe(
      "See[^1] and[^note][^2] here.\n\n[^2]: ‸",
    );
  });

  it("wraps a code block and selects its text; wikilinks select the alias", () => {
    const state = marked("«let x»");
    expect(applied(state, wrapCodeBlock(state))).toBe("```\n«let x»\n```");
    const empty = marked("‸");
    expect(applied(empty, insertWikilink(empty))).toBe("[[Page Name|«Alias»]]");
  });

  it.each([
    ["Name\tRole", "\n\n| Name | Role |\n| :---: | :---: |\n\n", "Name"],
    [
      "",
      "\n\n| Column 1 | Column 2 | Column 3 |\n| :---: | :---: | :---: |\n| Value | Value | Value |\n| Value | Value | Value |\n\n",
      "Column 1",
    ],
    [
      "| a | b |\n| c |",
      "\n\n| a | b |\n| :---: | :---: |\n| c | Value |\n\n",
      "a",
    ],
    ["x\ty|z", "\n\n| x | y\\|z |\n| :---: | :---: |\n\n", "x"],
  ])("table snippet of %j", (selection, text, firstCell) => {
    const snippet = tableSnippet(selection);
    expect(snippet.text).toBe(text);
    expect(text.slice(snippet.selectFrom, snippet.selectTo)).toBe(firstCell);
  });

  it("escapes a '|' typed inside a table cell and leaves other pipes alone", () => {
    const table = "| a | b |\n| --- | --- |\n| one | two |\n\ntext";
    const state = stateOf(table);
    const inCell = table.indexOf("one") + 2;
    expect(escapedTableInput(state, inCell, inCell, "|")?.changes).toEqual({
      from: inCell,
      to: inCell,
      insert: "\\|",
    });
    expect(
      escapedTableInput(state, table.length, table.length, "|"),
    ).toBeNull();
    expect(escapedTableInput(state, inCell, inCell, "x")).toBeNull();
  });
});

describe("processed-mode element deletion", () => {
  it.each([
    ["a **bold**‸ b", "backward", "a bold‸ b"],
    ["a ‸**bold** b", "forward", "a ‸bold b"],
    ["- ‸item", "backward", "‸item"],
    ["plain‸", "backward", "(none)"],
  ] as const)("%j %s", (before, direction, after) => {
    const state = marked(before);
    expect(applied(state, deleteElementMarkup(state, direction))).toBe(after);
  });
});
