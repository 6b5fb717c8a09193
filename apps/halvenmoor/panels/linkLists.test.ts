import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../model/fixtures/snapshotBuilder";
import { buildVaultIndex } from "../model/vaultIndex";
import { backlinksOf, outgoingLinks } from "./linkLists";
import { wikilinkTargets } from "../model/wikilinkTargets";

const note = (front: string, body: string) => `---\n${front}\n---\n${body}`;
const index = buildVaultIndex(
  snapshotFromFiles({
    files: {
      "Places/harbor.md": note(
        "id: harbor\nname: The Harbor\ntype: place\naliases: [Port]",
        "Ships.",
      ),
      "People/alda.md": note(
        "id: alda\nname: Alda\ntype: character",
        "Alda was born far away.\nShe sails from [[port|the port]] to [[Nowhere]].\nLater [[ The Harbor #docks]].",
      ),
      "People/bren.md": note(
        "id: bren\nname: Bren\ntype: character",
        "Quiet opening line.\nFriends with [[harbor]] staff.",
      ),
      "Drafts/loose.md": "no front matter here",
    },
  }),
);
const byName = (name: string) =>
  index.entities.find((entity) => entity.name === name)!;

describe("wikilink resolution", () => {
  it.each([
    ["harbor", "Places/harbor.md"],
    ["  PORT ", "Places/harbor.md"],
    ["the harbor", "Places/harbor.md"],
    ["loose", "Drafts/loose.md"],
    ["Nowhere", undefined],
    ["", undefined],
  ])("%j resolves to %j", (target, expected) => {
    expect(wikilinkTargets(index)(target)).toBe(expected);
  });

  it("gives a key two notes share to the later path, as the editor does", () => {
    const shared = buildVaultIndex(
      snapshotFromFiles({
        files: {
          "A/mira.md": note("id: mira-a\nname: Mira\ntype: character", ""),
          "B/mira.md": note("id: mira-b\nname: Mira\ntype: character", ""),
        },
      }),
    );
    expect(wikilinkTargets(shared)("mira")).toBe("B/mira.md");
  });
});

describe("link panel rows", () => {
  it("lists outgoing links with their target note, context line and missing state", () => {
    expect(outgoingLinks(byName("Alda"), index)).toEqual([
      {
        target: "port",
        name: "The Harbor",
        badge: "place",
        path: "Places/harbor.md",
        missing: false,
        context: "She sails from [[port|the port]] to [[Nowhere]].",
      },
      {
        target: "Nowhere",
        name: "Nowhere",
        badge: "missing",
        missing: true,
        context: "She sails from [[port|the port]] to [[Nowhere]].",
      },
      {
        target: "The Harbor",
        name: "The Harbor",
        badge: "place",
        path: "Places/harbor.md",
        missing: false,
        context: "Later [[ The Harbor #docks]].",
      },
    ]);
    expect(outgoingLinks(null, index)).toEqual([]);
  });

  it("lists backlinking notes with the line naming the note, else their first body line", () => {
    const rows = backlinksOf(byName("The Harbor"), index.entities).map(
      (row) => [row.entity.name, row.context],
    );
    // Bren links by id, which is neither name nor alias: the first body line stands in.
    expect(rows).toEqual([
      ["Alda", "She sails from [[port|the port]] to [[Nowhere]]."],
      ["Bren", "Quiet opening line."],
    ]);
    expect(backlinksOf(byName("Bren"), index.entities)).toEqual([]);
  });
});
