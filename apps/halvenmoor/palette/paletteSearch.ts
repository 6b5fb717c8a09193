// Which entries the palette lists for a typed text: mode by prefix character, fuzzy search, frecency ranking.
import Fuse, { type IFuseOptions } from "fuse.js";
import {
  frecencyScore,
  type FileAccessStat,
} from "../workspace/model/frecency";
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

const fileSearchOptions: IFuseOptions<FilePaletteEntry> = {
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
  let fileIndex: Fuse<FilePaletteEntry> | undefined;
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
        return [...files].sort((a, b) => score(b) - score(a));
      }
      if (sources.quickSwitcherMode) return files;
      const recent = new Set(sources.recentFiles);
      const favorite = new Set(sources.favorites);
      return [
        ...files.filter((file) => recent.has(file.path)).slice(0, 5),
        ...files.filter((file) => favorite.has(file.path)).slice(0, 5),
      ];
    }
    fileIndex ??= new Fuse(files, fileSearchOptions);
    const hits = fileIndex.search(search);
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
