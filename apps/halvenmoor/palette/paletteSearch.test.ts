import { describe, expect, it } from "vitest";
import type { FileAccessStat } from "../workspace/model/frecency";
import {
  buildHeaderEntries,
  buildTagEntries,
  type FilePaletteEntry,
} from "./paletteEntries";
import {
  createPaletteSearch,
  paletteQuery,
  type PaletteSources,
} from "./paletteSearch";
import type { VaultEntity } from "../../universe/entity";

const DAY = 24 * 60 * 60 * 1000;
const NOW = 100 * DAY;

const file = (
  name: string,
  extra: Partial<FilePaletteEntry> = {},
): FilePaletteEntry => ({
  type: "file",
  id: `notes/${name}.md`,
  title: name,
  subtitle: `notes/${name}.md`,
  path: `notes/${name}.md`,
  tags: [],
  entityType: "character",
  status: "draft",
  customProperties: {},
  ...extra,
});

const sources = (overrides: Partial<PaletteSources> = {}): PaletteSources => ({
  files: [],
  commands: [],
  headers: [],
  tags: [],
  recentFiles: [],
  favorites: [],
  fileAccessStats: [],
  quickSwitcherMode: false,
  ...overrides,
});

const titles = (results: readonly { title: string }[]) =>
  results.map((entry) => entry.title);

describe("palette mode and search text", () => {
  it.each([
    ["@ intro ", false, "headers", "intro"],
    ["# place/city", false, "tags", "place/city"],
    [">save", false, "commands", "save"],
    [" alda ", false, "files", " alda "],
    ["@alda", true, "files", "@alda"],
    [">", true, "files", ">"],
  ])(
    "%j (quick switcher %s) is %s searching %j",
    (typed, quick, mode, search) => {
      expect(paletteQuery(typed, quick)).toEqual({ mode, search });
    },
  );
});

describe("palette results", () => {
  const many = Array.from({ length: 20 }, (_, index) =>
    file(`Note ${String(index).padStart(2, "0")}`),
  );

  it("lists the first 15 files in the quick switcher without statistics, the 15 most frecent with them", () => {
    const quick = createPaletteSearch(
      sources({ files: many, quickSwitcherMode: true }),
    );
    expect(quick("", NOW).results).toEqual(many.slice(0, 15));

    const stats: FileAccessStat[] = [
      { path: many[19]!.path, count: 10, lastAccessed: NOW },
      { path: many[18]!.path, count: 1, lastAccessed: NOW - 20 * DAY },
    ];
    const ranked = createPaletteSearch(
      sources({ files: many, quickSwitcherMode: true, fileAccessStats: stats }),
    );
    const { results } = ranked("", NOW);
    expect(results).toHaveLength(15);
    expect(titles(results.slice(0, 3))).toEqual([
      "Note 19",
      "Note 18",
      "Note 00",
    ]);
  });

  it("shows up to five recent files then up to five favourites in the palette, a file in both twice", () => {
    const search = createPaletteSearch(
      sources({
        files: many,
        recentFiles: many
          .slice(0, 7)
          .map((entry) => entry.path)
          .reverse(),
        favorites: [many[3]!.path, many[12]!.path],
      }),
    );
    // Index order, not recency order; the palette cuts the list at 8.
    expect(titles(search("", NOW).results)).toEqual([
      "Note 00",
      "Note 01",
      "Note 02",
      "Note 03",
      "Note 04",
      "Note 03",
      "Note 12",
    ]);
  });

  it("lets a file opened often and lately outrank a slightly better text match", () => {
    const files = [file("Aldara"), file("Aldarion")];
    const plain = createPaletteSearch(sources({ files }));
    expect(titles(plain("aldara", NOW).results)[0]).toBe("Aldara");
    const stats: FileAccessStat[] = [
      { path: files[1]!.path, count: 5, lastAccessed: NOW },
    ];
    const ranked = createPaletteSearch(
      sources({ files, fileAccessStats: stats }),
    );
    expect(titles(ranked("aldara", NOW).results)[0]).toBe("Aldarion");
  });

  it("narrows files by type and status, and finds files by type, tag and fuzzy title", () => {
    const files = [
      file("Harbor", {
        entityType: "place",
        status: "final",
        tags: ["coast/north"],
      }),
      file("Harper", { entityType: "character" }),
    ];
    const all = createPaletteSearch(sources({ files }));
    expect(titles(all("harbr", NOW).results)).toContain("Harbor");
    expect(titles(all("coast", NOW).results)).toEqual(["Harbor"]);
    const places = createPaletteSearch(sources({ files }), {
      entityType: "place",
      status: "",
    });
    expect(titles(places("har", NOW).results)).toEqual(["Harbor"]);
    const none = createPaletteSearch(sources({ files }), {
      entityType: "place",
      status: "draft",
    });
    expect(none("har", NOW).results).toEqual([]);
  });

  it("searches commands, headings and tags only after their prefix, all of them without text", () => {
    const headers = buildHeaderEntries(
      "---\nname: x\n---\n# Intro\nbody\n## The Harbor\n####### seven\n#nospace",
    );
    const search = createPaletteSearch(
      sources({
        headers,
        commands: [
          {
            type: "command",
            id: "save",
            commandId: "save",
            title: "Save",
            subtitle: "file",
            group: "file",
            shortcut: "Mod+S",
          },
          {
            type: "command",
            id: "bold",
            commandId: "bold",
            title: "Bold",
            subtitle: "format",
            group: "format",
            shortcut: "",
          },
        ],
      }),
    );
    expect(search("@", NOW).results).toEqual([
      { type: "header", id: "header-3", title: "Intro", level: 1, line: 4 },
      {
        type: "header",
        id: "header-5",
        title: "The Harbor",
        level: 2,
        line: 6,
      },
    ]);
    expect(titles(search("@harbor", NOW).results)).toEqual(["The Harbor"]);
    expect(titles(search(">", NOW).results)).toEqual(["Save", "Bold"]);
    expect(titles(search("> sav", NOW).results)).toEqual(["Save"]);
    expect(titles(search(">format", NOW).results)).toEqual(["Bold"]);
  });
});

describe("tag entries", () => {
  it("counts entities per tag and shows a slash path by its last segment", () => {
    const entity = (tags: string[]) => ({ tags }) as unknown as VaultEntity;
    const tags = buildTagEntries([
      entity(["place/coast/harbor", "draft"]),
      entity(["draft", "draft"]),
    ]);
    expect(tags).toEqual([
      {
        type: "tag",
        id: "tag-place/coast/harbor",
        tag: "place/coast/harbor",
        title: "#harbor",
        subtitle: "1 file",
        fileCount: 1,
        fullPath: "place/coast/harbor",
        depth: 2,
      },
      {
        type: "tag",
        id: "tag-draft",
        tag: "draft",
        title: "#draft",
        subtitle: "2 files",
        fileCount: 2,
        fullPath: "draft",
        depth: 0,
      },
    ]);
  });
});
