import { describe, expect, it } from "vitest";
import { buildVaultIndex } from "../../model/vaultIndex";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import {
  duplicateName,
  nameProblem,
  pageFileName,
  NAME_EMPTY,
  NAME_HAS_SEPARATOR,
  NAME_HIDDEN,
} from "./entryNames";
import {
  emptyHistory,
  recordAction,
  redone,
  undone,
  type ExplorerHistoryEntry,
} from "./explorerHistory";
import { parseIconMap, renameIconKeys, setIcon } from "./explorerIcons";
import { newTemplateText, withFrontmatterValues } from "./noteTexts";
import {
  contextMenuEntries,
  templateMenuEntries,
  type MenuEntry,
} from "./contextMenu";
import {
  ecosystemView,
  noEcosystemFilters,
  type EcosystemFilters,
} from "./ecosystem";
import { createDefaultPropertiesConfig } from "../../model/propertiesConfig";
import {
  applyTreeAction,
  dropFolderFor,
  flattenRows,
  foldersToDepth,
  imagesTree,
  maxFolderDepth,
  visibleTree,
  slotOrder,
  visibleWindow,
  windowPool,
  tagDotColors,
  type TreeOptions,
} from "./explorerTree";

const file = (relativePath: string, content = ""): VaultFile => ({
  relativePath,
  absolutePath: `/u/World/${relativePath}`,
  content,
  binary: relativePath.endsWith(".png"),
  modifiedMs: 1,
});

const index = buildVaultIndex({
  rootPath: "/u/World",
  files: [
    file("World.md", "# World\n"),
    file("Places.md", "---\ntype: folder-description\nfolder: Places\n---\n"),
    file("Places/Harbour.md"),
    file("Places/North/Keep.md"),
    file("Places/North/Deep/Well.md"),
    file("Art/map.png"),
    file("Mixed/a.png"),
    file("Mixed/notes.md"),
    file(".orvanel/assets/image/cover.png"),
    file(".orvanel/templates/concept.md"),
  ],
  directories: [
    "Places",
    "Places/North",
    "Places/North/Deep",
    "Art",
    "Mixed",
    "Empty",
    ".orvanel",
    ".orvanel/assets",
    ".orvanel/assets/image",
    ".orvanel/templates",
  ],
  errors: [],
});

const options: TreeOptions = {
  search: "",
  showHiddenOrvanel: false,
  focusedFolder: null,
  folderNotesEnabled: true,
  showImages: true,
};
const paths = (nodes: readonly { path: string }[]) =>
  nodes.map((node) => node.path);
const all = new Set([
  "Places",
  "Places/North",
  "Places/North/Deep",
  "Art",
  "Mixed",
  "Empty",
  ".orvanel",
  ".orvanel/assets",
  ".orvanel/assets/image",
  ".orvanel/templates",
]);

describe("shown tree", () => {
  it("hides image-only folders with the images but keeps empty and mixed folders", () => {
    const tree = visibleTree(index, { ...options, showImages: false });
    expect(paths(flattenRows(tree, all))).toEqual([
      "Empty",
      "Mixed",
      "Mixed/notes.md",
      "Places",
      "Places/North",
      "Places/North/Deep",
      "Places/North/Deep/Well.md",
      "Places/North/Keep.md",
      "Places/Harbour.md",
    ]);
    const shown = paths(flattenRows(tree, all));
    // The folder note travels with its folder instead of showing as a file.
    expect(shown).not.toContain("Places.md");
    expect(tree.find((node) => node.path === "Places")?.descriptionPath).toBe(
      "Places.md",
    );
  });

  it("keeps the image assets folder exactly when hidden folders are shown", () => {
    const hidden = paths(
      flattenRows(
        visibleTree(index, {
          ...options,
          showImages: false,
          showHiddenOrvanel: true,
        }),
        all,
      ),
    );
    expect(hidden).toContain(".orvanel/templates");
    expect(hidden).toContain(".orvanel/assets/image");
    expect(hidden).not.toContain(".orvanel/assets/image/cover.png");
  });

  it("shows only the focused folder and searches as a flat list of files then folders", () => {
    expect(
      paths(visibleTree(index, { ...options, focusedFolder: "Places/North" })),
    ).toEqual(["Places/North"]);
    expect(
      paths(visibleTree(index, { ...options, focusedFolder: "Gone" })),
    ).toContain("Places");
    const found = visibleTree(index, { ...options, search: " NORTH " });
    expect(paths(found)).toEqual([
      "Places/North/Deep/Well.md",
      "Places/North/Keep.md",
      "Places/North",
      "Places/North/Deep",
    ]);
    expect(found.every((node) => node.children.length === 0)).toBe(true);
  });

  it("builds the images view from image files and their folders, hidden ones included", () => {
    expect(paths(flattenRows(imagesTree(index, null, ""), all))).toEqual([
      ".orvanel",
      ".orvanel/assets",
      ".orvanel/assets/image",
      ".orvanel/assets/image/cover.png",
      "Art",
      "Art/map.png",
      "Mixed",
      "Mixed/a.png",
    ]);
  });

  it("flattens only expanded folders, with depths, and measures folder depth", () => {
    const tree = visibleTree(index, options);
    const rows = flattenRows(tree, new Set(["Places"]));
    expect(rows.map((row) => `${row.depth}:${row.path}`)).toEqual([
      "0:Art",
      "0:Empty",
      "0:Mixed",
      "0:Places",
      "1:Places/North",
      "1:Places/Harbour.md",
    ]);
    expect(rows.find((row) => row.path === "Empty")?.hasChildren).toBe(false);
    expect([...foldersToDepth(tree, 2)].sort()).toEqual([
      "Art",
      "Mixed",
      "Places",
      "Places/North",
    ]);
    expect(maxFolderDepth(tree)).toBe(3);
  });

  it("collapsing with a focused folder keeps it and its ancestors open", () => {
    const tree = visibleTree(index, options);
    const state = {
      expanded: all,
      tree,
      focusedFolder: "Places/North",
      selected: null,
    };
    expect([...applyTreeAction("collapseAll", state)]).toEqual([
      "Places",
      "Places/North",
    ]);
    expect([
      ...applyTreeAction("collapseAll", { ...state, focusedFolder: null }),
    ]).toEqual([]);
    const selected = {
      ...state,
      expanded: new Set<string>(),
      selected: { path: "Places/North/Deep/Well.md", kind: "file" as const },
    };
    expect([...applyTreeAction("expandSelected", selected)]).toEqual([
      "Places",
      "Places/North",
      "Places/North/Deep",
    ]);
  });

  it("an image dropped on a row goes into a folder's middle, else beside the row", () => {
    const folder = { path: "Places/North", kind: "folder" as const };
    expect([0.1, 0.5, 0.9].map((at) => dropFolderFor(folder, at))).toEqual([
      "Places",
      "Places/North",
      "Places",
    ]);
    expect(
      dropFolderFor({ path: "Places/Harbour.md", kind: "file" }, 0.5),
    ).toBe("Places");
  });

  it("draws only the visible window plus overscan above 300 rows", () => {
    expect(visibleWindow(300, 5000, 680)).toEqual({ first: 0, count: 300 });
    expect(visibleWindow(301, 0, 680)).toEqual({ first: 0, count: 41 });
    expect(visibleWindow(10_000, 28 * 500, 680)).toEqual({
      first: 492,
      count: 41,
    });
    expect(visibleWindow(301, 28 * 300, 680)).toEqual({ first: 292, count: 9 });
  });

  it.each([
    ["a short tree, every row in its own element", 0, 12, 12],
    ["the window at the top", 0, 41, 41],
    ["the window moved by 6 rows", 6, 41, 41],
    ["the window past one full turn", 95, 41, 41],
    ["the list's end, fewer rows than elements", 292, 9, 41],
  ])(
    "draws each row of the window once, in the element of its index modulo the pool: %s",
    (_, first, count, pool) => {
      const order = slotOrder(first, count, pool);
      expect([...order].sort((a, b) => a - b)).toEqual(
        Array.from({ length: count }, (__, at) => first + at),
      );
      // Element k draws a row whose index is k modulo the pool: kept while the row stays drawn.
      const slots = order.map((index) => index % pool);
      expect(slots).toEqual([...slots].sort((a, b) => a - b));
    },
  );

  it("sizes the pool of row elements to the whole short tree or to one window", () => {
    expect(windowPool(300, 680)).toBe(300);
    expect(windowPool(301, 680)).toBe(visibleWindow(301, 0, 680).count);
    expect(windowPool(10_000, 900)).toBe(
      visibleWindow(10_000, 28 * 500, 900).count,
    );
  });
});

describe("typed names", () => {
  it.each([
    ["", NAME_EMPTY],
    ["   ", NAME_EMPTY],
    ["a/b", NAME_HAS_SEPARATOR],
    ["a\\b", NAME_HAS_SEPARATOR],
    ["..", NAME_HIDDEN],
    [".hidden", NAME_HIDDEN],
    ["Harbour town", null],
    ["notes.md", null],
  ])("%j", (name, problem) => expect(nameProblem(name)).toBe(problem));

  it("adds .md to a page name once", () => {
    expect(pageFileName("Keep")).toBe("Keep.md");
    expect(pageFileName("Keep.md ")).toBe("Keep.md");
  });

  it("picks the first free duplicate name", () => {
    const taken = new Set([
      "Places/Harbour copy 1.md",
      "Places/North copy 1",
      "Places/North copy 2",
    ]);
    const exists = (path: string) => taken.has(path);
    expect(duplicateName("Places/Harbour.md", "file", exists)).toBe(
      "Harbour copy 2.md",
    );
    expect(duplicateName("Places/North", "folder", exists)).toBe(
      "North copy 3",
    );
    expect(() => duplicateName("a.md", "file", () => true)).toThrow(
      "Could not find an available duplicate name.",
    );
  });
});

describe("explorer history", () => {
  const move = (n: number): ExplorerHistoryEntry => ({
    type: "move",
    data: { fromPath: `A/n${n}.md`, toFolderPath: "", kind: "file" },
  });

  it("keeps the last 50 entries and a new record empties redo", () => {
    let history = emptyHistory;
    for (let n = 1; n <= 51; n += 1) history = recordAction(history, move(n));
    expect(history.undo).toHaveLength(50);
    expect(history.undo[0]).toEqual(move(2));
    history = undone(history);
    expect(history.redo).toEqual([move(51)]);
    expect(recordAction(history, move(52)).redo).toEqual([]);
  });

  it("undo then redo returns the entry to where it was; empty stacks stay as they are", () => {
    const history = recordAction(recordAction(emptyHistory, move(1)), move(2));
    expect(redone(undone(history))).toEqual(history);
    expect(undone(emptyHistory)).toBe(emptyHistory);
    expect(redone(history)).toBe(history);
  });
});

describe("icon map", () => {
  it("reads damaged text as an empty map and keeps only string icons", () => {
    for (const text of ["", "{not json", "[]", "null", "3"])
      expect(parseIconMap(text)).toEqual({});
    expect(parseIconMap('{"a": "star", "b": 3}')).toEqual({ a: "star" });
  });

  it("choosing default removes the entry; renames carry the keys along", () => {
    const map = setIcon(setIcon({}, "Places", "map"), "Art", "palette");
    expect(setIcon(map, "Places", "default")).toEqual({ Art: "palette" });
    expect(
      renameIconKeys({ Places: "map", "Places/North": "star", Art: "x" }, [
        { fromPath: "Places", toPath: "Lands", mode: "tree" },
      ]),
    ).toEqual({
      Lands: "map",
      "Lands/North": "star",
      Art: "x",
    });
  });
});

describe("texts the explorer writes", () => {
  it("a new template has the fixed placeholder text", () => {
    expect(newTemplateText("faction")).toBe(
      "---\nid: {{id}}\ntype: faction\nname: {{name}}\nstatus: {{status}}\ntags: []\naliases: []\n---\n\n# {{name}}\n",
    );
  });
});

describe("front-matter edits of the folder-note conversions", () => {
  it("sets and removes keys, keeping other entries, comments and the body as written", () => {
    const note =
      "---\nid: keep # stays\ntype: place\nfolder: North\ntags:\n  - cold\n---\n\n\n# Keep\n";
    expect(
      withFrontmatterValues(note, { folder: undefined, type: "concept" }),
    ).toBe(
      "---\nid: keep # stays\ntype: concept\ntags:\n  - cold\n---\n\n\n# Keep\n",
    );
  });

  it("gives a note without front matter a new block, and refuses a block it cannot read", () => {
    expect(
      withFrontmatterValues("# Keep\n", {
        folder: "North",
        type: "folder-description",
      }),
    ).toBe("---\nfolder: North\ntype: folder-description\n---\n\n# Keep\n");
    expect(() =>
      withFrontmatterValues("---\nname: [unclosed\n---\n# Keep\n", {
        type: "concept",
      }),
    ).toThrow("could not be read");
  });
});

describe("ecosystem", () => {
  const world = buildVaultIndex({
    rootPath: "/u/World",
    files: [
      file(
        "Kela.md",
        "---\nid: kela\ntype: character\nname: Kela\nstatus: draft\ntags: [people/scholars, navy]\nregion: North Reach\n---\n",
      ),
      file(
        "Orm.md",
        "---\nid: orm\ntype: character\nname: Orm\nstatus: canon\ntags: []\nregion: South\n---\n",
      ),
      file(
        "Keep.md",
        "---\nid: keep\ntype: location\nname: Keep\nstatus: draft\ntags: [navy]\n---\n",
      ),
      file("Loose.md", "---\nid: loose\nname: Loose\n---\n"),
    ],
    directories: [],
    errors: [],
  });
  const names = (filters: Partial<EcosystemFilters>) =>
    ecosystemView(world, { ...noEcosystemFilters, ...filters })
      .groups.flatMap((group) => group.entities.map((entity) => entity.name))
      .sort();

  it("filters by text, type and property filters combined by all or any", () => {
    expect(names({ search: "NAVY" })).toEqual(["Keep", "Kela"]);
    expect(names({ type: "character" })).toEqual(["Kela", "Orm"]);
    // "Any property" with an empty value is ignored; an empty value on a field passes.
    expect(names({ filters: [{ field: "", value: "  " }] })).toHaveLength(4);
    expect(names({ filters: [{ field: "region", value: "" }] })).toHaveLength(
      4,
    );
    expect(names({ filters: [{ field: "", value: "north" }] })).toEqual([
      "Kela",
    ]);
    const two = [
      { field: "region", value: "south" },
      { field: "status", value: "draft" },
    ];
    expect(names({ filters: two })).toEqual([]);
    expect(names({ filters: two, match: "any" })).toEqual([
      "Keep",
      "Kela",
      "Orm",
    ]);
  });

  it("groups by type or by a field's values, with Empty and Unset groups", () => {
    const byType = ecosystemView(world, noEcosystemFilters);
    // The index reads a note without a type as "unknown".
    expect(byType.groups.map((group) => group.key)).toEqual([
      "character",
      "location",
      "unknown",
    ]);
    expect([byType.shown, byType.total]).toEqual([4, 4]);
    const byTags = ecosystemView(world, {
      ...noEcosystemFilters,
      groupBy: "tags",
    });
    expect(
      Object.fromEntries(
        byTags.groups.map((group) => [
          group.key,
          group.entities.map((entity) => entity.name),
        ]),
      ),
    ).toEqual({
      Empty: ["Loose", "Orm"],
      navy: ["Keep", "Kela"],
      "people/scholars": ["Kela"],
    });
    const byRegion = ecosystemView(world, {
      ...noEcosystemFilters,
      groupBy: "region",
    });
    expect(
      byRegion.groups.find((group) => group.key === "Unset")?.entities,
    ).toHaveLength(2);
  });

  it("a row's tag dot is the colour of its note's first tag only", () => {
    const config = createDefaultPropertiesConfig();
    const colored = {
      ...world,
      propertiesConfig: {
        ...config,
        tags: {
          ...config.tags,
          rootNodes: [
            {
              id: "navy",
              label: "navy",
              fullPath: "navy",
              color: "#123456",
              children: [],
            },
          ],
        },
      },
    };
    expect([...tagDotColors(colored)]).toEqual([["Keep.md", "#123456"]]);
  });
});

describe("context menu", () => {
  const labels = {
    revealItem: "Reveal in Finder",
    revealUniverse: "Reveal universe folder in Finder",
    trashAction: "Move to Trash",
    trashDone: "Moved to Trash.",
  };
  const base = {
    targetKind: "file" as const,
    isImage: false,
    browser: false,
    templateTypes: [] as string[],
    folderNotesEnabled: true,
    hasFolderNote: false,
    parentHasFolderNote: false,
    atTopLevel: false,
    isFavorite: false,
    labels,
  };
  const texts = (entries: MenuEntry[]) =>
    entries.map((entry) => (entry.kind === "separator" ? "-" : entry.label));

  it("offers templates in one submenu only when the universe has some", () => {
    expect(texts(contextMenuEntries(base))).not.toContain(
      "New page from template",
    );
    const entries = contextMenuEntries({
      ...base,
      templateTypes: ["character", "place"],
    });
    const submenu = entries.find((entry) => entry.kind === "submenu");
    expect(submenu).toEqual({
      kind: "submenu",
      label: "New page from template",
      templateTypes: ["character", "place"],
    });
    expect(templateMenuEntries(["place"])).toEqual([
      {
        kind: "item",
        action: "newPageFromTemplate",
        label: "place",
        templateType: "place",
      },
    ]);
  });

  it("a browser-opened universe deletes instead of trashing and cannot reveal", () => {
    const entries = contextMenuEntries({ ...base, browser: true });
    const last = entries.at(-1);
    expect(last).toMatchObject({ action: "trash", label: "Delete" });
    expect(
      entries.find(
        (entry) => entry.kind === "item" && entry.action === "reveal",
      ),
    ).toMatchObject({ disabled: true });
  });
});
