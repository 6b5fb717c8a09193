/** Saving the active story: the file set in writing order, written one by one, then the manifest. */
import { stringifyIntegrationConfig } from "../model/integrationConfig";
import { withStoryIdentity } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import {
  MANIFEST_PATH,
  storageSlug,
  storyFolderForId,
  storyFolderOf,
  storyPaths,
  UNIVERSE_CONFIG_PATH,
} from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import type { StoryManifestEntry } from "../../universe/storyLayout";
import { streamStoryFileSet, type StoryFile } from "../model/storyFiles";
import type { LoadedManifest, StoryWorkspace } from "./storyWorkspace";
import { saveRecordFile } from "./storySaveRecord";

export const NO_ACTIVE_STORY =
  "No active Orvanel Brindlewick story is available for this universe.";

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
export type UniverseFileWriter = (
  relativePath: string,
  content: string,
  expectedModifiedMs?: number | null,
) => Promise<WriteResult>;

/**
 * The story's folder. A story id that a desktop path cannot hold (":" or "\") gets its storage slug as folder
 * name; the manifest records the folder, so the loader finds it again.
 */
export function storyFolderForSave(entry: StoryManifestEntry): string {
  if (
    entry.path.endsWith("/story.json") ||
    entry.path.endsWith(".brindlewick.json")
  ) {
    const folder = storyFolderOf(entry);
    if (!/[:\\]/.test(folder)) return folder;
  }
  return /[:\\]/.test(entry.id)
    ? storyFolderForId(storageSlug(entry.id, "story"))
    : storyFolderForId(entry.id);
}

export interface StorySavePlan {
  readonly storyFolder: string;
  readonly storyPath: string;
  readonly project: StoryProject;
  /** The universe configuration, when the snapshot had none. */
  readonly universeConfig?: StoryFile;
  /** How many files `files` holds. */
  readonly count: number;
  /** The story's files in writing order, each serialised when reached; read once. */
  readonly files: Iterable<StoryFile>;
}

/** Throws without an active story; a story whose records would share a file is refused as a message. */
export function planStorySave(
  workspace: StoryWorkspace,
  given: StoryProject,
): StorySavePlan | { readonly refusal: string } {
  const entry = workspace.activeStory;
  if (!entry) throw new Error(NO_ACTIVE_STORY);
  const folder = storyFolderForSave(entry);
  // Normalised once here; the file set then takes it as it is.
  const project = withStoryIdentity(given, entry.id, given.name || entry.name);
  const set = streamStoryFileSet(project, folder);
  if (!set.ok) return { refusal: set.message };
  const hasUniverseConfig = workspace.files.some(
    (file) => file.relativePath === UNIVERSE_CONFIG_PATH,
  );
  return {
    storyFolder: folder,
    storyPath: storyPaths.storyFile(folder),
    project,
    ...(!hasUniverseConfig
      ? {
          universeConfig: {
            path: UNIVERSE_CONFIG_PATH,
            content: stringifyIntegrationConfig(project.integrationConfig),
          },
        }
      : {}),
    count: set.count,
    files: set.files,
  };
}

function failedMidway(
  result: WriteResult,
  written: readonly string[],
  total: number,
): StorySaveResult {
  if (written.length === 0) return { ...result, writtenPaths: [] };
  // Nothing is rolled back: say which files already hold the new story, so the writer knows it is half saved.
  const message = `${result.message ?? "Could not save file."} ${written.length} of ${total} story files were written before the save stopped (${written.join(", ")}); the story is not saved yet.`;
  return { ...result, message, writtenPaths: written };
}

async function writeSafely(
  write: UniverseFileWriter,
  file: StoryFile,
  expected?: number | null,
): Promise<WriteResult> {
  try {
    return await write(file.path, file.content, expected);
  } catch (error) {
    return {
      ok: false,
      path: file.path,
      modifiedMs: null,
      message: error instanceof Error ? error.message : String(error),
    };
  }
}

/**
 * Writes at most this many files at once. Each write is a synced replace, and the disk commits several
 * syncs together: one after another, 2,000 files took seconds.
 */
export const WRITES_IN_FLIGHT = 8;

/**
 * Writes `files` in order in one go, as a host command that flushes them together: the first `written` of them
 * hold their new text, the rest their old, and `refusal` says why it stopped.
 */
export type UniverseFilesWriter = (
  files: readonly StoryFile[],
) => Promise<{ readonly written: number; readonly refusal?: WriteResult }>;

/**
 * How a save hands files to a writer of many: one call per file costs the bridge and the disk a round each
 * (2,000 files took seconds), while one call for the whole story would hold megabytes of text in one message.
 */
export const FILES_PER_CALL = 128;
export const BYTES_PER_CALL = 1 << 20;
export const CALLS_IN_FLIGHT = 4;

/** `files` in order, cut into groups of at most `maxFiles` files and (unless one file is larger) `maxBytes`. */
export function* groupsOf(
  files: Iterable<StoryFile>,
  maxFiles: number,
  maxBytes: number,
): Generator<StoryFile[]> {
  let group: StoryFile[] = [];
  let bytes = 0;
  for (const file of files) {
    if (
      group.length > 0 &&
      (group.length >= maxFiles || bytes + file.content.length > maxBytes)
    ) {
      yield group;
      group = [];
      bytes = 0;
    }
    group.push(file);
    bytes += file.content.length;
  }
  if (group.length > 0) yield group;
}

export function groupFiles(
  files: Iterable<StoryFile>,
  maxFiles: number,
  maxBytes: number,
): StoryFile[][] {
  return [...groupsOf(files, maxFiles, maxBytes)];
}

type GroupWrite = (
  group: readonly StoryFile[],
) => Promise<{ readonly written: number; readonly refusal?: WriteResult }>;

/**
 * Writes the groups with up to `limit` calls in flight. After the first refusal no new call starts; the ones
 * already started are awaited, so `written` holds exactly the files that were written (in the files' order).
 */
async function writeGroups(
  write: GroupWrite,
  groups: Iterable<readonly StoryFile[]>,
  limit: number,
): Promise<{
  readonly written: readonly string[];
  readonly refusal?: WriteResult;
}> {
  // Groups are taken from `groups` only when a lane is free, so building the next group overlaps the
  // writes already in flight, and nothing more is built after a refusal.
  const source = groups[Symbol.iterator]();
  const started: (readonly StoryFile[])[] = [];
  const done: number[] = [];
  let refusal: WriteResult | undefined;
  const lane = async () => {
    while (refusal === undefined) {
      const next = source.next();
      if (next.done) return;
      const group = next.value;
      const index = started.push(group) - 1;
      done.push(0);
      let result: Awaited<ReturnType<GroupWrite>>;
      try {
        result = await write(group);
      } catch (error) {
        const message = error instanceof Error ? error.message : String(error);
        result = {
          written: 0,
          refusal: {
            ok: false,
            path: group[0]!.path,
            modifiedMs: null,
            message,
          },
        };
      }
      done[index] = Math.max(0, Math.min(group.length, result.written));
      if (result.refusal) refusal ??= result.refusal;
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, limit) }, lane));
  const written = started.flatMap((group, index) =>
    group.slice(0, done[index]).map((file) => file.path),
  );
  return refusal === undefined ? { written } : { written, refusal };
}

/**
 * Writes `files` with up to `limit` writes in flight. After the first refusal no new write starts; the ones
 * already started are awaited, so `written` holds exactly the files that were written (in the files' order).
 */
export function writeConcurrently(
  write: UniverseFileWriter,
  files: Iterable<StoryFile>,
  limit: number,
): Promise<{
  readonly written: readonly string[];
  readonly refusal?: WriteResult;
}> {
  const one: GroupWrite = async ([file]) => {
    const result = await writeSafely(write, file!);
    return result.ok ? { written: 1 } : { written: 0, refusal: result };
  };
  return writeGroups(
    one,
    (function* () {
      for (const file of files) yield [file];
    })(),
    limit,
  );
}

/** Writes `files` a group per call through a writer of many, several calls in flight, with the same stop rule. */
export function writeInGroups(
  write: UniverseFilesWriter,
  files: Iterable<StoryFile>,
  limits: {
    readonly filesPerCall: number;
    readonly bytesPerCall: number;
    readonly inFlight: number;
  } = {
    filesPerCall: FILES_PER_CALL,
    bytesPerCall: BYTES_PER_CALL,
    inFlight: CALLS_IN_FLIGHT,
  },
): Promise<{
  readonly written: readonly string[];
  readonly refusal?: WriteResult;
}> {
  return writeGroups(
    write,
    groupsOf(files, limits.filesPerCall, limits.bytesPerCall),
    limits.inFlight,
  );
}

export interface SaveStoryOptions {
  readonly now?: () => Date;
  /** What the universe's files held when last read or written: files that would not change are skipped. */
  readonly onDisk?: ReadonlyMap<string, string>;
  /** Writes many files per call where the host offers it; else each file goes through the single writer. */
  readonly writeFiles?: UniverseFilesWriter;
}

/**
 * The save record goes first: it names this save, and only the manifest written last names it too, so a save
 * killed midway is told on the next load. Then the universe configuration (when missing) and the story file, one
 * after the other; the story file alone carries the conflict check, so a story changed on disk is refused before
 * its other files change. The rest follow several at a time (in groups, through `writeFiles`, when given), then
 * the manifest. The first refusal stops the save and is its answer. Files whose text equals what `onDisk` says
 * the universe holds are not written again (the story file and the manifest always are): an edit touches a few
 * of a story's thousands of files.
 */
export async function saveStoryFiles(
  workspace: StoryWorkspace,
  given: StoryProject,
  expectedStoryModifiedMs: number | null | undefined,
  write: UniverseFileWriter,
  options: SaveStoryOptions = {},
): Promise<StorySaveResult> {
  const {
    now = () => new Date(),
    onDisk = new Map<string, string>(),
    writeFiles,
  } = options;
  const plan = planStorySave(workspace, given);
  if ("refusal" in plan)
    return {
      ok: false,
      path: "",
      modifiedMs: null,
      message: plan.refusal,
      writtenPaths: [],
    };
  const entry = workspace.activeStory!;
  const startedAt = now().toISOString();
  const recorded = await writeSafely(
    write,
    saveRecordFile(plan.storyFolder, { storyId: entry.id, startedAt }),
  );
  if (!recorded.ok) return { ...recorded, writtenPaths: [] };
  const written: string[] = [];
  const total = plan.count + (plan.universeConfig ? 1 : 0) + 1;
  const stopped = async (result: WriteResult): Promise<StorySaveResult> => {
    // Stopped before any story file changed: the record names the last finished save again, so the next load
    // does not take this refusal for a save cut short.
    if (written.length === 0)
      await writeSafely(
        write,
        saveRecordFile(plan.storyFolder, {
          storyId: entry.id,
          startedAt: entry.updatedAt,
        }),
      );
    return failedMidway(result, written, total);
  };
  if (plan.universeConfig) {
    const result = await writeSafely(write, plan.universeConfig);
    if (!result.ok) return stopped(result);
    written.push(plan.universeConfig.path);
  }
  let storyResult: WriteResult | undefined;
  // The story file comes first in the file set; the rest is serialised while it is being written out.
  const files = plan.files[Symbol.iterator]();
  const head = files.next();
  const storyFile =
    !head.done && head.value.path === plan.storyPath ? head.value : undefined;
  if (storyFile) {
    storyResult = await writeSafely(
      write,
      storyFile,
      expectedStoryModifiedMs ?? null,
    );
    if (!storyResult.ok) return stopped(storyResult);
    written.push(storyFile.path);
  }
  const rest = (function* () {
    if (!head.done && !storyFile) yield head.value;
    for (let next = files.next(); !next.done; next = files.next()) {
      if (onDisk.get(next.value.path) !== next.value.content) yield next.value;
    }
  })();
  const batch = writeFiles
    ? await writeInGroups(writeFiles, rest)
    : await writeConcurrently(write, rest, WRITES_IN_FLIGHT);
  written.push(...batch.written);
  if (batch.refusal) return stopped(batch.refusal);
  const manifest: LoadedManifest = {
    version: "0.2",
    activeStoryId: entry.id,
    stories: workspace.manifest.stories.map((story) =>
      story.id === entry.id
        ? { ...story, path: plan.storyPath, updatedAt: startedAt }
        : story,
    ),
  };
  const manifestResult = await writeSafely(write, {
    path: MANIFEST_PATH,
    content: toJsonText(manifest),
  });
  if (!manifestResult.ok) return stopped(manifestResult);
  const story = storyResult ?? {
    ok: true,
    path: plan.storyPath,
    modifiedMs: null,
    message: null,
  };
  return {
    ...story,
    storyPath: plan.storyPath,
    storyModifiedMs: story.modifiedMs,
    manifest,
    manifestModifiedMs: manifestResult.modifiedMs,
  };
}
