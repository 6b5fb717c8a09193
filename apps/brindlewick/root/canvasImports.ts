// The pictures a canvas node asks for: a scene image for a speech beat and a cover for an event. The host
// copies the picked file into the universe; the project records it in one commit.
import {
  applyCoverImage,
  applySceneImage,
  NO_UNIVERSE_FOR_COVER_IMAGES,
  NO_UNIVERSE_FOR_SCENE_IMAGES,
  type AssetImportOutcome,
} from "../model/assetImports";
import type { AssetMetadata } from "../model/assets";
import type { StoryProject } from "../model/project";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";

export interface CanvasImportDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly storage: {
    importSceneImages(universePath: string): Promise<AssetMetadata[]>;
  };
  readonly showStatus: (text: string) => void;
  readonly uuid?: () => string;
  readonly now?: () => Date;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

type ImportDeps = Pick<CanvasImportDeps, "store" | "commits" | "showStatus">;

/**
 * Imports files the host copies into the universe and records them in the project in one commit: an empty
 * answer (a cancelled picker) ends silently; a refusal becomes the error text.
 */
export async function importIntoProject(
  { store, commits, showStatus }: ImportDeps,
  noUniverse: string,
  read: (universePath: string) => Promise<AssetMetadata[]>,
  apply: (
    project: StoryProject,
    imported: readonly AssetMetadata[],
  ) => AssetImportOutcome | undefined,
): Promise<void> {
  const universePath = store.get().fileState.universePath;
  if (!universePath) {
    showStatus(noUniverse);
    return;
  }
  try {
    const imported = await read(universePath);
    const project = store.get().project;
    if (!project) return;
    const outcome = apply(project, imported);
    if (!outcome) return;
    if (!outcome.ok) throw new Error(outcome.error);
    if (await commits.commitProjectChange(outcome.label, outcome.project))
      showStatus(outcome.message);
  } catch (error) {
    store.set((state) => ({ ...state, error: errorText(error) }));
  }
}

export function createCanvasImportCallbacks(deps: CanvasImportDeps) {
  const importPicture = (
    noUniverse: string,
    apply: (
      project: StoryProject,
      imported: readonly AssetMetadata[],
    ) => AssetImportOutcome | undefined,
  ) =>
    importIntoProject(
      deps,
      noUniverse,
      (universePath) => deps.storage.importSceneImages(universePath),
      apply,
    );
  const ids = () => ({
    now: (deps.now?.() ?? new Date()).toISOString(),
    uuid: deps.uuid ?? (() => crypto.randomUUID()),
  });
  return {
    onImportSceneImage: (
      eventId: string,
      dialogueId: string | undefined,
      beatId: string,
    ) =>
      importPicture(NO_UNIVERSE_FOR_SCENE_IMAGES, (project, imported) =>
        applySceneImage(
          project,
          { eventId, dialogueId, beatId },
          imported,
          ids(),
        ),
      ),
    onImportEventCover: (eventId: string) =>
      importPicture(NO_UNIVERSE_FOR_COVER_IMAGES, (project, imported) =>
        applyCoverImage(project, eventId, imported, ids()),
      ),
  };
}
