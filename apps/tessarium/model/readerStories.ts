// The stories of a universe as the reader shows them: sequences of scenes read from the story files.
import { MANIFEST_PATH, storyFolderOf, storyPaths } from "../../universe/storyLayout";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { toForwardSlashes } from "./readerPaths";
import { sceneRoute, storyRoute } from "./readerRoutes";

export interface ReaderScene {
  readonly id: string;
  readonly name: string;
  readonly description?: string;
  readonly text?: string;
  readonly canonRefs: readonly string[];
  readonly coverImage?: string;
  readonly images?: readonly string[];
  readonly route: string;
  readonly html: string;
}

export interface ReaderSequence {
  readonly id: string;
  readonly name: string;
  readonly events: readonly ReaderScene[];
}

export interface ReaderStory {
  readonly id: string;
  readonly name: string;
  readonly route: string;
  readonly sequences: readonly ReaderSequence[];
}

type JsonRecord = Record<string, unknown>;

const isRecord = (value: unknown): value is JsonRecord =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const isText = (value: unknown): value is string => typeof value === "string";
const records = (value: unknown): JsonRecord[] => (Array.isArray(value) ? value.filter(isRecord) : []);
const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter(isText) : []);

type FileReader = (path: string) => JsonRecord | undefined;

function jsonReaderOver(files: readonly VaultFile[]): FileReader {
  const byPath = new Map<string, string>();
  for (const file of files) if (!file.binary) byPath.set(toForwardSlashes(file.relativePath), file.content);
  return (path) => {
    const content = byPath.get(toForwardSlashes(path));
    if (content === undefined) return undefined;
    try {
      const value: unknown = JSON.parse(content);
      return isRecord(value) ? value : undefined;
    } catch {
      return undefined;
    }
  };
}

/** Image assets of a story, id to universe-relative path. */
function imageAssetsOf(story: JsonRecord): Map<string, string> {
  const assets = new Map<string, string>();
  for (const asset of records(story.assets)) {
    if (isText(asset.id) && isText(asset.path) && asset.kind === "image") assets.set(asset.id, asset.path);
  }
  return assets;
}

const assetIdOf = (value: unknown): unknown => (isRecord(value) ? value.assetId : undefined);

export function readSceneEvent(
  file: JsonRecord,
  storyId: string,
  assets: ReadonlyMap<string, string>,
): ReaderScene | undefined {
  const event = isRecord(file.event) ? file.event : file;
  if (!isText(event.id) || !isText(event.name)) return undefined;
  const mapped = (assetId: unknown) => (isText(assetId) ? assets.get(assetId) : undefined);
  const coverImage = mapped(assetIdOf(event.coverImage));
  const beatImages = [
    ...records(event.dialogueBeats),
    ...records(event.dialogues).flatMap((dialogue) => records(dialogue.beats)),
  ].map((beat) => mapped(assetIdOf(beat.sceneImage)));
  const images = [...new Set([coverImage, ...beatImages].filter(isText))];
  const text = isRecord(event.text) && isText(event.text.content) ? event.text.content : undefined;
  return {
    id: event.id,
    name: event.name,
    ...(isText(event.description) ? { description: event.description } : {}),
    ...(text === undefined ? {} : { text }),
    canonRefs: texts(event.canonRefs),
    ...(coverImage === undefined ? {} : { coverImage }),
    ...(images.length > 0 ? { images } : {}),
    route: sceneRoute(storyId, event.id),
    html: "",
  };
}

function readSequences(
  read: FileReader,
  story: JsonRecord,
  storyId: string,
  storyName: string,
  folder: string,
  warnings: string[],
): ReaderSequence[] {
  const assets = imageAssetsOf(story);
  const sequences: ReaderSequence[] = [];
  for (const sequenceId of texts(story.sequenceIds)) {
    const sequenceFile = read(storyPaths.sequenceFile(folder, sequenceId));
    if (!sequenceFile) {
      warnings.push(`Could not read sequence ${sequenceId} in ${storyName}.`);
      continue;
    }
    const sequence = isRecord(sequenceFile.sequence) ? sequenceFile.sequence : sequenceFile;
    const events: ReaderScene[] = [];
    for (const eventId of texts(sequence.eventIds)) {
      const eventFile = read(storyPaths.eventFile(folder, sequenceId, eventId));
      const scene = eventFile ? readSceneEvent(eventFile, storyId, assets) : undefined;
      if (scene) events.push(scene);
    }
    sequences.push({ id: sequenceId, name: isText(sequence.name) ? sequence.name : sequenceId, events });
  }
  return sequences;
}

function readLegacyScenes(story: JsonRecord, storyId: string): ReaderSequence[] {
  const assets = imageAssetsOf(story);
  const events = records(story.events)
    .map((event) => readSceneEvent(event, storyId, assets))
    .filter((scene): scene is ReaderScene => scene !== undefined);
  return [{ id: "legacy", name: "Scenes", events }];
}

export function readPublishedStories(files: readonly VaultFile[], warnings: string[]): ReaderStory[] {
  const read = jsonReaderOver(files);
  const manifest = read(MANIFEST_PATH);
  if (!manifest) return [];
  const stories: ReaderStory[] = [];
  for (const entry of Array.isArray(manifest.stories) ? manifest.stories : []) {
    if (!isRecord(entry) || !isText(entry.id) || !isText(entry.name) || !isText(entry.path) || entry.path.includes("..")) {
      warnings.push("Ignored an invalid Brindlewick story manifest entry.");
      continue;
    }
    const path = toForwardSlashes(entry.path);
    const story = read(path);
    if (!story) {
      warnings.push(`Could not read Brindlewick story ${entry.name}.`);
      continue;
    }
    const name = isText(story.name) ? story.name : entry.name;
    const sequences = path.endsWith(".brindlewick.json")
      ? readLegacyScenes(story, entry.id)
      : readSequences(read, story, entry.id, name, storyFolderOf({ id: entry.id, path }), warnings);
    stories.push({ id: entry.id, name, route: storyRoute(entry.id), sequences });
  }
  return stories;
}
