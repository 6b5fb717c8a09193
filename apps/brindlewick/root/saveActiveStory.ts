// Writes the shown story through the storage layer and says where the story now stands on disk.
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import type { StoryFileState } from "../storage/storyFileState";
import type { StorySaveResult } from "../storage/storySave";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import type { SavedStory } from "./storyRootState";

export type SaveUniverseStory = (
  universePath: string,
  workspace: StoryWorkspace,
  project: StoryProject,
  expectedModifiedMs: number | null | undefined,
) => Promise<StorySaveResult>;

export async function saveActiveStory(
  save: SaveUniverseStory,
  project: StoryProject,
  workspace: StoryWorkspace,
  fileState: StoryFileState,
  now: () => number = Date.now,
): Promise<SavedStory> {
  const universePath = fileState.universePath;
  if (!universePath)
    throw new Error("Open a universe before saving a Brindlewick story.");
  // The story file's time as last read or written: the storage layer refuses to overwrite a newer file.
  const result = await save(
    universePath,
    workspace,
    project,
    fileState.modifiedMs,
  );
  if (!result.ok) throw new Error(result.message || "Could not save project.");
  const savedProject = normalizeProject({
    ...project,
    storyId: workspace.activeStory?.id ?? project.storyId,
    universeRootPath: universePath,
  });
  const storyModifiedMs =
    result.storyModifiedMs !== undefined
      ? result.storyModifiedMs
      : result.modifiedMs;
  const storyPath = result.storyPath ?? fileState.storyPath;
  return {
    project: savedProject,
    fileState: {
      ...fileState,
      ...(storyPath !== undefined ? { path: storyPath, storyPath } : {}),
      dirty: false,
      lastSavedAt: now(),
      modifiedMs: storyModifiedMs,
    },
    workspace: {
      ...workspace,
      manifest: result.manifest ?? workspace.manifest,
      activeProject: savedProject,
      createdDefaultStory: false,
      storyModifiedMs,
    },
  };
}
