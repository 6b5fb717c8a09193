import { suiteKeys } from "./suiteStorage";
import { readStored, type KeyValueStore } from "../ui/pageStorage";

export const MAX_RECENT_UNIVERSES = 8;

// Where the applications kept their recent folders before the suite had its own list.
const legacySettingsKeys = ["halvenmoor.settings.v4", "halvenmoor.settings.v3", "brindlewick.settings.v1", "tessarium.settings.v1"];

function entriesOf(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (value === null || typeof value !== "object") return [];
  const record = value as Record<string, unknown>;
  return [record.recentUniverses, record.recentProjects, record.recentUniverse, record.lastOpenedProject].flatMap((entry) =>
    Array.isArray(entry) ? entry : [entry],
  );
}

function parsedEntries(text: string | null): unknown[] {
  if (text === null) return [];
  try {
    return entriesOf(JSON.parse(text));
  } catch {
    return [];
  }
}

// Non-blank desktop paths, first occurrence kept, at most eight.
export function cleanRecentList(entries: readonly unknown[]): string[] {
  const paths = entries.filter(
    (entry): entry is string => typeof entry === "string" && entry.trim() !== "" && !entry.startsWith("browser:"),
  );
  return [...new Set(paths)].slice(0, MAX_RECENT_UNIVERSES);
}

export function readRecentUniverses(store: KeyValueStore | undefined): string[] {
  const stored = readStored(store, suiteKeys.recentUniverses);
  if (stored !== null) return cleanRecentList(parsedEntries(stored));
  return cleanRecentList([
    readStored(store, suiteKeys.sharedUniversePath),
    ...legacySettingsKeys.flatMap((key) => parsedEntries(readStored(store, key))),
  ]);
}

export function rememberUniverse(list: readonly string[], path: string): string[] {
  return cleanRecentList([path, ...list.filter((entry) => entry !== path)]);
}

export function baseName(path: string): string {
  const segments = path.split(/[/\\]/).filter((segment) => segment !== "");
  return segments[segments.length - 1] ?? path;
}
