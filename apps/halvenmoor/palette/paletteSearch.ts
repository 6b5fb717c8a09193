// Which entries the palette lists for a typed text: mode by prefix character, fuzzy search, frecency ranking.
import Fuse, { type IFuseOptions } from "fuse.js";
import {
  frecencyScore,
  type FileAccessStat,
} from "../workspace/model/frecency";
import {
  buildCandidateIndex,
  findCandidates,
  type CandidateIndex,
} from "./paletteCandidates";
import type {
  CommandPaletteEntry,
  FilePaletteEntry,
  HeaderPaletteEntry,
  PaletteEntry,
  TagPaletteEntry,
} from "./paletteEntries";

export type PaletteMode = "files" | "headers" | "tags" | "commands";

const prefixModes: Readonly<Record<string, PaletteMode>> = {
  "@": "headers",
  "#": "tags",
  ">": "commands",
};

export function paletteQuery(
  typed: string,
  quickSwitcherMode: boolean,
): { mode: PaletteMode; search: string } {
  if (quickSwitcherMode) return { mode: "files", search: typed };
  const mode = prefixModes[typed.charAt(0)];
  return mode
    ? { mode, search: typed.slice(1).trim() }
    : { mode: "files", search: typed };
}

export interface FileFilters {
  readonly entityType: string;
  readonly status: string;
}

export const noFileFilters: FileFilters = { entityType: "", status: "" };

export function filterFiles(
  files: readonly FilePaletteEntry[],
  filters: FileFilters,
): readonly FilePaletteEntry[] {
  if (filters.entityType === "" && filters.status === "") return files;
  return files.filter(
    (file) =>
      (filters.entityType === "" || file.entityType === filters.entityType) &&
      (filters.status === "" || file.status === filters.status),
  );
}

const fileKeyWeights = {
  title: 2,
  path: 1,
  tags: 0.5,
  entityType: 0.8,
  status: 0.6,
} as const;
const fileSearchOptions: IFuseOptions<FilePaletteEntry> = {
  keys: Object.entries(fileKeyWeights).map(([name, weight]) => ({
    name,
    weight,
  })),
  threshold: 0.4,
  includeScore: true,
};
/** How many files the fuzzy scorer sees per keystroke at most (plus the files with access statistics): a few
 * times the rows shown, as each costs a fuzzy match of every searched text. */
export const fuzzyCandidateLimit = 48;

function fileTexts(file: FilePaletteEntry) {
  return [
    { text: file.title, weight: fileKeyWeights.title },
    { text: file.path, weight: fileKeyWeights.path },
    ...file.tags.map((tag) => ({ text: tag, weight: fileKeyWeights.tags })),
    { text: file.entityType, weight: fileKeyWeights.entityType },
    { text: file.status, weight: fileKeyWeights.status },
  ];
}
const commandSearchOptions: IFuseOptions<CommandPaletteEntry> = {
  keys: [
    { name: "title", weight: 2 },
    { name: "subtitle", weight: 1 },
    { name: "group", weight: 0.5 },
  ],
  threshold: 0.4,
};
const headerSearchOptions: IFuseOptions<HeaderPaletteEntry> = {
  keys: ["title"],
  threshold: 0.3,
};
const tagSearchOptions: IFuseOptions<TagPaletteEntry> = {
  keys: ["tag", "title"],
  threshold: 0.3,
};

// One gram index per file list, kept while the list lives: reopening the palette on the same universe reuses it.
const candidateIndexes = new WeakMap<
  readonly FilePaletteEntry[],
  CandidateIndex
>();

/** The gram index of a file list, built on first use; the palette warms it when it opens. */
export function fileCandidateIndex(
  files: readonly FilePaletteEntry[],
): CandidateIndex {
  let index = candidateIndexes.get(files);
  if (!index) {
    index = buildCandidateIndex(files.map(fileTexts));
    candidateIndexes.set(files, index);
  }
  return index;
}

export interface PaletteSources {
  readonly files: readonly FilePaletteEntry[];
  readonly commands: readonly CommandPaletteEntry[];
  readonly headers: readonly HeaderPaletteEntry[];
  readonly tags: readonly TagPaletteEntry[];
  readonly recentFiles: readonly string[];
  readonly favorites: readonly string[];
  readonly fileAccessStats: readonly FileAccessStat[];
  readonly quickSwitcherMode: boolean;
}

export interface PaletteSearch {
  (typed: string, now?: number): { mode: PaletteMode; results: PaletteEntry[] };
}

/** One fuzzy index per entry list, built lazily once per sources and filter state; each keystroke only searches. */
export function createPaletteSearch(
  sources: PaletteSources,
  filters: FileFilters = noFileFilters,
): PaletteSearch {
  const files = filterFiles(sources.files, filters);
  const limit = sources.quickSwitcherMode ? 15 : 8;
  let commandIndex: Fuse<CommandPaletteEntry> | undefined;
  let headerIndex: Fuse<HeaderPaletteEntry> | undefined;
  let tagIndex: Fuse<TagPaletteEntry> | undefined;

  const frecencies = (now: number): Map<string, number> =>
    new Map(
      sources.fileAccessStats.map((stat) => [
        stat.path,
        frecencyScore(sources.fileAccessStats, stat.path, now),
      ]),
    );
  const hasStats = sources.fileAccessStats.length > 0;

  function searchFiles(
    search: string,
    now: number,
  ): readonly FilePaletteEntry[] {
    if (search === "") {
      if (hasStats) {
        const scores = frecencies(now);
        const score = (file: FilePaletteEntry) => scores.get(file.path) ?? 0;
        // Stable: files never opened keep index order after the opened ones.
        const opened = files.filter((file) => score(file) > 0);
        const rest = files.filter((file) => score(file) <= 0).slice(0, limit);
        return [...opened.sort((a, b) => score(b) - score(a)), ...rest];
      }
      if (sources.quickSwitcherMode) return files;
      const recent = new Set(sources.recentFiles);
      const favorite = new Set(sources.favorites);
      return [
        ...files.filter((file) => recent.has(file.path)).slice(0, 5),
        ...files.filter((file) => favorite.has(file.path)).slice(0, 5),
      ];
    }
    // Fuse scores only the files the gram index lets through, in list order so its ties keep that order.
    const fileIndex = fileCandidateIndex(files);
    const keep = new Set<number>();
    if (hasStats) {
      const opened = new Set(sources.fileAccessStats.map((stat) => stat.path));
      files.forEach((file, at) => opened.has(file.path) && keep.add(at));
    }
    const candidates = findCandidates(fileIndex, {
      pattern: search,
      threshold: fileSearchOptions.threshold!,
      limit: fuzzyCandidateLimit,
      keep,
    });
    const hits = new Fuse(
      candidates.map((at) => files[at]!),
      fileSearchOptions,
    ).search(search);
    if (!hasStats) return hits.map((hit) => hit.item);
    const scores = frecencies(now);
    return hits
      .map((hit) => ({
        item: hit.item,
        rank:
          0.6 * (1 - (hit.score ?? 0)) + 0.4 * (scores.get(hit.item.path) ?? 0),
      }))
      .sort((a, b) => b.rank - a.rank)
      .map((hit) => hit.item);
  }

  return (typed, now = Date.now()) => {
    const { mode, search } = paletteQuery(typed, sources.quickSwitcherMode);
    let results: readonly PaletteEntry[];
    if (mode === "files") results = searchFiles(search, now);
    else if (mode === "commands")
      results =
        search === ""
          ? sources.commands
          : (commandIndex ??= new Fuse(sources.commands, commandSearchOptions))
              .search(search)
              .map((hit) => hit.item);
    else if (mode === "headers")
      results =
        search === ""
          ? sources.headers
          : (headerIndex ??= new Fuse(sources.headers, headerSearchOptions))
              .search(search)
              .map((hit) => hit.item);
    else
      results =
        search === ""
          ? sources.tags
          : (tagIndex ??= new Fuse(sources.tags, tagSearchOptions))
              .search(search)
              .map((hit) => hit.item);
    return { mode, results: results.slice(0, limit) };
  };
}
