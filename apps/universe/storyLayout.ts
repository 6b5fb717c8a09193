/** Where a story lives inside a universe folder: paths, file-name slugs and the manifest. The story application
 * writes this layout and the reader reads it. */
import { fnv1a32Hex } from "./fnv1a";
import { storageIdSlug } from "./slug";
import { changesFolder, storyStorageFolder } from "./universeFiles";

export const STORAGE_VERSION = "0.4";
export const BRINDLEWICK_ROOT = storyStorageFolder;
export const MANIFEST_PATH = `${BRINDLEWICK_ROOT}/manifest.json`;
export const UNIVERSE_CONFIG_PATH = `${BRINDLEWICK_ROOT}/config.yaml`;
export const STORIES_FOLDER = `${BRINDLEWICK_ROOT}/stories`;
export const WORKING_COPIES_FOLDER = `${BRINDLEWICK_ROOT}/working-copies`;
export const CHANGES_FOLDER = changesFolder;

const STORAGE_NAME_LIMIT = 80;
const HASHED_PREFIX_LENGTH = 71;

export interface StoryManifestEntry {
  readonly id: string;
  readonly name: string;
  readonly path: string;
  readonly createdAt?: string;
  readonly updatedAt: string;
}

export interface StoryManifest {
  readonly version: "0.2";
  readonly activeStoryId?: string;
  readonly stories: readonly StoryManifestEntry[];
}

const slugOf = storageIdSlug;

/**
 * File name of a record: its slug, or the raw id when the slug is empty. A slug longer than 80 characters keeps
 * 71 of them and adds a hash of the raw id, so two long ids that share a beginning get two files.
 */
export function storageSlug(id: string, emptyFallback?: string): string {
  const slug = slugOf(id);
  if (slug === "") return emptyFallback ?? id;
  if (slug.length <= STORAGE_NAME_LIMIT) return slug;
  return `${slug.slice(0, HASHED_PREFIX_LENGTH)}-${fnv1a32Hex(id)}`;
}

/** Older stories cut long slugs to 80 characters; the loader tries that name after the current one. */
export function legacyStorageSlug(id: string, emptyFallback?: string): string {
  const slug = slugOf(id).slice(0, STORAGE_NAME_LIMIT);
  return slug === "" ? (emptyFallback ?? id) : slug;
}

export function storageSlugCandidates(
  id: string,
  emptyFallback?: string,
): string[] {
  return [
    ...new Set([
      storageSlug(id, emptyFallback),
      legacyStorageSlug(id, emptyFallback),
    ]),
  ];
}

/** Two records of one kind that would share a file; saving them would lose one of them. */
export function findStorageNameClash(
  kind: string,
  ids: readonly string[],
): string | undefined {
  const owners = new Map<string, string>();
  for (const id of ids) {
    const name = storageSlug(id);
    const owner = owners.get(name);
    if (owner !== undefined && owner !== id) {
      return `The ${kind} ids "${owner}" and "${id}" would both be stored as "${name}". Rename one of them before saving.`;
    }
    owners.set(name, id);
  }
  return undefined;
}

export function storyFolderForId(storyId: string): string {
  return `${STORIES_FOLDER}/${storyId}`;
}

/**
 * The story folder named by the manifest entry's path, so a folder once chosen is found again even when
 * the story id holds characters that a path cannot.
 */
export function storyFolderOf(
  entry: Pick<StoryManifestEntry, "id" | "path">,
): string {
  const path = (entry.path ?? "").replace(/\\/g, "/");
  if (path.endsWith("/story.json")) return path.slice(0, -"/story.json".length);
  if (path.endsWith(".brindlewick.json"))
    return path.slice(0, -".brindlewick.json".length);
  return storyFolderForId(entry.id);
}

export const storyPaths = {
  storyFile: (folder: string) => `${folder}/story.json`,
  canvasFile: (folder: string) => `${folder}/authoring/canvas.json`,
  storyConfig: (folder: string) => `${folder}/config.yaml`,
  /** The save last begun, written before every other file of a save (see storySaveRecord). */
  saveRecord: (folder: string) => `${folder}/last-save.json`,
  sequenceFolder: (folder: string, sequenceId: string) =>
    `${folder}/sequences/${storageSlug(sequenceId)}`,
  sequenceFile: (folder: string, sequenceId: string) =>
    `${storyPaths.sequenceFolder(folder, sequenceId)}/sequence.json`,
  eventFile: (folder: string, sequenceId: string, eventId: string) =>
    `${storyPaths.sequenceFolder(folder, sequenceId)}/events/${storageSlug(eventId)}.json`,
  eventScript: (folder: string, sequenceId: string, eventId: string) =>
    `${storyPaths.sequenceFolder(folder, sequenceId)}/events/${storageSlug(eventId)}.vesket`,
  branchFile: (folder: string, sequenceId: string, branchId: string) =>
    `${storyPaths.sequenceFolder(folder, sequenceId)}/branches/${storageSlug(branchId)}.json`,
} as const;

export function legacySingleFilePath(storyId: string): string {
  return `${STORIES_FOLDER}/${storyId}.brindlewick.json`;
}

export function workingCopyPath(canonRefId: string): string {
  return `${WORKING_COPIES_FOLDER}/${storageSlug(canonRefId, "canon-ref")}.md`;
}
