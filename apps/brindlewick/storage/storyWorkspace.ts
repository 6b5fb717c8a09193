/** The opened universe of the story application, built from a snapshot of its text files. */
import { parseIntegrationConfig } from "../model/integrationConfig";
import {
  detectBrowserLocale,
  syncLocalizationCatalog,
} from "../model/localisation";
import { normalizeProject } from "../model/normalizeProject";
import type { CanonRef, StoryProject } from "../model/project";
import type { StoryUniverseProfile } from "../model/storyCanonIndex";
import {
  asRecord,
  isRecord,
  omitKeys,
  type JsonRecord,
} from "../model/recordAccess";
import {
  legacySingleFilePath,
  MANIFEST_PATH,
  storageSlug,
  storageSlugCandidates,
  storyFolderForId,
  storyPaths,
  UNIVERSE_CONFIG_PATH,
  type StoryManifestEntry,
} from "../../universe/storyLayout";
import { eventToVesket } from "../model/vesket/serialize";
import { storyFolderForSave } from "./storySave";
import { interruptedSaveWarning } from "./storySaveRecord";

export interface UniverseFilePayload {
  readonly relativePath: string;
  readonly absolutePath?: string;
  readonly content: string;
  readonly modifiedMs: number | null;
}

export interface UniverseReadError {
  readonly relativePath: string;
  readonly message: string;
}

export interface UniverseReadResult {
  readonly rootPath: string;
  readonly files: readonly UniverseFilePayload[];
  readonly directories: readonly string[];
  readonly errors: readonly UniverseReadError[];
}

/** The part of the canon index the storage layer relies on. */
export interface StoryCanonIndexView {
  readonly canonRefs: readonly CanonRef[];
}

export interface VesketApplyView {
  readonly project: StoryProject;
  readonly errors: readonly {
    readonly line: number;
    readonly message: string;
  }[];
  readonly changed: boolean;
}

/** The readers of notes, profile and event scripts, which live with the canon index and the vesket applier. */
export interface StoryUniverseReaders<
  CanonIndex extends StoryCanonIndexView = StoryCanonIndexView,
> {
  buildCanonIndex(files: readonly UniverseFilePayload[]): CanonIndex;
  readStoryUniverseProfile(
    files: readonly UniverseFilePayload[],
  ): StoryUniverseProfile | undefined;
  applyVesket?(
    project: StoryProject,
    eventId: string,
    text: string,
  ): VesketApplyView;
}

export interface LoadedManifest {
  readonly version: "0.1" | "0.2";
  readonly activeStoryId?: string;
  readonly stories: readonly StoryManifestEntry[];
}

export interface StoryWorkspace<
  CanonIndex extends StoryCanonIndexView = StoryCanonIndexView,
> {
  readonly manifest: LoadedManifest;
  readonly universeProfile?: StoryUniverseProfile;
  readonly canonIndex: CanonIndex;
  readonly files: readonly UniverseFilePayload[];
  readonly activeStory?: StoryManifestEntry;
  readonly activeProject: StoryProject;
  readonly storyModifiedMs?: number | null;
  readonly createdDefaultStory: boolean;
  readonly loadWarnings?: readonly string[];
}

/** The workspace with one file as it was just written, in place of the copy read at open. */
export function withUniverseFile<W extends StoryWorkspace>(
  workspace: W,
  file: UniverseFilePayload,
): W {
  return {
    ...workspace,
    files: [
      ...workspace.files.filter(
        (entry) => entry.relativePath !== file.relativePath,
      ),
      file,
    ],
  };
}

type FileMap = ReadonlyMap<string, UniverseFilePayload>;

function readJson(files: FileMap, path: string): JsonRecord | undefined {
  const file = files.get(path);
  if (!file) return undefined;
  try {
    const value: unknown = JSON.parse(file.content);
    return isRecord(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

function hasText(record: JsonRecord, ...keys: string[]): boolean {
  return keys.every((key) => typeof record[key] === "string");
}

function readManifest(files: FileMap, warnings: string[]): LoadedManifest {
  const file = files.get(MANIFEST_PATH);
  if (!file) return { version: "0.1", stories: [] };
  let value: unknown;
  try {
    value = JSON.parse(file.content);
  } catch (error) {
    warnings.push(
      `Could not parse ${MANIFEST_PATH}: ${error instanceof Error ? error.message : String(error)}`,
    );
    return { version: "0.1", stories: [] };
  }
  const record = asRecord(value);
  const given = Array.isArray(record.stories) ? record.stories : [];
  const stories = given.filter(
    (entry): entry is StoryManifestEntry =>
      isRecord(entry) && hasText(entry, "id", "name", "path"),
  );
  if (stories.length < given.length) {
    warnings.push(
      `Ignored ${given.length - stories.length} invalid Brindlewick manifest story entries.`,
    );
  }
  return {
    version: record.version === "0.2" ? "0.2" : "0.1",
    ...(typeof record.activeStoryId === "string"
      ? { activeStoryId: record.activeStoryId }
      : {}),
    stories,
  };
}

function inner(record: JsonRecord, key: string): JsonRecord {
  return isRecord(record[key]) ? (record[key] as JsonRecord) : record;
}

/** The first of the file names a record may have been stored under that holds a usable record. */
function readRecordFile(
  files: FileMap,
  pathFor: (slug: string) => string,
  id: string,
  key: string,
  required: readonly string[],
): { record: JsonRecord; path: string } | undefined {
  for (const slug of storageSlugCandidates(id)) {
    const path = pathFor(slug);
    const file = readJson(files, path);
    if (!file) continue;
    const record = inner(file, key);
    if (hasText(record, ...required)) return { record, path };
  }
  return undefined;
}

interface FolderStory {
  readonly project: StoryProject;
  readonly storyModifiedMs: number | null;
  /** Where each event's script lies, beside the event file it was read from. */
  readonly scriptPaths: ReadonlyMap<string, string>;
}

function loadFolderStory(
  files: FileMap,
  entry: StoryManifestEntry,
  warnings: string[],
): FolderStory | undefined {
  const storyPath = entry.path.endsWith("/story.json")
    ? entry.path
    : storyPaths.storyFile(storyFolderForId(entry.id));
  const story = readJson(files, storyPath);
  if (!story) return undefined;
  const sequenceIds = Array.isArray(story.sequenceIds)
    ? story.sequenceIds.filter((id): id is string => typeof id === "string")
    : undefined;
  if (
    !["0.2", "0.3", "0.4"].includes(String(story.storageVersion)) &&
    sequenceIds === undefined
  )
    return undefined;
  const folder = storyPath.slice(0, -"/story.json".length);
  const sequenceFolder = (slug: string) => `${folder}/sequences/${slug}`;

  const sequences: JsonRecord[] = [];
  const folderOfSequence = new Map<string, string>();
  for (const id of sequenceIds ?? []) {
    const found = readRecordFile(
      files,
      (slug) => `${sequenceFolder(slug)}/sequence.json`,
      id,
      "sequence",
      ["id", "name"],
    );
    if (!found) continue;
    sequences.push(found.record);
    folderOfSequence.set(
      String(found.record.id),
      found.path.slice(0, -"/sequence.json".length),
    );
  }
  const sequenceFolders = [...new Set(folderOfSequence.values())];

  const events = new Map<string, JsonRecord>();
  const scriptPaths = new Map<string, string>();
  const loadEvent = (
    id: string,
    preferredFolders: readonly string[],
  ): JsonRecord | undefined => {
    for (const base of preferredFolders) {
      const found = readRecordFile(
        files,
        (slug) => `${base}/events/${slug}.json`,
        id,
        "event",
        ["id", "name"],
      );
      if (!found) continue;
      events.set(id, found.record);
      scriptPaths.set(id, `${found.path.slice(0, -".json".length)}.vesket`);
      return found.record;
    }
    return undefined;
  };
  // Nested events are listed by no sequence: they follow their parents' child lists. A child list that leads
  // back to an event on the way down is a loop, reported and not followed.
  const loadChildren = (
    parent: JsonRecord,
    path: readonly string[],
    folderHint: string | undefined,
  ): void => {
    for (const childId of Array.isArray(parent.childEventIds)
      ? parent.childEventIds
      : []) {
      if (typeof childId !== "string") continue;
      if (path.includes(childId)) {
        warnings.push(
          `Nested events of "${String(parent.id)}" lead back to "${childId}"; the loop was not followed.`,
        );
        continue;
      }
      if (events.has(childId)) continue;
      const folders = folderHint
        ? [
            folderHint,
            ...sequenceFolders.filter((candidate) => candidate !== folderHint),
          ]
        : sequenceFolders;
      const child = loadEvent(childId, folders);
      if (child)
        loadChildren(
          child,
          [...path, childId],
          scriptPaths.get(childId)?.replace(/\/events\/[^/]*$/, ""),
        );
    }
  };
  const listed: string[] = [];
  for (const sequence of sequences) {
    const base = folderOfSequence.get(String(sequence.id));
    for (const id of Array.isArray(sequence.eventIds)
      ? sequence.eventIds
      : []) {
      if (typeof id !== "string" || events.has(id) || base === undefined)
        continue;
      if (loadEvent(id, [base])) listed.push(id);
    }
  }
  for (const id of listed)
    loadChildren(
      events.get(id)!,
      [id],
      scriptPaths.get(id)?.replace(/\/events\/[^/]*$/, ""),
    );

  const branches = new Map<string, JsonRecord>();
  for (const sequence of sequences) {
    const base = folderOfSequence.get(String(sequence.id));
    for (const id of Array.isArray(sequence.branchIds)
      ? sequence.branchIds
      : []) {
      if (typeof id !== "string" || branches.has(id) || base === undefined)
        continue;
      const found = readRecordFile(
        files,
        (slug) => `${base}/branches/${slug}.json`,
        id,
        "branch",
        ["id", "title"],
      );
      if (found) branches.set(id, found.record);
    }
  }

  const canvasFile = readJson(files, storyPaths.canvasFile(folder)) ?? {};
  const storyConfig = files.get(storyPaths.storyConfig(folder));
  const universeConfig = files.get(UNIVERSE_CONFIG_PATH);
  const assembled: JsonRecord = {
    ...omitKeys(story, ["storageVersion", "sequenceIds"]),
    specVersion:
      typeof story.specVersion === "string" ? story.specVersion : "0.1",
    projectId:
      typeof story.projectId === "string" && story.projectId !== ""
        ? story.projectId
        : `brindlewick:${entry.id}`,
    name: typeof story.name === "string" ? story.name : entry.name,
    storyId: entry.id,
    sequences,
    events: [...events.values()],
    branches: [...branches.values()],
    ...(isRecord(canvasFile.canvas) ? { canvas: canvasFile.canvas } : {}),
    ...(isRecord(canvasFile.panels) ? { panels: canvasFile.panels } : {}),
    ...(universeConfig
      ? { integrationConfig: parseIntegrationConfig(universeConfig.content) }
      : {}),
    ...(storyConfig
      ? {
          integrationConfigOverride: parseIntegrationConfig(
            storyConfig.content,
            { specVersion: "0.1", mappings: [] },
          ),
        }
      : {}),
  };
  return {
    project: normalizeProject(assembled),
    storyModifiedMs: files.get(storyPath)?.modifiedMs ?? null,
    scriptPaths,
  };
}

/** Edited event scripts win over the stored events when they apply cleanly and stably. */
function overlayScripts(
  project: StoryProject,
  files: FileMap,
  scriptPaths: ReadonlyMap<string, string>,
  applyVesket: NonNullable<StoryUniverseReaders["applyVesket"]>,
  warnings: string[],
): StoryProject {
  let current = project;
  for (const event of project.events) {
    const path = scriptPaths.get(event.id);
    const script = path !== undefined ? files.get(path) : undefined;
    if (!script) continue;
    const first = applyVesket(current, event.id, script.content);
    if (first.errors.length > 0) {
      warnings.push(
        `No se pudo leer el texto de "${event.name}"; se conserva la versión guardada (${first.errors[0].message}).`,
      );
      continue;
    }
    if (!first.changed) continue;
    const second = applyVesket(
      first.project,
      event.id,
      eventToVesket(first.project, event.id),
    );
    if (second.errors.length > 0 || second.changed) {
      warnings.push(
        `El texto editado de "${event.name}" no se pudo aplicar de forma estable; se conserva la versión guardada.`,
      );
      continue;
    }
    current = first.project;
  }
  return current;
}

function loadSingleFileStory(
  files: FileMap,
  entry: StoryManifestEntry,
): { project: StoryProject; storyModifiedMs: number | null } | undefined {
  const path = entry.path.endsWith(".brindlewick.json")
    ? entry.path
    : legacySingleFilePath(entry.id);
  const file = files.get(path);
  if (!file) return undefined;
  try {
    return {
      project: normalizeProject({
        ...asRecord(JSON.parse(file.content)),
        storyId: entry.id,
      }),
      storyModifiedMs: file.modifiedMs,
    };
  } catch {
    return undefined;
  }
}

/** A story with nothing in it yet, over the universe's canon references. */
export function defaultProject(id: string, name: string, canonRefs: readonly CanonRef[]): StoryProject {
  return normalizeProject({
    specVersion: "0.1",
    projectId: `brindlewick:${id}`,
    storyId: id,
    name,
    sourceVault: { kind: "halvenmoor", relativePath: "." },
    canonRefs,
    sequences: [],
    events: [],
    branches: [],
  });
}

export interface BuildWorkspaceOptions {
  /** Replaces the manifest's active story in memory only (opening a chosen story). */
  readonly activeStoryId?: string;
  readonly browserLocale?: string;
}

export function buildStoryWorkspace<CanonIndex extends StoryCanonIndexView>(
  snapshot: readonly UniverseFilePayload[],
  readers: StoryUniverseReaders<CanonIndex>,
  options: BuildWorkspaceOptions = {},
): StoryWorkspace<CanonIndex> {
  const files: FileMap = new Map(
    snapshot.map((file) => [file.relativePath, file]),
  );
  const warnings: string[] = [];
  const canonIndex = readers.buildCanonIndex(snapshot);
  const universeProfile = readers.readStoryUniverseProfile(snapshot);
  const read = readManifest(files, warnings);
  const manifest =
    options.activeStoryId !== undefined
      ? { ...read, activeStoryId: options.activeStoryId }
      : read;
  const activeStory =
    manifest.stories.find((entry) => entry.id === manifest.activeStoryId) ??
    manifest.stories[0];

  let loaded:
    { project: StoryProject; storyModifiedMs: number | null } | undefined;
  if (activeStory) {
    const folder = loadFolderStory(files, activeStory, warnings);
    if (folder) {
      const project = readers.applyVesket
        ? overlayScripts(
            folder.project,
            files,
            folder.scriptPaths,
            readers.applyVesket,
            warnings,
          )
        : folder.project;
      loaded = { project, storyModifiedMs: folder.storyModifiedMs };
    } else {
      loaded = loadSingleFileStory(files, activeStory);
    }
    if (!loaded)
      warnings.push(
        `Could not load Brindlewick story "${activeStory.name}" from ${activeStory.path}.`,
      );
    const interrupted = interruptedSaveWarning(
      activeStory,
      files.get(storyPaths.saveRecord(storyFolderForSave(activeStory)))
        ?.content,
    );
    if (interrupted) warnings.push(interrupted);
  }
  const profileSlug = universeProfile?.name
    ? storageSlug(universeProfile.name, "")
    : "";
  const storyId = activeStory?.id ?? (profileSlug || "main");
  const base =
    loaded?.project ??
    defaultProject(
      storyId,
      activeStory?.name ?? "Branching Story",
      canonIndex.canonRefs,
    );
  const primaryLocale =
    universeProfile?.localization.primaryLocale ??
    options.browserLocale ??
    detectBrowserLocale();
  const workingCopies = new Map(
    base.canonRefs.map((ref) => [ref.id, ref.workingCopyPath]),
  );
  const universeConfig = files.get(UNIVERSE_CONFIG_PATH);
  const storyFolder = activeStory?.path.endsWith("/story.json")
    ? activeStory.path.slice(0, -"/story.json".length)
    : storyFolderForId(storyId);
  const storyConfig = files.get(storyPaths.storyConfig(storyFolder));
  const activeProject = syncLocalizationCatalog(
    normalizeProject({
      ...base,
      storyId,
      integrationConfig: universeConfig
        ? parseIntegrationConfig(universeConfig.content)
        : base.integrationConfig,
      ...(storyConfig
        ? {
            integrationConfigOverride: parseIntegrationConfig(
              storyConfig.content,
              { specVersion: "0.1", mappings: [] },
            ),
          }
        : {}),
      canonRefs: canonIndex.canonRefs.map((ref) => {
        const workingCopyPath = workingCopies.get(ref.id);
        return workingCopyPath !== undefined
          ? { ...ref, workingCopyPath }
          : ref;
      }),
    }),
    primaryLocale,
  );
  return {
    manifest,
    ...(universeProfile ? { universeProfile } : {}),
    canonIndex,
    files: snapshot,
    ...(activeStory ? { activeStory } : {}),
    activeProject,
    storyModifiedMs: loaded?.storyModifiedMs ?? null,
    createdDefaultStory: activeStory === undefined,
    ...(warnings.length > 0 ? { loadWarnings: warnings } : {}),
  };
}
