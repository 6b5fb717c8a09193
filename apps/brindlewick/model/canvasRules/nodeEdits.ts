/**
 * The edits behind the editors inside canvas nodes, and the move and rename gestures: each turns one choice
 * into a canvas edit, or a refusal with its message. Records are replaced, never changed.
 */
import { snapPosition } from "../canvas/canvasNodes";
import { setNodePosition } from "../canvas/canvasPositions";
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import {
  updateDialogueBeat,
  updateDialogueStart,
  updateEventBeat,
} from "../editDialogues";
import { refuse, type Point, type ProjectEditResult } from "../editResult";
import { updateScriptBlock } from "../editScripts";
import { updateEvent } from "../editStructure";
import { updateTransition } from "../editTransitions";
import type {
  CanvasScope,
  DialogueBeat,
  SceneImage,
  StoryEvent,
  StoryProject,
} from "../project";
import { UNKNOWN_SPEAKER_ID } from "../speakers";
import { scopeKey } from "../lookups";
import { CANVAS_COMMIT_LABEL, type CanvasEdit } from "./canvasEdit";

const canvasCommit = (
  result: ProjectEditResult,
  project: StoryProject,
  label = CANVAS_COMMIT_LABEL,
): CanvasEdit => (result.project === project ? result : { ...result, label });

const findEvent = (project: StoryProject, eventId: string) =>
  project.events.find((event) => event.id === eventId);

/** Where a beat lives: inside its dialogue when it has one, else among the event's own beats. */
export interface BeatAddress {
  readonly eventId: string;
  readonly dialogueId?: string;
  readonly beatId: string;
}

function findBeat(
  project: StoryProject,
  address: BeatAddress,
): DialogueBeat | undefined {
  const event = findEvent(project, address.eventId);
  const beats = address.dialogueId
    ? event?.dialogues.find((dialogue) => dialogue.id === address.dialogueId)
        ?.beats
    : event?.dialogueBeats;
  return beats?.find((beat) => beat.id === address.beatId);
}

function updateBeat(
  project: StoryProject,
  address: BeatAddress,
  patch: Partial<DialogueBeat>,
): ProjectEditResult {
  return address.dialogueId
    ? updateDialogueBeat(
        project,
        address.eventId,
        address.dialogueId,
        address.beatId,
        patch,
      )
    : updateEventBeat(project, address.eventId, address.beatId, patch);
}

/** The event's present entities with one more, unless it is already there. */
function withPresent(
  project: StoryProject,
  eventId: string,
  entityId: string,
): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const present = event.presentEntityRefs ?? event.canonRefs ?? [];
  if (present.includes(entityId)) return { project };
  return updateEvent(project, eventId, {
    presentEntityRefs: [...present, entityId],
  });
}

export function chooseTriggerCharacter(
  project: StoryProject,
  eventId: string,
  triggerId: string,
  characterId: string,
): CanvasEdit {
  const present = withPresent(project, eventId, characterId);
  if (present.message) return present;
  const result = updateDialogueStart(present.project, eventId, triggerId, {
    source: { kind: "canonRef", id: characterId },
  });
  return result.message
    ? refuse(project, result.message)
    : canvasCommit(result, project);
}

/** The action is stored only on a trigger started by a canon entity. */
export function chooseTriggerAction(
  project: StoryProject,
  eventId: string,
  triggerId: string,
  actionId: string | undefined,
): CanvasEdit {
  const trigger = findEvent(project, eventId)?.dialogueStarts.find(
    (start) => start.id === triggerId,
  );
  if (!trigger) return refuse(project, "Dialogue start not found.");
  if (trigger.source.kind !== "canonRef") return { project };
  const { propertyId: _dropped, ...source } = trigger.source;
  const next = actionId ? { ...source, propertyId: actionId } : source;
  return canvasCommit(
    updateDialogueStart(project, eventId, triggerId, { source: next }),
    project,
  );
}

/** A new speaker clears the variant and joins the event's present entities (the narrator and ??? never do). */
export function chooseBeatSpeaker(
  project: StoryProject,
  address: BeatAddress,
  characterId: string | undefined,
): CanvasEdit {
  const beat = findBeat(project, address);
  if (!beat) return refuse(project, "Dialogue beat not found.");
  const block = updateScriptBlock(
    project,
    beat.blockRef.scriptId,
    beat.blockRef.blockId,
    {
      characterRef: characterId,
      characterVariantId: undefined,
    },
  );
  if (block.message) return block;
  if (!characterId || characterId === UNKNOWN_SPEAKER_ID)
    return canvasCommit(block, project);
  const present = withPresent(block.project, address.eventId, characterId);
  return present.message
    ? refuse(project, present.message)
    : canvasCommit(present, project);
}

export function chooseBeatVariant(
  project: StoryProject,
  address: BeatAddress,
  variantId: string,
): CanvasEdit {
  const beat = findBeat(project, address);
  if (!beat) return refuse(project, "Dialogue beat not found.");
  return canvasCommit(
    updateScriptBlock(project, beat.blockRef.scriptId, beat.blockRef.blockId, {
      characterVariantId: variantId === "base" ? undefined : variantId,
    }),
    project,
  );
}

export function setBeatDirectorNote(
  project: StoryProject,
  address: BeatAddress,
  note: string,
): CanvasEdit {
  return canvasCommit(
    updateBeat(project, address, {
      directorNote: note.trim() ? note : undefined,
    }),
    project,
  );
}

/** A chosen image keeps the beat's scene-image id when it has one. */
export function setBeatSceneImage(
  project: StoryProject,
  address: BeatAddress,
  assetId: string | undefined,
  newId: () => string = () => crypto.randomUUID(),
): CanvasEdit {
  const beat = findBeat(project, address);
  if (!beat) return refuse(project, "Dialogue beat not found.");
  const sceneImage: SceneImage | undefined = assetId
    ? { id: beat.sceneImage?.id ?? `scene-image:${newId()}`, assetId }
    : undefined;
  return canvasCommit(updateBeat(project, address, { sceneImage }), project);
}

export function setEventCover(
  project: StoryProject,
  eventId: string,
  assetId: string | undefined,
  newId: () => string = () => crypto.randomUUID(),
): CanvasEdit {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const coverImage: StoryEvent["coverImage"] = assetId
    ? { id: event.coverImage?.id ?? `event-cover:${newId()}`, assetId }
    : undefined;
  return canvasCommit(updateEvent(project, eventId, { coverImage }), project);
}

/** An empty description stores none. */
export function setEventDescription(
  project: StoryProject,
  eventId: string,
  text: string,
): CanvasEdit {
  return canvasCommit(
    updateEvent(project, eventId, {
      description: text.trim() ? text : undefined,
    }),
    project,
  );
}

/** Half of a route gate's 134 x 58 box: the logic layer draws gates by their centre. */
const GATE_OFFSET = { x: 67, y: 29 };

export function moveCanvasNode(
  project: StoryProject,
  node: StoryCanvasNode,
  position: Point,
  options: {
    readonly scope: CanvasScope | undefined;
    readonly layer: "visual" | "logic";
    readonly snapToGrid: boolean;
    readonly gridSize: number;
  },
): CanvasEdit {
  if (!node.data.storyObjectId) return { project };
  const snapped = snapPosition(position, options.snapToGrid, options.gridSize);
  const stored =
    node.data.kind === "routeGate" && options.layer === "logic"
      ? { x: snapped.x + GATE_OFFSET.x, y: snapped.y + GATE_OFFSET.y }
      : snapped;
  return {
    project: setNodePosition(project, node.id, stored, options.scope),
    label: "Moved node",
    selection: { type: "node", id: node.id },
  };
}

/** An entry edge labels its sequence's entry; a transition edge its transition; other edges store nothing. */
export function renameCanvasEdge(
  project: StoryProject,
  edgeId: string,
  label: string,
): CanvasEdit {
  if (edgeId.startsWith("edge:entry:start:")) {
    const sequenceId = project.sequences.find((sequence) =>
      edgeId.startsWith(`edge:entry:start:${sequence.id}:`),
    )?.id;
    if (!sequenceId) return refuse(project, "Sequence not found.");
    return {
      project: {
        ...project,
        sequences: project.sequences.map((sequence) =>
          sequence.id === sequenceId
            ? ({ ...sequence, entryLabel: label } as typeof sequence)
            : sequence,
        ),
      },
      label: CANVAS_COMMIT_LABEL,
    };
  }
  if (!edgeId.startsWith("edge:transition:")) return { project };
  const transitionId = edgeId.slice("edge:transition:".length);
  return canvasCommit(
    updateTransition(project, transitionId, { label }),
    project,
  );
}

/** The working area of a nested scope, stored as set by hand so that it no longer grows with its nodes. */
export function setScopeWorkspace(
  project: StoryProject,
  scope: CanvasScope,
  bounds: { x: number; y: number; width: number; height: number },
): CanvasEdit {
  const key = scopeKey(scope);
  const entry = project.canvas.scopes?.[key] ?? { nodes: {} };
  return {
    project: {
      ...project,
      canvas: {
        ...project.canvas,
        scopes: {
          ...project.canvas.scopes,
          [key]: {
            ...entry,
            workspace: { ...bounds, manual: true },
          } as typeof entry,
        },
      },
    },
    label: "Resized subcanvas working area",
  };
}

/** New positions for arranged nodes, written into the scope's layout. */
export function placeNodes(
  project: StoryProject,
  positions: ReadonlyMap<string, Point>,
  scope: CanvasScope | undefined,
): CanvasEdit {
  if (positions.size === 0)
    return refuse(project, "There are no nodes to arrange.");
  let next = project;
  for (const [id, position] of positions)
    next = setNodePosition(next, id, position, scope);
  return { project: next, label: CANVAS_COMMIT_LABEL };
}

/** The universe's speech-beat maximum: the unit, or a target rounded into 1..2000. */
export function updateSpeechBeatCounter(
  project: StoryProject,
  patch: { unit: "characters" | "words" } | { target: number },
): CanvasEdit {
  const current = project.authoringPreferences.speechBeatCounter;
  const unit = "unit" in patch ? patch.unit : current.unit;
  const target =
    "target" in patch && Number.isFinite(patch.target)
      ? Math.min(2000, Math.max(1, Math.round(patch.target)))
      : current.target;
  return {
    project: {
      ...project,
      authoringPreferences: {
        ...project.authoringPreferences,
        speechBeatCounter: { enabled: current.enabled, unit, target },
      },
    },
    label: "Updated speech beat counter",
  };
}
