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
  // Grams every file holds (".md" ends every path).
  "md 12",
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

describe("cutting the candidates to the limit", () => {
  const list = files(3000);
  const weighted = list.map((file) => [
    { text: file.title, weight: 2 },
    { text: file.path, weight: 1 },
    ...file.tags.map((text) => ({ text, weight: 0.5 })),
    { text: file.entityType, weight: 0.8 },
    { text: file.status, weight: 0.6 },
  ]);
  const index = buildCandidateIndex(weighted);

  // The rule spelled out plainly: every passing record ranked by its best weighted substring match (1 at the
  // start of a text, 0.9 elsewhere) plus its share of the pattern's bigrams when the filter counts them; the
  // best `limit` in rank order, ties in record order, and the kept ones.
  function plainCut(pattern: string, limit: number, keep: Set<number>) {
    const lower = pattern.toLowerCase();
    const passing = findCandidates(index, {
      pattern,
      threshold: 0.4,
      limit: Infinity,
    });
    if (passing.length <= limit) return passing;
    const edits = Math.floor(0.4 * lower.length);
    const bigrams = [
      ...new Set(
        Array.from({ length: lower.length - 1 }, (_, at) =>
          lower.slice(at, at + 2),
        ),
      ),
    ];
    const counted = bigrams.length - 2 * edits > 0;
    const rank = (record: number) => {
      const texts = weighted[record]!.map(({ text, weight }) => ({
        text: text.toLowerCase(),
        weight,
      }));
      const substring = Math.max(
        0,
        ...texts.map(({ text, weight }) =>
          text.startsWith(lower)
            ? weight
            : text.includes(lower)
              ? weight * 0.9
              : 0,
        ),
      );
      const share = counted
        ? bigrams.filter((bigram) =>
            texts.some(({ text }) => text.includes(bigram)),
          ).length / bigrams.length
        : 0;
      return substring + share;
    };
    const best = passing
      .map((record) => ({ record, rank: rank(record) }))
      .sort((a, b) => b.rank - a.rank || a.record - b.record)
      .slice(0, limit)
      .map(({ record }) => record);
    return [
      ...new Set([...best, ...passing.filter((record) => keep.has(record))]),
    ].sort((a, b) => a - b);
  }

  it.each([
    // Many titles begin with the pattern: the scan stops early, kept records lie beyond it.
    ["aldara", 20, [2990, 5]],
    ["a", 30, [2999]],
    ["ember", 48, []],
    // Substrings inside titles and paths, typos, several words, digits.
    ["harbor 12", 48, [1]],
    ["hrabor", 25, []],
    ["kestrel/place", 48, []],
    ["ocean", 10, [700]],
    ["tarn 2", 48, [2222]],
    ["7", 40, []],
    ["iris zephyr", 48, []],
    // Grams every record holds (".md" ends every path) among the counted ones.
    ["md 7", 30, [5]],
  ])(
    "keeps for %j with limit %i what ranking every record keeps",
    (pattern, limit, kept) => {
      const keep = new Set(kept);
      expect(
        findCandidates(index, { pattern, threshold: 0.4, limit, keep }),
      ).toEqual(plainCut(pattern, limit, keep));
    },
  );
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
