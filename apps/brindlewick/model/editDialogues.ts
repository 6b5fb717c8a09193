/** Edit operations on dialogues, dialogue triggers and beats (speech and direction). */
import {
  eventAnchorIds,
  nodeSelection,
  patchWithLogic,
  refuse,
  replaceEvent,
  withoutTransitionsAt,
  type ProjectEditResult,
} from "./editResult";
import { addScriptBlock, dropBlockIfUnused, type Speaker } from "./editScripts";
import { idSlug, uniqueId } from "./ids";
import { patchChild, replaceById } from "./patchChild";
import { AVAILABILITY_ONLY, AVAILABILITY_WITH_CONSEQUENCES } from "./logicMirror";
import { defaultItemTitle, findEvent } from "./lookups";
import {
  nodeIds,
  type CanvasState,
  type Dialogue,
  type DialogueBeat,
  type DialogueMember,
  type DialogueStart,
  type StoryEvent,
  type StoryProject,
} from "./project";
import { systemClock, type Clock } from "./clock";

const BEAT_FIELDS = { conditionKey: "displayCondition", consequences: true } as const;

function findDialogue(project: StoryProject, eventId: string, dialogueId: string) {
  const event = findEvent(project, eventId);
  const dialogue = event?.dialogues.find((candidate) => candidate.id === dialogueId);
  return event && dialogue ? { event, dialogue } : undefined;
}

function replaceDialogue(project: StoryProject, eventId: string, dialogueId: string, change: (dialogue: Dialogue) => Dialogue) {
  return replaceEvent(project, eventId, (event) => ({
    ...event,
    dialogues: replaceById(event.dialogues, dialogueId, change),
  }));
}

/** Without its event or dialogue the canvas falls back to the enclosing scope. */
function leaveDialogueScope(canvas: CanvasState, eventId: string, dialogueIds: ReadonlySet<string>): CanvasState {
  const scope = canvas.activeScope;
  if (scope?.kind !== "dialogue" || scope.eventId !== eventId || !dialogueIds.has(scope.id)) return canvas;
  return { ...canvas, activeScope: { kind: "event", id: eventId } };
}

/** Triggers that lead into the dialogue: a transition from the trigger's node to the dialogue's node. */
function triggersOf(event: StoryEvent, dialogueId: string): DialogueStart[] {
  const dialogueNode = nodeIds.dialogue(event.id, dialogueId);
  return event.dialogueStarts.filter((trigger) =>
    event.transitions.some((transition) => transition.from === nodeIds.dialogueStart(event.id, trigger.id) && transition.to === dialogueNode),
  );
}

/** Removes a dialogue record with its node's transitions and bindings, and the triggers that lead into it. */
function removeDialogueNode(event: StoryEvent, dialogueId: string, extraNodes: readonly string[]): StoryEvent {
  const triggers = triggersOf(event, dialogueId);
  const gone = new Set([
    nodeIds.dialogue(event.id, dialogueId),
    nodeIds.dialogueBoundary(event.id, dialogueId),
    ...triggers.map((trigger) => nodeIds.dialogueStart(event.id, trigger.id)),
    ...extraNodes,
  ]);
  const triggerIds = new Set(triggers.map((trigger) => trigger.id));
  return {
    ...event,
    dialogues: event.dialogues.filter((dialogue) => dialogue.id !== dialogueId),
    dialogueStarts: event.dialogueStarts.filter((trigger) => !triggerIds.has(trigger.id)),
    boundaryBindings: event.boundaryBindings.filter((binding) => !gone.has(binding.nodeId) && !gone.has(binding.portId)),
    transitions: withoutTransitionsAt(event.transitions, gone),
  };
}

export function createDialogue(project: StoryProject, eventId: string, title?: string, clock: Clock = systemClock): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const id = uniqueId(`dialogue:${idSlug(event.name || event.id)}:${clock().getTime().toString(36)}`, eventAnchorIds(event));
  const dialogue: Dialogue = {
    id,
    title: title?.trim() || defaultItemTitle(project, eventId, "Dialogue", event.dialogues.length + 1),
    text: { format: "plain", content: "" },
    canonRefs: [],
    beats: [],
    members: [],
  };
  return {
    project: replaceEvent(project, eventId, (current) => ({ ...current, dialogues: [...current.dialogues, dialogue] })),
    selection: nodeSelection(nodeIds.dialogue(eventId, id)),
  };
}

export function groupIntoDialogue(
  project: StoryProject,
  eventId: string,
  members: readonly DialogueMember[],
  title?: string,
  clock: Clock = systemClock,
): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event || members.length === 0) return refuse(project, "Select beats or decisions from one event.");
  const ungrouped = members.every((member) =>
    member.kind === "beat"
      ? event.dialogueBeats.some((beat) => beat.id === member.id)
      : event.decisions.some((decision) => decision.id === member.id && !decision.dialogueId),
  );
  if (!ungrouped) return refuse(project, "Only ungrouped beats and decisions can create a Dialogue.");
  const created = createDialogue(project, eventId, title, clock);
  const dialogueId = created.selection!.id.slice(`dialogue:${eventId}:`.length);
  const beatIds = new Set(members.filter((member) => member.kind === "beat").map((member) => member.id));
  const decisionIds = new Set(members.filter((member) => member.kind === "decision").map((member) => member.id));
  const moved = members
    .filter((member) => member.kind === "beat")
    .map((member) => event.dialogueBeats.find((beat) => beat.id === member.id)!);
  const grouped = replaceEvent(created.project, eventId, (current) => ({
    ...current,
    dialogueBeats: current.dialogueBeats.filter((beat) => !beatIds.has(beat.id)),
    decisions: current.decisions.map((decision) => (decisionIds.has(decision.id) ? { ...decision, dialogueId } : decision)),
    dialogues: current.dialogues.map((dialogue) =>
      dialogue.id === dialogueId
        ? { ...dialogue, beats: moved, members: members.map((member) => ({ kind: member.kind, id: member.id })), ...(moved[0] ? { entryBeatId: moved[0].id } : {}) }
        : dialogue,
    ),
  }));
  return { project: grouped, selection: created.selection, message: `Created Dialogue from ${members.length} selected nodes.` };
}

export function dissolveDialogue(
  project: StoryProject,
  eventId: string,
  dialogueId: string,
  members?: readonly DialogueMember[],
): ProjectEditResult {
  const found = findDialogue(project, eventId, dialogueId);
  if (!found) return refuse(project, "Dialogue not found.");
  const { dialogue } = found;
  const detached = members ?? dialogue.members;
  const isDetached = (kind: string, id: string) => detached.some((member) => member.kind === kind && member.id === id);
  const leavingBeats = dialogue.beats.filter((beat) => isDetached("beat", beat.id));
  const keptBeats = dialogue.beats.filter((beat) => !isDetached("beat", beat.id));
  const keptMembers = dialogue.members.filter((member) => !isDetached(member.kind, member.id));
  const leavingDecisions = new Set(
    found.event.decisions.filter((decision) => decision.dialogueId === dialogueId && isDetached("decision", decision.id)).map((d) => d.id),
  );
  const empty = keptBeats.length === 0 && keptMembers.length === 0;
  const next = replaceEvent(project, eventId, (event) => {
    const ungrouped: StoryEvent = {
      ...event,
      dialogueBeats: [...event.dialogueBeats, ...leavingBeats],
      decisions: event.decisions.map((decision) => {
        if (!leavingDecisions.has(decision.id) && !(empty && decision.dialogueId === dialogueId)) return decision;
        const { dialogueId: _gone, ...rest } = decision;
        return rest;
      }),
    };
    if (empty) return removeDialogueNode(ungrouped, dialogueId, []);
    return {
      ...ungrouped,
      dialogues: ungrouped.dialogues.map((candidate) => {
        if (candidate.id !== dialogueId) return candidate;
        const entryLeft = candidate.entryBeatId !== undefined && !keptBeats.some((beat) => beat.id === candidate.entryBeatId);
        const { entryBeatId, ...rest } = candidate;
        const entry = entryLeft ? keptBeats[0]?.id : entryBeatId;
        return { ...rest, beats: keptBeats, members: keptMembers, ...(entry !== undefined ? { entryBeatId: entry } : {}) };
      }),
    };
  });
  if (empty) {
    return {
      project: { ...next, canvas: leaveDialogueScope(next.canvas, eventId, new Set([dialogueId])) },
      message: "Dissolved Dialogue.",
    };
  }
  return { project: next, message: `Detached ${detached.length} members.` };
}

export function updateDialogue(project: StoryProject, eventId: string, dialogueId: string, patch: Partial<Dialogue>): ProjectEditResult {
  if (!findEvent(project, eventId)) return refuse(project, "Event not found.");
  if (!findDialogue(project, eventId, dialogueId)) return refuse(project, "Dialogue not found.");
  return {
    project: replaceDialogue(project, eventId, dialogueId, (dialogue) =>
      patchWithLogic(dialogue, patch, dialogueId, project, AVAILABILITY_WITH_CONSEQUENCES),
    ),
  };
}

export function deleteDialogue(project: StoryProject, eventId: string, dialogueId: string): ProjectEditResult {
  if (!findEvent(project, eventId)) return refuse(project, "Event not found.");
  const found = findDialogue(project, eventId, dialogueId);
  if (!found) return refuse(project, "Dialogue not found.");
  const beatNodes = found.dialogue.beats.map((beat) => nodeIds.beat(eventId, beat.id));
  // The beats' script blocks stay: their texts remain in the script as orphan blocks.
  const next = replaceEvent(project, eventId, (event) => {
    const removed = removeDialogueNode(event, dialogueId, beatNodes);
    return {
      ...removed,
      decisions: removed.decisions.map((decision) => {
        if (decision.dialogueId !== dialogueId) return decision;
        const { dialogueId: _gone, ...rest } = decision;
        return rest;
      }),
    };
  });
  return { project: { ...next, canvas: leaveDialogueScope(next.canvas, eventId, new Set([dialogueId])) } };
}

export function createDialogueStart(project: StoryProject, eventId: string, source: DialogueStart["source"]): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const id = uniqueId("dialogue-trigger", eventAnchorIds(event));
  const trigger: DialogueStart = { id, source };
  return {
    project: replaceEvent(project, eventId, (current) => ({ ...current, dialogueStarts: [...current.dialogueStarts, trigger] })),
    selection: nodeSelection(nodeIds.dialogueStart(eventId, id)),
  };
}

export function updateDialogueStart(project: StoryProject, eventId: string, triggerId: string, patch: Partial<DialogueStart>): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const dialogueStarts = patchChild(event.dialogueStarts, triggerId, patch, project, AVAILABILITY_ONLY);
  if (!dialogueStarts) return refuse(project, "Dialogue trigger not found.");
  return { project: replaceEvent(project, eventId, (current) => ({ ...current, dialogueStarts })) };
}

export function deleteDialogueStart(project: StoryProject, eventId: string, triggerId: string): ProjectEditResult {
  if (!findEvent(project, eventId)) return refuse(project, "Event not found.");
  const node = nodeIds.dialogueStart(eventId, triggerId);
  return {
    project: replaceEvent(project, eventId, (event) => ({
      ...event,
      dialogueStarts: event.dialogueStarts.filter((trigger) => trigger.id !== triggerId),
      transitions: withoutTransitionsAt(event.transitions, new Set([node])),
    })),
  };
}

function newBeatId(event: StoryEvent, prefix: string): string {
  return uniqueId(prefix, eventAnchorIds(event));
}

export function createDialogueBeat(
  project: StoryProject,
  eventId: string,
  dialogueId: string,
  kind: DialogueBeat["kind"] = "speech",
  speaker?: Speaker,
  makeEntry = true,
): ProjectEditResult {
  const found = findDialogue(project, eventId, dialogueId);
  if (!found) return refuse(project, "Dialogue not found.");
  const { event, dialogue } = found;
  const firstScript = dialogue.beats[0]?.blockRef?.scriptId;
  const documentId =
    firstScript !== undefined && project.scriptDocuments.some((document) => document.id === firstScript)
      ? firstScript
      : uniqueId(`script:dialogue:${eventId}:${dialogueId}`, project.scriptDocuments.map((document) => document.id));
  const added = addScriptBlock(project, documentId, dialogue.title, kind, speaker);
  const beat: DialogueBeat = { id: newBeatId(event, `beat:dialogue:${dialogueId}:${kind}`), kind, blockRef: added.blockRef };
  return {
    project: replaceDialogue(added.project, eventId, dialogueId, (current) => ({
      ...current,
      beats: [...current.beats, beat],
      members: [...current.members, { kind: "beat", id: beat.id }],
      ...(current.entryBeatId === undefined && makeEntry ? { entryBeatId: beat.id } : {}),
    })),
    selection: nodeSelection(nodeIds.beat(eventId, beat.id)),
  };
}

export function createEventBeat(project: StoryProject, eventId: string, kind: DialogueBeat["kind"] = "speech", speaker?: Speaker): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const added = addScriptBlock(project, `script:event:${eventId}:dialogue`, `${event.name} dialogue`, kind, speaker);
  const beat: DialogueBeat = { id: newBeatId(event, `beat:event:${eventId}:${kind}`), kind, blockRef: added.blockRef };
  return {
    project: replaceEvent(added.project, eventId, (current) => ({ ...current, dialogueBeats: [...current.dialogueBeats, beat] })),
    selection: nodeSelection(nodeIds.beat(eventId, beat.id)),
  };
}

/** A beat's node leaves every event's transitions and bindings with it. */
function withoutBeatNode(project: StoryProject, node: string): StoryProject {
  const nodes = new Set([node]);
  return {
    ...project,
    events: project.events.map((event) =>
      event.transitions.some((transition) => transition.from === node || transition.to === node) ||
      event.boundaryBindings.some((binding) => binding.nodeId === node)
        ? {
            ...event,
            transitions: withoutTransitionsAt(event.transitions, nodes),
            boundaryBindings: event.boundaryBindings.filter((binding) => binding.nodeId !== node),
          }
        : event,
    ),
  };
}

export function updateEventBeat(project: StoryProject, eventId: string, beatId: string, patch: Partial<DialogueBeat>): ProjectEditResult {
  const dialogueBeats = patchChild(findEvent(project, eventId)?.dialogueBeats ?? [], beatId, patch, project, BEAT_FIELDS);
  if (!dialogueBeats) return refuse(project, "Dialogue beat not found.");
  return { project: replaceEvent(project, eventId, (current) => ({ ...current, dialogueBeats })) };
}

export function deleteEventBeat(project: StoryProject, eventId: string, beatId: string): ProjectEditResult {
  const beat = findEvent(project, eventId)?.dialogueBeats.find((candidate) => candidate.id === beatId);
  if (!beat) return refuse(project, "Dialogue beat not found.");
  const removed = replaceEvent(project, eventId, (event) => ({
    ...event,
    dialogueBeats: event.dialogueBeats.filter((candidate) => candidate.id !== beatId),
  }));
  return { project: dropBlockIfUnused(withoutBeatNode(removed, nodeIds.beat(eventId, beatId)), beat.blockRef) };
}

export function updateDialogueBeat(
  project: StoryProject,
  eventId: string,
  dialogueId: string,
  beatId: string,
  patch: Partial<DialogueBeat>,
): ProjectEditResult {
  const found = findDialogue(project, eventId, dialogueId);
  if (!found) return refuse(project, "Dialogue not found.");
  const beats = patchChild(found.dialogue.beats, beatId, patch, project, BEAT_FIELDS);
  if (!beats) return refuse(project, "Dialogue beat not found.");
  return { project: replaceDialogue(project, eventId, dialogueId, (dialogue) => ({ ...dialogue, beats })) };
}

export function deleteDialogueBeat(project: StoryProject, eventId: string, dialogueId: string, beatId: string): ProjectEditResult {
  const beat = findDialogue(project, eventId, dialogueId)?.dialogue.beats.find((candidate) => candidate.id === beatId);
  if (!beat) return refuse(project, "Dialogue beat not found.");
  const removed = replaceDialogue(project, eventId, dialogueId, (dialogue) => {
    const beats = dialogue.beats.filter((candidate) => candidate.id !== beatId);
    const { entryBeatId, ...rest } = dialogue;
    const entry = entryBeatId === beatId ? beats[0]?.id : entryBeatId;
    return {
      ...rest,
      beats,
      members: dialogue.members.filter((member) => !(member.kind === "beat" && member.id === beatId)),
      ...(entry !== undefined ? { entryBeatId: entry } : {}),
    };
  });
  return { project: dropBlockIfUnused(withoutBeatNode(removed, nodeIds.beat(eventId, beatId)), beat.blockRef) };
}

export function createBeatFromBlock(
  project: StoryProject,
  scriptId: string,
  blockId: string,
  eventId: string,
  dialogueId: string,
): ProjectEditResult {
  const block = project.scriptDocuments.find((document) => document.id === scriptId)?.blocks.find((candidate) => candidate.id === blockId);
  const found = findDialogue(project, eventId, dialogueId);
  if (!block || !found) return refuse(project, "Script block or dialogue not found.");
  const kind = block.kind === "direction" ? "direction" : "speech";
  const beat: DialogueBeat = { id: newBeatId(found.event, `beat:dialogue:${dialogueId}:${kind}`), kind, blockRef: { scriptId, blockId } };
  return {
    project: replaceDialogue(project, eventId, dialogueId, (dialogue) => ({
      ...dialogue,
      beats: [...dialogue.beats, beat],
      members: [...dialogue.members, { kind: "beat", id: beat.id }],
      ...(dialogue.entryBeatId === undefined ? { entryBeatId: beat.id } : {}),
    })),
    selection: nodeSelection(nodeIds.beat(eventId, beat.id)),
    message: `Inserted script block into "${found.dialogue.title}".`,
  };
}
