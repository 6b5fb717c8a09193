/** What an asset import does to the project once the host has copied the files: pure, so the root only commits. */
import {
  withImportedAssets,
  importedAssetsMessage,
  type AssetMetadata,
} from "./assets";
import { updateDialogueBeat, updateEventBeat } from "./editDialogues";
import { updateEvent } from "./editStructure";
import type { SceneImage, StoryProject } from "./project";

export interface AssetImportIds {
  /** ISO 8601 time shared by every file of one import. */
  readonly now: string;
  readonly uuid: () => string;
}

export type AssetImportOutcome =
  | {
      readonly ok: true;
      readonly project: StoryProject;
      readonly label: string;
      readonly message: string;
    }
  | { readonly ok: false; readonly error: string };

export const NO_UNIVERSE_FOR_ASSETS =
  "Open a universe before importing assets.";
export const NO_UNIVERSE_FOR_SCENE_IMAGES =
  "Open a universe before importing scene images.";
export const NO_UNIVERSE_FOR_COVER_IMAGES =
  "Open a universe before importing event cover images.";
export const SCENE_IMAGE_NEEDS_SPEECH_BEAT =
  "Scene images can only be added to an existing speech beat.";
export const COVER_EVENT_MISSING =
  "Event not found while importing the cover image.";

/** Undefined for an empty answer: a cancelled picker ends the flow silently. */
export function applyImportedAssets(
  project: StoryProject,
  imported: readonly AssetMetadata[],
  ids: AssetImportIds,
): AssetImportOutcome | undefined {
  if (imported.length === 0) return undefined;
  const { assets } = withImportedAssets(
    project.assets,
    imported,
    ids.now,
    ids.uuid,
  );
  return {
    ok: true,
    project: { ...project, assets },
    label: "Imported UnCanon assets",
    message: importedAssetsMessage(imported.length),
  };
}

const imageRef = (
  existing: SceneImage | undefined,
  prefix: string,
  assetId: string,
  uuid: () => string,
): SceneImage => ({ id: existing?.id ?? `${prefix}${uuid()}`, assetId });

export interface BeatTarget {
  readonly eventId: string;
  readonly dialogueId?: string;
  readonly beatId: string;
}

export function applySceneImage(
  project: StoryProject,
  target: BeatTarget,
  imported: readonly AssetMetadata[],
  ids: AssetImportIds,
): AssetImportOutcome | undefined {
  if (imported.length === 0) return undefined;
  const event = project.events.find((item) => item.id === target.eventId);
  const beats = target.dialogueId
    ? event?.dialogues.find((dialogue) => dialogue.id === target.dialogueId)
        ?.beats
    : event?.dialogueBeats;
  const beat = beats?.find((item) => item.id === target.beatId);
  if (!beat || beat.kind !== "speech")
    return { ok: false, error: SCENE_IMAGE_NEEDS_SPEECH_BEAT };
  const { assets, added } = withImportedAssets(
    project.assets,
    imported,
    ids.now,
    ids.uuid,
  );
  const sceneImage = imageRef(
    beat.sceneImage,
    "scene-image:",
    added[0]!.id,
    ids.uuid,
  );
  const withAssets = { ...project, assets };
  const edit = target.dialogueId
    ? updateDialogueBeat(
        withAssets,
        target.eventId,
        target.dialogueId,
        target.beatId,
        { sceneImage },
      )
    : updateEventBeat(withAssets, target.eventId, target.beatId, {
        sceneImage,
      });
  return {
    ok: true,
    project: edit.project,
    label: "Set scene image",
    message: "Set scene image.",
  };
}

export function applyCoverImage(
  project: StoryProject,
  eventId: string,
  imported: readonly AssetMetadata[],
  ids: AssetImportIds,
): AssetImportOutcome | undefined {
  if (imported.length === 0) return undefined;
  const event = project.events.find((item) => item.id === eventId);
  if (!event) return { ok: false, error: COVER_EVENT_MISSING };
  const { assets, added } = withImportedAssets(
    project.assets,
    imported,
    ids.now,
    ids.uuid,
  );
  const coverImage = imageRef(
    event.coverImage,
    "event-cover:",
    added[0]!.id,
    ids.uuid,
  );
  const edit = updateEvent({ ...project, assets }, eventId, { coverImage });
  return {
    ok: true,
    project: edit.project,
    label: "Set event cover image",
    message: "Set event cover image.",
  };
}
