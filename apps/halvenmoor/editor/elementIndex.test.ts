import { describe, expect, it } from "vitest";
import { elementIndex } from "./elementIndex";
import { stateOf } from "./editorState.test-helpers";

const note = [
  "# Ash **gate**",
  "",
  "A *soft* `code` ~~old~~ [site](https://x.test ) and [[Kela|the warden]] [[Tower]].",
  "",
  "- item one",
  "- [x] done task",
  "1. first",
  "> quoted line",
  "",
  "---",
  "",
  "```js",
  "let a = 1;",
  "```",
  "",
  "| Name | Role |",
  "| --- | :---: |",
  "| Kela | warden |",
  "",
  '![The gate](img/gate.png "width=60 align=left") note[^1]',
  '<!-- orvanel:variant id="winter" -->',
  '<span data-font="Georgia">Old hand</span>',
].join("\n");

describe("the Markdown element index", () => {
  const state = stateOf(note);
  const index = elementIndex(state);
  const find = (kind: string, text?: string) =>
    index.elements.find(
      (element) =>
        element.kind === kind &&
        (text === undefined || element.text.includes(text)),
    );
  const slices = (
    kind: string,
    text: string | undefined,
    key: "visibleRanges" | "syntaxRanges",
  ) => find(kind, text)?.[key].map((range) => note.slice(range.from, range.to));

  it("finds every kind once", () => {
    const kinds = new Set(index.elements.map((element) => element.kind));
    expect([...kinds].sort()).toEqual(
      [
        "heading",
        "bold",
        "italic",
        "inline-code",
        "strikethrough",
        "link",
        "list",
        "task",
        "quote",
        "divider",
        "fenced-code",
        "table",
        "wikilink",
        "image",
        "footnote",
        "variant",
        "font-span",
      ].sort(),
    );
    expect(new Set(index.elements.map((element) => element.id)).size).toBe(
      index.elements.length,
    );
    expect(elementIndex(state)).toBe(index);
  });

  it.each([
    ["heading", "# Ash", ["Ash **gate**"], ["# "], "Ash **gate**"],
    ["bold", "**gate**", ["gate"], ["**", "**"], "gate"],
    ["link", "[site]", ["site"], ["[", "](https://x.test )"], "site"],
    ["wikilink", "[[Kela", ["the warden"], ["[[Kela|", "]]"], "the warden"],
    ["wikilink", "[[Tower", ["Tower"], ["[[", "]]"], "Tower"],
    ["task", "done", ["done task"], ["- [x] "], "done task"],
    ["list", "1. first", ["first"], ["1. "], "first"],
    ["quote", "quoted", ["quoted line"], ["> "], "quoted line"],
    ["fenced-code", "let", ["let a = 1;"], ["```js\n", "```"], "let a = 1;"],
    [
      "image",
      "gate.png",
      ["The gate"],
      ["![", '](img/gate.png "width=60 align=left")'],
      "The gate",
    ],
    ["footnote", "[^1]", ["1"], ["[^", "]"], "1"],
    [
      "font-span",
      "Old",
      ["Old hand"],
      ['<span data-font="Georgia">', "</span>"],
      "Old hand",
    ],
  ])(
    "%s %j: visible, markup and plain text",
    (kind, text, visible, syntax, plain) => {
      expect(slices(kind, text, "visibleRanges")).toEqual(visible);
      expect(slices(kind, text, "syntaxRanges")).toEqual(syntax);
      expect(find(kind, text)?.plainText).toBe(plain);
    },
  );

  it("reads the kind-specific fields", () => {
    expect(find("heading")?.level).toBe(1);
    expect(find("link")?.url).toBe("https://x.test");
    expect(find("task")?.checked).toBe(true);
    expect(find("wikilink", "Kela")).toMatchObject({
      target: "Kela",
      alias: "the warden",
      label: "the warden",
    });
    expect(find("image")).toMatchObject({
      target: "img/gate.png",
      imagePresentation: { width: 60, align: "left" },
    });
    expect(find("table")?.plainText).toBe("Name\tRole\nKela\twarden");
    expect(find("variant")).toMatchObject({
      label: "winter variant",
      visibleRanges: [],
      plainText: "",
    });
    expect(find("divider")).toMatchObject({
      label: "Divider",
      visibleRanges: [],
    });
  });

  it("nests elements and answers position queries smallest first", () => {
    const heading = find("heading")!;
    const bold = find("bold")!;
    expect(bold.parentId).toBe(heading.id);
    expect(heading.childIds).toContain(bold.id);
    const inBold = note.indexOf("gate");
    expect(index.at(inBold)?.kind).toBe("bold");
    expect(index.containing(inBold).map((element) => element.kind)).toEqual([
      "bold",
      "heading",
    ]);
    expect(index.parentsOf(bold).map((element) => element.kind)).toEqual([
      "heading",
    ]);
    // No link element for the image's own brackets.
    expect(
      index.elements.filter((element) => element.kind === "link"),
    ).toHaveLength(1);
    expect(index.containing(0, note.length).length).toBe(index.elements.length);
  });
});
