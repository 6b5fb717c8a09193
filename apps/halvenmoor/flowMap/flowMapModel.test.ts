import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../model/fixtures/snapshotBuilder";
import {
  defaultGraphSettings,
  type GraphSettings,
} from "../model/notesSettings";
import { buildVaultIndex } from "../model/vaultIndex";
import { buildFlowMap, typeColor } from "./flowMapModel";

const note = (front: string, body: string) => `---\n${front}\n---\n${body}`;
const index = buildVaultIndex(
  snapshotFromFiles({
    files: {
      "a.md": note(
        "id: a\nname: Alda\ntype: character\ntags: [lore/old, sea]",
        "Knows [[Bren]] and [[Ghost]]; self [[alda]].",
      ),
      "b.md": note(
        "id: b\nname: Bren\ntype: character\nparentId: a\ntags: [sea]",
        "Back to [[a]] and ![[GHOST|img]].",
      ),
      "c.md": note(
        "id: c\nname: Cove\ntype: place\ntags: [lore/old, sea]",
        "Links [[b#section]].",
      ),
      "d.md": note("id: d\nname: Drift\ntype: place", "Only [[d]]."),
      ".orvanel/templates/t.md": note("id: t\nname: T", "[[a]]"),
    },
  }),
);
const settings = (overrides: Partial<GraphSettings> = {}): GraphSettings => ({
  ...defaultGraphSettings,
  ...overrides,
});
const ids = (map: { nodes: readonly { id: string }[] }) =>
  map.nodes.map((node) => node.id);
const edges = (map: {
  links: readonly { source: string; target: string; type: string }[];
}) => map.links.map((link) => `${link.source}>${link.target}:${link.type}`);

describe("buildFlowMap", () => {
  it("links notes both ways, drops self links and leaves the data folder out", () => {
    const map = buildFlowMap(index, settings(), null);
    expect(ids(map)).toEqual(["a.md", "b.md", "c.md", "d.md"]);
    expect(edges(map)).toEqual([
      "a.md>b.md:wikilink",
      "b.md>a.md:wikilink",
      "c.md>b.md:wikilink",
    ]);
    expect(map.nodes.map((node) => node.degree)).toEqual([2, 3, 1, 0]);
    expect(map.nodes[3]!.color).toBe(typeColor("place"));
  });

  it("shares one unresolved node between spellings and hides self-linking orphans", () => {
    const map = buildFlowMap(
      index,
      settings({ existingFilesOnly: false, showOrphans: false }),
      null,
    );
    expect(ids(map)).toEqual(["a.md", "b.md", "c.md", "unresolved:ghost"]);
    expect(map.nodes[3]).toMatchObject({
      label: "Ghost",
      kind: "unresolved",
      color: "#d29922",
    });
    expect(edges(map)).toContain("b.md>unresolved:ghost:wikilink");
  });

  it("adds hierarchy, tag nodes and shared-tag relations when asked", () => {
    const map = buildFlowMap(
      index,
      settings({
        showWikilinks: false,
        showHierarchy: true,
        showTags: true,
        showTagRelations: true,
      }),
      null,
    );
    expect(ids(map)).toEqual([
      "a.md",
      "b.md",
      "c.md",
      "d.md",
      "tag:lore/old",
      "tag:sea",
    ]);
    expect(map.nodes[4]).toMatchObject({
      label: "#lore/old",
      color: "#7cc7a2",
    });
    expect(map.links.filter((link) => link.label !== undefined)).toEqual([
      {
        source: "a.md",
        target: "b.md",
        type: "tag",
        strength: 1,
        directed: false,
        label: "sea",
      },
      {
        source: "a.md",
        target: "c.md",
        type: "tag",
        strength: 2,
        directed: false,
        label: "lore/old, sea",
      },
      {
        source: "b.md",
        target: "c.md",
        type: "tag",
        strength: 1,
        directed: false,
        label: "sea",
      },
    ]);
    expect(edges(map)).toContain("a.md>b.md:hierarchy");
  });

  it("keeps the local neighbourhood in both directions up to the depth", () => {
    const local = (depth: number) =>
      ids(buildFlowMap(index, settings({ mode: "local", depth }), "c.md"));
    expect(local(1)).toEqual(["b.md", "c.md"]);
    expect(local(2)).toEqual(["a.md", "b.md", "c.md"]);
    // Without an active note that is a node, local mode shows everything.
    expect(
      ids(buildFlowMap(index, settings({ mode: "local" }), "missing.md")),
    ).toHaveLength(4);
  });

  it("filters by search text and colours by the first matching group", () => {
    const searched = buildFlowMap(
      index,
      settings({ searchQuery: " #LORE " }),
      null,
    );
    expect(ids(searched)).toEqual(["a.md", "c.md"]);
    expect(searched.links).toEqual([]);
    const grouped = buildFlowMap(
      index,
      settings({
        groups: [
          { id: "g1", label: "Old", query: "tag:#old", color: "#111111" },
          { id: "g2", label: "Places", query: "type:place", color: "#222222" },
          { id: "g3", label: "Empty", query: "  ", color: "#333333" },
          "not a group",
        ],
      }),
      null,
    );
    expect(grouped.nodes.map((node) => node.color)).toEqual([
      "#111111",
      typeColor("character"),
      "#111111",
      "#222222",
    ]);
  });

  it("links a note to a node once, however often and however spelt it names it", () => {
    const repeated = buildVaultIndex(
      snapshotFromFiles({
        files: {
          "a.md": note(
            "id: a\nname: Alda\ntags: [Sea, sea, SEA]",
            "[[Bren]] [[b]] [[ bren|again ]] [[b.md#top]] [[Nowhere]] [[nowhere]]",
          ),
          "b.md": note("id: b\nname: Bren\nparentId: a", "[[a]]"),
          "c.md": note("id: c\nname: Cove\nparentId: a", "[[a]] [[Alda]]"),
        },
      }),
    );
    const map = buildFlowMap(
      repeated,
      settings({
        existingFilesOnly: false,
        showTags: true,
        showHierarchy: true,
      }),
      null,
    );
    expect(edges(map)).toEqual([
      "a.md>b.md:wikilink",
      "a.md>unresolved:nowhere:wikilink",
      "b.md>a.md:wikilink",
      "c.md>a.md:wikilink",
      "a.md>b.md:hierarchy",
      "a.md>c.md:hierarchy",
      "a.md>tag:sea:tag",
    ]);
    expect(map.nodes.map((node) => node.degree)).toEqual([7, 3, 2, 1, 1]);
  });
});
