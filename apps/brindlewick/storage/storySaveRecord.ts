/**
 * The record of the story save last begun. A save writes it before its first file and names the same save in
 * the manifest it writes last, so a manifest that names another save means the save was killed midway and the
 * story's files may mix two saves.
 */
import { toJsonText } from "../../universe/jsonText";
import type { StoryManifestEntry } from "../../universe/storyLayout";
import { storyPaths } from "../../universe/storyLayout";
import { isRecord } from "../model/recordAccess";
import type { StoryFile } from "../model/storyFiles";

export interface StorySaveRecord {
  readonly storyId: string;
  /** When the save began; the manifest entry's `updatedAt` once the save has finished. */
  readonly startedAt: string;
}

export function saveRecordFile(
  storyFolder: string,
  record: StorySaveRecord,
): StoryFile {
  return {
    path: storyPaths.saveRecord(storyFolder),
    content: toJsonText({ version: 1, ...record }),
  };
}

export function readSaveRecord(text: string): StorySaveRecord | undefined {
  try {
    const value: unknown = JSON.parse(text);
    if (
      !isRecord(value) ||
      typeof value.storyId !== "string" ||
      typeof value.startedAt !== "string"
    )
      return undefined;
    return { storyId: value.storyId, startedAt: value.startedAt };
  } catch {
    return undefined;
  }
}

/** The warning for a story whose last save began but never reached its manifest; undefined when it finished. */
export function interruptedSaveWarning(
  entry: StoryManifestEntry,
  recordText: string | undefined,
): string | undefined {
  if (recordText === undefined) return undefined;
  const record = readSaveRecord(recordText);
  if (
    !record ||
    record.storyId !== entry.id ||
    record.startedAt === entry.updatedAt
  )
    return undefined;
  return `The save of "${entry.name}" begun at ${record.startedAt} did not finish: the story's files may mix that save with the one before it. Check the story and save it again.`;
}
