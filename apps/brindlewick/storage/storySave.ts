/** Saving the active story: the file set in writing order, written one by one, then the manifest. */
import { stringifyIntegrationConfig } from "../model/integrationConfig";
import { withStoryIdentity } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { MANIFEST_PATH, storageSlug, storyFolderForId, storyFolderOf, storyPaths, UNIVERSE_CONFIG_PATH } from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import type { StoryManifestEntry } from "../../universe/storyLayout";
import { buildStoryFileSet, type StoryFile } from "../model/storyFiles";
import type { LoadedManifest, StoryWorkspace } from "./storyWorkspace";

export const NO_ACTIVE_STORY = "No active Orvanel Brindlewick story is available for this universe.";

export interface WriteResult {
  readonly ok: boolean;
  readonly path: string;
  readonly modifiedMs: number | null;
  readonly message: string | null;
}

export interface StorySaveResult extends WriteResult {
  readonly storyPath?: string;
  readonly storyModifiedMs?: number | null;
  readonly manifest?: LoadedManifest;
  readonly manifestModifiedMs?: number | null;
  /** On a failure: the files of this save that were written before it stopped, in order. */
  readonly writtenPaths?: readonly string[];
}

/** Writes one universe-relative file; `expectedModifiedMs` asks for the conflict check. */
export type UniverseFileWriter = (relativePath: string, content: string, expectedModifiedMs?: number | null) => Promise<WriteResult>;

/**
 * The story's folder. A story id that a desktop path cannot hold (":" or "\") gets its storage slug as folder
 * name; the manifest records the folder, so the loader finds it again.
 */
export function storyFolderForSave(entry: StoryManifestEntry): string {
  if (entry.path.endsWith("/story.json") || entry.path.endsWith(".brindlewick.json")) {
    const folder = storyFolderOf(entry);
    if (!/[:\\]/.test(folder)) return folder;
  }
  return /[:\\]/.test(entry.id) ? storyFolderForId(storageSlug(entry.id, "story")) : storyFolderForId(entry.id);
}

export interface StorySavePlan {
  readonly storyPath: string;
  readonly project: StoryProject;
  /** The universe configuration, when the snapshot had none. */
  readonly universeConfig?: StoryFile;
  readonly files: readonly StoryFile[];
}

/** Throws without an active story; a story whose records would share a file is refused as a message. */
export function planStorySave(workspace: StoryWorkspace, given: StoryProject): StorySavePlan | { readonly refusal: string } {
  const entry = workspace.activeStory;
  if (!entry) throw new Error(NO_ACTIVE_STORY);
  const folder = storyFolderForSave(entry);
  // Normalised once here; the file set then takes it as it is.
  const project = withStoryIdentity(given, entry.id, given.name || entry.name);
  const set = buildStoryFileSet(project, folder);
  if (!set.ok) return { refusal: set.message };
  const hasUniverseConfig = workspace.files.some((file) => file.relativePath === UNIVERSE_CONFIG_PATH);
  return {
    storyPath: storyPaths.storyFile(folder),
    project,
    ...(!hasUniverseConfig ? { universeConfig: { path: UNIVERSE_CONFIG_PATH, content: stringifyIntegrationConfig(project.integrationConfig) } } : {}),
    files: set.files,
  };
}

function failedMidway(result: WriteResult, written: readonly string[], total: number): StorySaveResult {
  if (written.length === 0) return { ...result, writtenPaths: [] };
  // Nothing is rolled back: say which files already hold the new story, so the writer knows it is half saved.
  const message = `${result.message ?? "Could not save file."} ${written.length} of ${total} story files were written before the save stopped (${written.join(", ")}); the story is not saved yet.`;
  return { ...result, message, writtenPaths: written };
}

async function writeSafely(write: UniverseFileWriter, file: StoryFile, expected?: number | null): Promise<WriteResult> {
  try {
    return await write(file.path, file.content, expected);
  } catch (error) {
    return { ok: false, path: file.path, modifiedMs: null, message: error instanceof Error ? error.message : String(error) };
  }
}

/**
 * Writes at most this many files at once. Each write is a synced replace, and the disk commits several
 * syncs together: one after another, 2,000 files took seconds.
 */
export const WRITES_IN_FLIGHT = 8;

/**
 * Writes `files` with up to `limit` writes in flight. After the first refusal no new write starts; the ones
 * already started are awaited, so `written` holds exactly the files that were written (in the files' order).
 */
export async function writeConcurrently(
  write: UniverseFileWriter,
  files: readonly StoryFile[],
  limit: number,
): Promise<{ readonly written: readonly string[]; readonly refusal?: WriteResult }> {
  const done: boolean[] = new Array<boolean>(files.length).fill(false);
  let next = 0;
  let refusal: WriteResult | undefined;
  const lane = async () => {
    while (refusal === undefined && next < files.length) {
      const index = next;
      next += 1;
      const result = await writeSafely(write, files[index]!);
      if (result.ok) done[index] = true;
      else refusal ??= result;
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, files.length) }, lane));
  const written = files.filter((_, index) => done[index]).map((file) => file.path);
  return refusal === undefined ? { written } : { written, refusal };
}

/**
 * The universe configuration (when missing) and the story file go first, one after the other; the story file
 * alone carries the conflict check, so a story changed on disk is refused before its other files change. The
 * rest follow several at a time, then the manifest. The first refusal stops the save and is its answer. Files
 * whose text equals what `onDisk` says the universe holds are not written again (the story file and the
 * manifest always are): an edit touches a few of a story's thousands of files.
 */
export async function saveStoryFiles(
  workspace: StoryWorkspace,
  given: StoryProject,
  expectedStoryModifiedMs: number | null | undefined,
  write: UniverseFileWriter,
  now: () => Date = () => new Date(),
  onDisk: ReadonlyMap<string, string> = new Map(),
): Promise<StorySaveResult> {
  const plan = planStorySave(workspace, given);
  if ("refusal" in plan) return { ok: false, path: "", modifiedMs: null, message: plan.refusal, writtenPaths: [] };
  const written: string[] = [];
  const total = plan.files.length + (plan.universeConfig ? 1 : 0) + 1;
  if (plan.universeConfig) {
    const result = await writeSafely(write, plan.universeConfig);
    if (!result.ok) return failedMidway(result, written, total);
    written.push(plan.universeConfig.path);
  }
  let storyResult: WriteResult | undefined;
  const storyFile = plan.files.find((file) => file.path === plan.storyPath);
  if (storyFile) {
    storyResult = await writeSafely(write, storyFile, expectedStoryModifiedMs ?? null);
    if (!storyResult.ok) return failedMidway(storyResult, written, total);
    written.push(storyFile.path);
  }
  const rest = plan.files.filter((file) => file !== storyFile && onDisk.get(file.path) !== file.content);
  const batch = await writeConcurrently(write, rest, WRITES_IN_FLIGHT);
  written.push(...batch.written);
  if (batch.refusal) return failedMidway(batch.refusal, written, total);
  const entry = workspace.activeStory!;
  const manifest: LoadedManifest = {
    version: "0.2",
    activeStoryId: entry.id,
    stories: workspace.manifest.stories.map((story) =>
      story.id === entry.id ? { ...story, path: plan.storyPath, updatedAt: now().toISOString() } : story,
    ),
  };
  const manifestResult = await writeSafely(write, { path: MANIFEST_PATH, content: toJsonText(manifest) });
  if (!manifestResult.ok) return failedMidway(manifestResult, written, total);
  const story = storyResult ?? { ok: true, path: plan.storyPath, modifiedMs: null, message: null };
  return {
    ...story,
    storyPath: plan.storyPath,
    storyModifiedMs: story.modifiedMs,
    manifest,
    manifestModifiedMs: manifestResult.modifiedMs,
  };
}
