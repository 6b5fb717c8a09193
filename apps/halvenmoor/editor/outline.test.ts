import { describe, expect, it } from "vitest";
import { keepOutline, buildOutline, currentOutlineHeading, headingSlug, type OutlineEntry } from "./outline";

describe("outline", () => {
  const text = "# Ash Reach\nintro\n## The Gate!\n### Keepers\n## Roads_and  paths\n#NoBlank\n# Appendix";
  const outline = buildOutline(text);

  it("nests entries under the nearest smaller level and slugs their text", () => {
    const shape = (entries: readonly OutlineEntry[]): unknown =>
      entries.map((entry) => [entry.id, entry.line, shape(entry.children)]);
    expect(shape(outline)).toEqual([
      ["ash-reach", 0, [["the-gate", 2, [["keepers", 3, []]]], ["roads-and-paths", 4, []]]],
      ["appendix", 6, []],
    ]);
  });

  it.each([
    [0, "ash-reach"],
    [1, "ash-reach"],
    [3, "keepers"],
    [5, "roads-and-paths"],
    [9, "appendix"],
  ])("line %i is under %s", (line, id) => {
    expect(currentOutlineHeading(outline, line)?.id).toBe(id);
  });

  it("has no current heading before the first", () => {
    expect(currentOutlineHeading(buildOutline("text\n# Later"), 0)).toBeNull();
    expect(headingSlug("  --Ünïcode & co--  ")).toBe("ncode-co");
  });

  describe("kept across an edit", () => {
    const note = "# Ash\ntext\n## Gate\nmore\n## Tide\n";
    const cases: [string, string, boolean][] = [
      ["a paragraph typed into", note.replace("more", "more words"), true],
      ["a heading renamed", note.replace("Tide", "Tides"), false],
      ["a nested heading moved down a line", note.replace("text\n", "text\n\n"), false],
      ["a heading's level changed", note.replace("## Gate", "### Gate"), false],
      ["a heading added", note + "# End\n", false],
    ];
    it.each(cases)("%s", (_name, edited, kept) => {
      const previous = buildOutline(note);
      const next = keepOutline(previous, buildOutline(edited));
      expect(next === previous).toBe(kept);
      expect(next).toEqual(buildOutline(edited));
    });
  });
});
