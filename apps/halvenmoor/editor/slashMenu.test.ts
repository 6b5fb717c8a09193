import { describe, expect, it } from "vitest";
import { applied, marked } from "./editorState.test-helpers";
import { applySlashItem, matchSlashItems, slashQueryAt, type SlashItemId } from "./slashMenu";

describe("when the slash menu opens", () => {
  it.each([
    ["/hea‸", "hea"],
    ["some text /ta‸", "ta"],
    ["/‸", ""],
    ["a/b‸", null],
    ["`code /x‸`", null],
    ["```\n/x‸", null],
    ["> /quote‸", null],
    ["    /indented‸", null],
  ])("%j gives %j", (text, query) => {
    expect(slashQueryAt(marked(text))?.query ?? null).toBe(query);
  });

  it("offers the six headings for 'hea' and no table while table tools are off", () => {
    expect(matchSlashItems("hea", true).map((item) => item.id)).toEqual([
      "heading1", "heading2", "heading3", "heading4", "heading5", "heading6",
    ]);
    expect(matchSlashItems("tab", false)).toEqual([]);
    expect(matchSlashItems("tab", true).map((item) => item.id)).toEqual(["table"]);
    expect(matchSlashItems("", true)).toHaveLength(8);
  });
});

describe("applying a slash item", () => {
  it.each<[string, SlashItemId, string]>([
    ["/hea‸", "heading2", "## Heading 2‸"],
    ["- Ash /h1‸ gate", "heading1", "# Ash  gate‸"],
    ["## Old /bul‸", "bullet", "- Old‸"],
    ["/ord‸", "ordered", "1. List item‸"],
    ["/to‸", "task", "- [ ] Task‸"],
    ["/q‸", "quote", "> Quote‸"],
    ["words /text‸", "text", "words‸"],
    ["/co‸", "code", "```\ncode\n```‸"],
    ["/div‸", "divider", "---‸"],
    ["Kela /wiki‸", "wikilink", "[[Kela|«Kela»]]"],
    ["/wiki‸", "wikilink", "[[Page Name|«Alias»]]"],
    ["[^1] /foot‸", "footnote", "[^2]‸"],
  ])("%j with %s gives %j", (text, id, expected) => {
    const state = marked(text);
    const menu = slashQueryAt(state);
    expect(menu).not.toBeNull();
    expect(applied(state, applySlashItem(state, menu!, id))).toBe(expected);
  });

  it("writes a link with the answered URL, and nothing when the ask is cancelled", () => {
    const state = marked("the gate /link‸");
    const menu = slashQueryAt(state)!;
    expect(applied(state, applySlashItem(state, menu, "link", { url: " https://a.example " }))).toBe(
      "[the gate](https://a.example)‸",
    );
    expect(applySlashItem(state, menu, "link", { url: "" })).toBeNull();
    expect(applySlashItem(state, menu, "image", { imageMarkdown: null })).toBeNull();
  });

  it("replaces the line with the table snippet", () => {
    const state = marked("/tab‸");
    const next = applied(state, applySlashItem(state, slashQueryAt(state)!, "table"));
    expect(next).toMatch(/^\n\n\| Column 1 \| Column 2 \| Column 3 \|\n\| :---: \| :---: \| :---: \|\n/);
    expect(next.endsWith("\n\n‸")).toBe(true);
  });
});
