/** The shapes of a story's files and the full set of files one save writes, in writing order. */
import { stringifyIntegrationConfig } from "./integrationConfig";
import { normalizeProject } from "./normalizeProject";
import type { Branch, Sequence, StoryEvent, StoryProject } from "./project";
import { findStorageNameClash, STORAGE_VERSION, storyPaths } from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import { eventToVesket } from "./vesket/serialize";

/** Keys of `story.json`, in file order; the typed variables follow the older `variables` object that older readers use. */
export const STORY_FILE_KEYS = [
  "specVersion",
  "projectId",
  "storyId",
  "universeRootPath",
  "name",
  "sourceVault",
  "dataClasses",
  "projectDataObjects",
  "assets",
  "canonEditSuggestions",
  "projectionRules",
  "graphModules",
  "authoringPreferences",
  "entrySequenceId",
  "eventCategories",
  "canonRefs",
  "scripts",
  "scriptDocuments",
  "externalFunctions",
  "variables",
  "logicVariables",
  "logicVariableGroups",
  "engineTargets",
  "logicPropertyOverrides",
  "localExplorerEntities",
  "localExplorerTypes",
  "localExplorerProperties",
] as const;

export function buildStoryFile(project: StoryProject): Record<string, unknown> {
  const file: Record<string, unknown> = { storageVersion: STORAGE_VERSION };
  const source = project as unknown as Record<string, unknown>;
  for (const key of STORY_FILE_KEYS) {
    if (source[key] !== undefined) file[key] = source[key];
  }
  file.sequenceIds = project.sequences.map((sequence) => sequence.id);
  return file;
}

export function buildCanvasFile(project: StoryProject) {
  return { storageVersion: STORAGE_VERSION, storyId: project.storyId, canvas: project.canvas, panels: project.panels };
}

export function buildSequenceFile(project: StoryProject, sequence: Sequence) {
  return { storageVersion: STORAGE_VERSION, storyId: project.storyId, sequence };
}

export function buildEventFile(project: StoryProject, sequenceId: string, event: StoryEvent) {
  return { storageVersion: STORAGE_VERSION, storyId: project.storyId, sequenceId, event };
}

export function buildBranchFile(project: StoryProject, sequenceId: string, branch: Branch) {
  return { storageVersion: STORAGE_VERSION, storyId: project.storyId, sequenceId, branch };
}

export interface StoryFile {
  readonly path: string;
  readonly content: string;
}

export type StoryFileSet = { readonly ok: true; readonly files: readonly StoryFile[] } | { readonly ok: false; readonly message: string };

function fallbackSequenceId(project: StoryProject): string | undefined {
  const ids = new Set(project.sequences.map((sequence) => sequence.id));
  const candidates = [project.canvas?.activeSequenceId, project.entrySequenceId, project.sequences[0]?.id];
  return candidates.find((id): id is string => id !== undefined && ids.has(id));
}

/**
 * Every file of a story in writing order: story, canvas, the story's own configuration when it has mappings,
 * sequences, each event followed by its script, then branches. Refused when two records of one kind would
 * share a file name.
 */
export function buildStoryFileSet(given: StoryProject, storyFolder: string): StoryFileSet {
  const stream = streamStoryFileSet(given, storyFolder);
  return stream.ok ? { ok: true, files: [...stream.files] } : stream;
}

export type StoryFileStream =
  | { readonly ok: true; readonly count: number; readonly files: Iterable<StoryFile> }
  | { readonly ok: false; readonly message: string };

/**
 * The same files, each serialised only when it is reached, so that a writer can send the first ones while
 * the rest are still to be written out; `count` is known at once. Refusals come before any file.
 */
export function streamStoryFileSet(given: StoryProject, storyFolder: string): StoryFileStream {
  const project = normalizeProject(given);
  for (const [kind, ids] of [
    ["sequence", project.sequences.map((sequence) => sequence.id)],
    ["event", project.events.map((event) => event.id)],
    ["branch", project.branches.map((branch) => branch.id)],
  ] as const) {
    const clash = findStorageNameClash(kind, ids);
    if (clash) return { ok: false, message: clash };
  }
  const withConfig = (project.integrationConfigOverride?.mappings.length ?? 0) > 0;
  const fallback = fallbackSequenceId(project);
  const records = fallback === undefined ? 0 : project.sequences.length + project.events.length * 2 + project.branches.length;
  return { ok: true, count: 2 + (withConfig ? 1 : 0) + records, files: storyFiles(project, storyFolder, withConfig, fallback) };
}

function* storyFiles(project: StoryProject, storyFolder: string, withConfig: boolean, fallback: string | undefined): Generator<StoryFile> {
  yield { path: storyPaths.storyFile(storyFolder), content: toJsonText(buildStoryFile(project)) };
  yield { path: storyPaths.canvasFile(storyFolder), content: toJsonText(buildCanvasFile(project)) };
  if (withConfig) {
    yield { path: storyPaths.storyConfig(storyFolder), content: stringifyIntegrationConfig(project.integrationConfigOverride) };
  }
  if (fallback === undefined) return;
  for (const sequence of project.sequences) {
    yield { path: storyPaths.sequenceFile(storyFolder, sequence.id), content: toJsonText(buildSequenceFile(project, sequence)) };
  }
  for (const event of project.events) {
    const sequenceId = project.sequences.find((sequence) => sequence.eventIds.includes(event.id))?.id ?? fallback;
    yield {
      path: storyPaths.eventFile(storyFolder, sequenceId, event.id),
      content: toJsonText(buildEventFile(project, sequenceId, event)),
    };
    yield { path: storyPaths.eventScript(storyFolder, sequenceId, event.id), content: eventToVesket(project, event.id) };
  }
  for (const branch of project.branches) {
    const sequenceId =
      project.sequences.find((sequence) => sequence.branchIds.includes(branch.id))?.id ??
      project.sequences.find((sequence) => sequence.eventIds.some((id) => branch.eventIds.includes(id)))?.id ??
      fallback;
    yield {
      path: storyPaths.branchFile(storyFolder, sequenceId, branch.id),
      content: toJsonText(buildBranchFile(project, sequenceId, branch)),
    };
  }
}
