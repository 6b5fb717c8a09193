import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../model/fixtures/snapshotBuilder";
import { buildVaultIndex } from "../model/vaultIndex";
import { noteSuggestionsOf, wikilinkResolver } from "./useNoteEditing";

const note = (frontMatter: string, body = "") =>
  `---\n${frontMatter}\n---\n${body}`;

describe("wikilink resolution in the editor", () => {
  const index = buildVaultIndex(
    snapshotFromFiles({
      files: {
        "a/kela.md": note(
          "id: kela\ntype: character\nname: Kela\naliases: [The Warden]",
        ),
        // Shares the name "Kela": the note later in path order wins, as in the links panels.
        "b/kela-2.md": note("id: kela-2\ntype: character\nname: Kela"),
        "loose/Old Map.md": "No front matter.",
      },
    }),
  );
  const resolve = wikilinkResolver(index);

  it.each([
    ["kela", "b/kela-2.md"],
    ["  KELA ", "b/kela-2.md"],
    ["the warden", "a/kela.md"],
    ["kela-2", "b/kela-2.md"],
    ["old map", "loose/Old Map.md"],
  ])("%j opens %s", (target, path) => {
    expect(resolve(target)).toEqual({
      label: target,
      targetPath: path,
      status: "resolved",
    });
  });

  it("reports a target nothing answers to as missing", () => {
    expect(resolve("Nowhere")).toEqual({ label: "Nowhere", status: "missing" });
  });

  it("labels suggestions by entity name, else by file name", () => {
    const byPath = Object.fromEntries(
      noteSuggestionsOf(index).map((entry) => [entry.path, entry]),
    );
    expect(byPath["a/kela.md"]).toEqual({
      label: "Kela",
      path: "a/kela.md",
      aliases: ["The Warden"],
      id: "kela",
    });
    expect(byPath["loose/Old Map.md"]).toEqual({
      label: "Old Map",
      path: "loose/Old Map.md",
      aliases: [],
    });
  });
});
