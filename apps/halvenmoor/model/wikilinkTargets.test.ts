import { describe, expect, it } from "vitest";
import { wikilinkResolver } from "../editor/useNoteEditing";
import { buildFlowMap } from "../flowMap/flowMapModel";
import { outgoingLinks } from "../panels/linkLists";
import { snapshotFromFiles } from "./fixtures/snapshotBuilder";
import { defaultGraphSettings } from "./notesSettings";
import { buildVaultIndex } from "./vaultIndex";
import { wikilinkTargets } from "./wikilinkTargets";

const note = (front: string, body = "") => `---\n${front}\n---\n${body}`;

// Two notes share the alias "Mira", and their names sort the other way round from their paths; two
// plain note files share the name "loose".
const index = buildVaultIndex(
  snapshotFromFiles({
    files: {
      "A/one.md": note("id: one\nname: Zora\ntype: character\naliases: [Mira]"),
      "B/two.md": note("id: two\nname: Anna\ntype: character\naliases: [Mira]"),
      "C/linker.md": note(
        "id: linker\nname: Linker\ntype: note",
        "[[Mira]] [[loose]] [[Drafts/loose]] [[b/two.md]] [[Nowhere]]",
      ),
      "Drafts/loose.md": "No front matter.",
      "Old/loose.md": "No front matter either.",
    },
  }),
);

describe("one wikilink rule for the workspace", () => {
  const cases: [string, string | undefined][] = [
    ["Mira", "B/two.md"],
    ["  zora ", "A/one.md"],
    ["two", "B/two.md"],
    ["loose", "Old/loose.md"],
    ["Drafts/loose", "Drafts/loose.md"],
    ["b/two.md", "B/two.md"],
    ["Nowhere", undefined],
    ["", undefined],
  ];

  it.each(cases)("%j opens %j", (target, path) => {
    expect(wikilinkTargets(index)(target)).toBe(path);
  });

  it("gives a shared key the note the index's own backlinks give it", () => {
    const byName = (name: string) =>
      index.entities.find((entity) => entity.name === name)!;
    expect(byName("Anna").backlinks).toEqual(["linker"]);
    expect(byName("Zora").backlinks).toEqual([]);
  });

  it("the editor, the link panels and the Flow Map open the same note for every target", () => {
    const editor = wikilinkResolver(index);
    const flow = buildFlowMap(
      index,
      { ...defaultGraphSettings, existingFilesOnly: true },
      null,
    );
    const fromLinker = new Set(
      flow.links
        .filter((link) => link.source === "C/linker.md")
        .map((link) => link.target),
    );
    for (const [target, path] of cases) {
      const inEditor = editor(target);
      expect(
        inEditor.status === "resolved" ? inEditor.targetPath : undefined,
      ).toBe(path);
    }
    const linker = index.entities.find((entity) => entity.id === "linker");
    expect(
      outgoingLinks(linker, index).map((link) => [link.target, link.path]),
    ).toEqual([
      ["Mira", "B/two.md"],
      ["loose", "Old/loose.md"],
      ["Drafts/loose", "Drafts/loose.md"],
      ["b/two.md", "B/two.md"],
      ["Nowhere", undefined],
    ]);
    expect([...fromLinker].sort()).toEqual([
      "B/two.md",
      "Drafts/loose.md",
      "Old/loose.md",
    ]);
  });
});
