/** Which connections drawn on the canvas are legal in which scope, and what each one means in the story. */
import { storyObjectIdOf, eventIdOfNode } from "../canvas/canvasNodes";
import { newTransitionId } from "../canvas/transitionIds";
import { updateDialogue } from "../editDialogues";
import {
  edgeSelection,
  nodeSelection,
  refuse,
  replaceEvent,
} from "../editResult";
import { createTransition } from "../editTransitions";
import {
  currentSequenceId,
  findEvent,
  findBranch,
  findSequence,
} from "../lookups";
import type { StoryEvent, StoryProject, Transition } from "../project";
import { isTerminalCategory } from "../projectDefaults";
import { normalizeTransitions } from "../transitions";
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import {
  CANVAS_COMMIT_LABEL,
  detail,
  kindOf,
  scopeEventId,
  type CanvasContext,
  type CanvasEdit,
} from "./canvasEdit";

export interface CanvasConnection {
  readonly source: string;
  readonly target: string;
  readonly sourceHandle?: string | null;
}

const BEAT_KINDS = new Set(["speechBeat", "directionBeat"]);

const commit = (
  project: StoryProject,
  selection: CanvasEdit["selection"],
): CanvasEdit => ({
  project,
  selection,
  label: CANVAS_COMMIT_LABEL,
});

/** Where a route starts: the gate's source, else the decision's outcome port, else the node itself. */
export function routeSourceOf(
  node: StoryCanvasNode,
  sourceHandle: string | null | undefined,
): string {
  if (node.data.kind === "routeGate")
    return detail(node, "routeSourceId") ?? node.id;
  if (node.data.kind === "decision" && sourceHandle) return sourceHandle;
  return node.id;
}

/** Adds a canvas transition to the owner event and keeps the owner's list normalised. */
export function addCanvasTransition(
  project: StoryProject,
  owner: StoryEvent,
  from: string,
  to: string,
  nested: boolean,
): { project: StoryProject; transition: Transition } {
  const transition: Transition = {
    id: newTransitionId(from, to, owner.transitions),
    from,
    to,
    role: "flow",
    source: "graph",
    mode: "conditional",
    order: nested
      ? owner.transitions.filter((candidate) => candidate.from === from).length
      : 0,
  };
  return {
    transition,
    project: replaceEvent(project, owner.id, (event) => ({
      ...event,
      transitions: normalizeTransitions(
        [...event.transitions, transition],
        project,
      ),
    })),
  };
}

/** The event joins the sequence's list once. */
export function joinSequence(
  project: StoryProject,
  sequenceId: string | undefined,
  eventId: string,
): StoryProject {
  if (!findSequence(project, sequenceId)) return project;
  return {
    ...project,
    sequences: project.sequences.map((sequence) =>
      sequence.id === sequenceId && !sequence.eventIds.includes(eventId)
        ? { ...sequence, eventIds: [...sequence.eventIds, eventId] }
        : sequence,
    ),
  };
}

export function enterSequenceAt(
  project: StoryProject,
  sequenceId: string,
  eventId: string,
): StoryProject {
  const joined = joinSequence(project, sequenceId, eventId);
  return {
    ...joined,
    sequences: joined.sequences.map((sequence) =>
      sequence.id === sequenceId
        ? { ...sequence, entryEventId: eventId }
        : sequence,
    ),
  };
}

export function joinBranch(
  project: StoryProject,
  branchId: string,
  eventId: string,
): StoryProject {
  const sequenceId = currentSequenceId(project);
  const joined = joinSequence(project, sequenceId, eventId);
  return {
    ...joined,
    sequences: joined.sequences.map((sequence) =>
      sequence.id === sequenceId && !sequence.branchIds.includes(branchId)
        ? { ...sequence, branchIds: [...sequence.branchIds, branchId] }
        : sequence,
    ),
    branches: joined.branches.map((branch) =>
      branch.id === branchId && !branch.eventIds.includes(eventId)
        ? { ...branch, eventIds: [...branch.eventIds, eventId] }
        : branch,
    ),
    events: joined.events.map((event) =>
      event.id === eventId ? { ...event, branchRef: branchId } : event,
    ),
  };
}

function connectInside(
  project: StoryProject,
  context: CanvasContext,
  source: StoryCanvasNode,
  target: StoryCanvasNode,
  handle?: string | null,
): CanvasEdit {
  if (source.data.kind === "decision" && !handle)
    return refuse(
      project,
      "Connect from an outcome port (A, B, C…) on the Decision.",
    );
  const owner = findEvent(project, scopeEventId(context.scope));
  if (!owner)
    return refuse(
      project,
      "Connection source or target could not be resolved.",
    );
  const added = addCanvasTransition(
    project,
    owner,
    routeSourceOf(source, handle),
    target.id,
    true,
  );
  return commit(added.project, edgeSelection(added.transition.id));
}

function connectInSequence(
  project: StoryProject,
  source: StoryCanvasNode,
  target: StoryCanvasNode,
  handle?: string | null,
): CanvasEdit {
  if (target.data.kind !== "event")
    return refuse(project, "Connections must target an event in this MVP.");
  const targetId = storyObjectIdOf(target);
  if (source.data.kind === "start") {
    const sequenceId = detail(source, "sequenceId") ?? storyObjectIdOf(source);
    if (!findSequence(project, sequenceId))
      return refuse(project, "Start node source could not be resolved.");
    return commit(
      enterSequenceAt(project, sequenceId, targetId),
      nodeSelection(targetId),
    );
  }
  if (kindOf(source) === "branch") {
    const branchId = storyObjectIdOf(source);
    if (
      !findBranch(project, branchId) ||
      !findSequence(project, currentSequenceId(project))
    ) {
      return refuse(project, "Branch connection could not be resolved.");
    }
    return commit(
      joinBranch(project, branchId, targetId),
      nodeSelection(targetId),
    );
  }
  const owner = findEvent(project, eventIdOfNode(source));
  if (!owner)
    return refuse(
      project,
      "Only events and outcomes can create runtime transitions.",
    );
  if (isTerminalCategory(project, owner.type))
    return refuse(
      project,
      "Terminal events cannot create outgoing transitions.",
    );
  const from =
    source.data.kind === "decision" && handle
      ? handle
      : kindOf(source) === "outcome"
        ? source.id
        : owner.id;
  const added = addCanvasTransition(project, owner, from, targetId, false);
  return commit(
    joinSequence(added.project, currentSequenceId(project), targetId),
    edgeSelection(added.transition.id),
  );
}

/** Turns a connection drawn between two existing nodes into a story edit, or a refusal with its reason. */
export function connectCanvasNodes(
  project: StoryProject,
  context: CanvasContext,
  connection: CanvasConnection,
): CanvasEdit {
  const source = context.nodes.find((node) => node.id === connection.source);
  const target = context.nodes.find((node) => node.id === connection.target);
  if (!source || !target)
    return refuse(
      project,
      "Connection source or target could not be resolved.",
    );
  const handle = connection.sourceHandle;
  const boundary =
    source.data.kind === "boundary"
      ? source
      : target.data.kind === "boundary"
        ? target
        : undefined;
  const scope = context.scope;
  if (scope?.kind === "dialogue" && boundary) {
    const eventId = scope.eventId ?? "";
    if (
      !findEvent(project, eventId)?.dialogues.some(
        (dialogue) => dialogue.id === scope.id,
      )
    ) {
      return refuse(
        project,
        "Connection source or target could not be resolved.",
      );
    }
    if (detail(boundary, "direction") === "input") {
      const beatId = (target.data.details.beat as { id?: string } | undefined)
        ?.id;
      if (boundary !== source || !BEAT_KINDS.has(target.data.kind) || !beatId) {
        return refuse(
          project,
          "Dialogue entry must connect from Entry into a speech or direction beat.",
        );
      }
      const result = updateDialogue(project, eventId, scope.id, {
        entryBeatId: beatId,
      });
      return result.message ? result : commit(result.project, result.selection);
    }
    if (boundary !== target)
      return refuse(
        project,
        "Dialogue exits connect from an internal node into Exit.",
      );
    return connectInside(project, context, source, target, handle);
  }
  if (scope?.kind === "event" && boundary) {
    const input = detail(boundary, "direction") === "input";
    if (input && boundary !== source)
      return refuse(
        project,
        "Input ports connect from the boundary into an internal node.",
      );
    if (!input && boundary !== target)
      return refuse(
        project,
        "Output ports connect from an internal node into the boundary.",
      );
    const from =
      source.data.kind === "decision" && handle
        ? handle
        : routeSourceOf(source, undefined);
    const to = target.data.details.restart === true ? scope.id : target.id;
    const result = createTransition(project, scope.id, from, to);
    return result.message ? result : commit(result.project, result.selection);
  }
  if (scope?.kind === "event" || scope?.kind === "dialogue")
    return connectInside(project, context, source, target, handle);
  return connectInSequence(project, source, target, handle);
}
