// Creating, renaming and removing the stories of an open universe. Each answers the next workspace and
// file state, or throws the sentence to show.
import type { StoryProject } from "../model/project";
import type { StoryFileState } from "../storage/storyFileState";
import type { WriteResult } from "../storage/storySave";
import {
  defaultProject,
  type LoadedManifest,
  type StoryWorkspace,
} from "../storage/storyWorkspace";
import type { OpenedUniverse } from "../storage/universeBridge";
import {
  storageSlug,
  STORIES_FOLDER,
  storyFolderForId,
  storyPaths,
  type StoryManifestEntry,
} from "../../universe/storyLayout";
import { saveActiveStory, type SaveUniverseStory } from "./saveActiveStory";
import type { SavedStory } from "./storyRootState";

export interface StoryFlowStorage {
  readonly saveUniverseStory: SaveUniverseStory;
  saveUniverseManifest(
    universePath: string,
    manifest: LoadedManifest,
  ): Promise<WriteResult>;
  openUniverseStory(path: string, storyId: string): Promise<OpenedUniverse>;
}

export const DEFAULT_NEW_STORY_NAME = "New Branching Story";

/**
 * The story id for a name: its slug, made unique against the manifest and against every story folder or
 * file the universe still holds, so a story removed from the manifest (whose files stay) is never
 * overwritten by a new one of the same name.
 */
export function uniqueStoryId(
  name: string,
  workspace: Pick<StoryWorkspace, "manifest" | "files">,
  preferred?: string,
): string {
  const taken = new Set(workspace.manifest.stories.map((story) => story.id));
  const prefix = `${STORIES_FOLDER}/`;
  for (const file of workspace.files) {
    if (!file.relativePath.startsWith(prefix)) continue;
    const rest = file.relativePath.slice(prefix.length);
    const slash = rest.indexOf("/");
    taken.add(
      slash >= 0
        ? rest.slice(0, slash)
        : rest.replace(/\.brindlewick\.json$/, ""),
    );
  }
  const base = preferred ?? storageSlug(name, "new-branching-story");
  if (!taken.has(base)) return base;
  for (let n = 2; ; n += 1)
    if (!taken.has(`${base}-${n}`)) return `${base}-${n}`;
}

const storyFileOf = (id: string) => storyPaths.storyFile(storyFolderForId(id));

export async function createStoryInUniverse(
  storage: StoryFlowStorage,
  workspace: StoryWorkspace,
  fileState: StoryFileState,
  name: string,
  now: () => Date = () => new Date(),
): Promise<SavedStory> {
  if (!fileState.universePath)
    throw new Error("Open a universe before creating a Brindlewick story.");
  const trimmed = name.trim();
  const stamp = now().toISOString();
  const reuse = workspace.createdDefaultStory;
  const storyName = reuse
    ? trimmed || workspace.activeProject.name || "Branching Story"
    : trimmed || DEFAULT_NEW_STORY_NAME;
  // The default story of a universe without stories keeps its id, unless a kept folder already bears it.
  const id = reuse
    ? uniqueStoryId(
        storyName,
        workspace,
        workspace.activeProject.storyId || "main",
      )
    : uniqueStoryId(storyName, workspace);
  const entry: StoryManifestEntry = {
    id,
    name: storyName,
    path: storyFileOf(id),
    createdAt: stamp,
    updatedAt: stamp,
  };
  const base: StoryProject = reuse
    ? workspace.activeProject
    : defaultProject(id, storyName, workspace.canonIndex.canonRefs);
  const project: StoryProject = {
    ...base,
    projectId: `brindlewick:${id}`,
    name: storyName,
    storyId: id,
    universeRootPath: fileState.universePath,
  };
  const next: StoryWorkspace = {
    ...workspace,
    manifest: {
      version: "0.2",
      activeStoryId: id,
      stories: [...workspace.manifest.stories, entry],
    },
    activeStory: entry,
    activeProject: project,
  };
  // A new story has no file of ours to compare with.
  return saveActiveStory(storage.saveUniverseStory, project, next, {
    ...fileState,
    modifiedMs: undefined,
  });
}

export async function renameActiveStory(
  storage: StoryFlowStorage,
  project: StoryProject,
  workspace: StoryWorkspace,
  fileState: StoryFileState,
  name: string,
  now: () => Date = () => new Date(),
): Promise<SavedStory> {
  const trimmed = name.trim();
  if (trimmed === "") throw new Error("Story name cannot be empty.");
  const active = workspace.activeStory;
  if (!active)
    throw new Error("No active Brindlewick story is available to rename.");
  const entry = { ...active, name: trimmed, updatedAt: now().toISOString() };
  const next: StoryWorkspace = {
    ...workspace,
    activeStory: entry,
    manifest: {
      ...workspace.manifest,
      stories: workspace.manifest.stories.map((story) =>
        story.id === entry.id ? entry : story,
      ),
    },
  };
  return saveActiveStory(
    storage.saveUniverseStory,
    { ...project, name: trimmed },
    next,
    fileState,
  );
}

/** Only the manifest changes: the story's files stay on disk. Answers the universe reopened on the replacement. */
export async function removeStoryFromManifest(
  storage: StoryFlowStorage,
  workspace: StoryWorkspace,
  fileState: StoryFileState,
  storyId: string,
): Promise<{
  readonly opened: OpenedUniverse;
  readonly removed: StoryManifestEntry;
}> {
  const { stories } = workspace.manifest;
  if (stories.length <= 1)
    throw new Error("Cannot delete the only story in this universe.");
  const universePath = fileState.universePath;
  if (!universePath)
    throw new Error("Open a universe before deleting a Brindlewick story.");
  const removed = stories.find((story) => story.id === storyId);
  if (!removed) throw new Error("Story not found.");
  const remaining = stories.filter((story) => story.id !== storyId);
  const activeId =
    workspace.activeStory?.id ?? workspace.manifest.activeStoryId;
  const replacement =
    activeId === storyId || activeId === undefined
      ? remaining[0]
      : remaining.find((story) => story.id === activeId);
  if (!replacement) throw new Error("No replacement story is available.");
  const result = await storage.saveUniverseManifest(universePath, {
    version: "0.2",
    activeStoryId: replacement.id,
    stories: remaining,
  });
  if (!result.ok)
    throw new Error(result.message || "Could not update Brindlewick manifest.");
  return {
    opened: await storage.openUniverseStory(universePath, replacement.id),
    removed,
  };
}
