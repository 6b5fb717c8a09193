import Fuse from "fuse.js";
import { describe, expect, it } from "vitest";
import { buildCandidateIndex, findCandidates } from "./paletteCandidates";
import type { FilePaletteEntry } from "./paletteEntries";
import {
  createPaletteSearch,
  fuzzyCandidateLimit,
  type PaletteSources,
} from "./paletteSearch";

const words = [
  "Aldara",
  "Harbor",
  "kestrel",
  "Ember",
  "Vossmark",
  "Iris",
  "Quill",
  "Tarn",
  "Océane",
  "zephyr",
];
const types = ["character", "place", "faction"];
const statuses = ["draft", "final"];

function files(count: number): FilePaletteEntry[] {
  return Array.from({ length: count }, (_, at) => {
    const title = `${words[at % 10]} ${words[(at * 7) % 10]!.toLowerCase()} ${at}`;
    const path = `${words[(at * 3) % 10]}/${title}.md`;
    return {
      type: "file",
      id: path,
      title,
      subtitle: path,
      path,
      tags: [`${words[(at * 5) % 10]!.toLowerCase()}/${types[at % 3]}`],
      entityType: types[at % 3]!,
      status: statuses[at % 2]!,
      customProperties: {},
    };
  });
}

const options = {
  keys: [
    { name: "title", weight: 2 },
    { name: "path", weight: 1 },
    { name: "tags", weight: 0.5 },
    { name: "entityType", weight: 0.8 },
    { name: "status", weight: 0.6 },
  ],
  threshold: 0.4,
  includeScore: true,
};

// Exact words, typos (a changed, dropped, doubled or swapped letter), spaces, case, accents and numbers.
const queries = [
  "h",
  "zz",
  "ald",
  "aldra",
  "harbr",
  "haarbor",
  "hrabor",
  "vosmark",
  "kestral",
  "ember 4",
  "QUILL",
  "océ",
  "ocean",
  "place",
  "fnal",
  "tarn 1",
  "7",
  "xyz",
  "iris zephyr 3",
  "harbor/harbor 120",
];

describe("gram candidates for the fuzzy file search", () => {
  const list = files(500);
  const index = buildCandidateIndex(
    list.map((file) =>
      [file.title, file.path, ...file.tags, file.entityType, file.status].map(
        (text) => ({ text, weight: 1 }),
      ),
    ),
  );
  const fuse = new Fuse(list, options);

  it.each(queries)("keeps every file Fuse matches for %j", (query) => {
    const matched = fuse.search(query).map((hit) => hit.refIndex);
    const candidates = new Set(
      findCandidates(index, {
        pattern: query,
        threshold: 0.4,
        limit: Infinity,
      }),
    );
    expect(matched.filter((record) => !candidates.has(record))).toEqual([]);
  });

  it("filters out records that cannot match, so Fuse sees far fewer", () => {
    const pattern = "vossmark 12";
    const candidates = findCandidates(index, {
      pattern,
      threshold: 0.4,
      limit: Infinity,
    });
    expect(candidates.length).toBeLessThan(list.length / 2);
    expect(candidates.length).toBeLessThan(2 * fuse.search(pattern).length);
  });

  it("cuts a large candidate set to the limit by substring rank, keeping the named records", () => {
    const candidates = findCandidates(index, {
      pattern: "a",
      threshold: 0.4,
      limit: 10,
      keep: new Set([499]),
    });
    expect(candidates).toHaveLength(11);
    expect(candidates).toContain(499);
    expect(candidates).toEqual([...candidates].sort((a, b) => a - b));
  });
});

const fileSearch = (
  list: FilePaletteEntry[],
  overrides: Partial<PaletteSources> = {},
) =>
  createPaletteSearch({
    files: list,
    commands: [],
    headers: [],
    tags: [],
    recentFiles: [],
    favorites: [],
    fileAccessStats: [],
    quickSwitcherMode: false,
    ...overrides,
  });

describe("palette file search over the candidates", () => {
  it.each(queries)(
    "lists what a full Fuse search lists for %j when candidates fit the limit",
    (query) => {
      const list = files(fuzzyCandidateLimit);
      const search = fileSearch(list, { quickSwitcherMode: true });
      const expected = new Fuse(list, options)
        .search(query)
        .slice(0, 15)
        .map((hit) => hit.item.path);
      expect(
        search(query).results.map((entry) => (entry as FilePaletteEntry).path),
      ).toEqual(expected);
    },
  );

  it("finds the exact title first among 10,000 files", () => {
    const list = files(10_000);
    const search = fileSearch(list, {
      fileAccessStats: [
        { path: list[9_999]!.path, count: 1, lastAccessed: Date.now() },
      ],
    });
    expect(search(list[4_321]!.title).results[0]).toBe(list[4_321]);
    // A file with access statistics stays in the race even when its text rank is low.
    expect(search("zephyr").results.map((entry) => entry.id)).toContain(
      list[9_999]!.path,
    );
  });
});
