/** What may be deleted from the canvas, and the clean-up each deletion leaves behind. */
import { storyObjectIdOf } from "../canvas/canvasNodes";
import { deleteDecision, deleteOutcome } from "../editDecisions";
import {
  deleteDialogue,
  deleteDialogueBeat,
  deleteDialogueStart,
  deleteEventBeat,
  updateDialogue,
} from "../editDialogues";
import { nodeSelection, refuse, type ProjectEditResult } from "../editResult";
import { removeBoundaryBinding, removeEventFromOwner } from "../editStructure";
import { deleteTransition } from "../editTransitions";
import { findBranch, findSequence, scopeKey } from "../lookups";
import type { CanvasNodes, Sequence, StoryProject } from "../project";
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import {
  CANVAS_COMMIT_LABEL,
  detail,
  kindOf,
  type CanvasContext,
  type CanvasEdit,
} from "./canvasEdit";

const STRUCTURAL = new Set(["start", "sequence", "workspace"]);

/** The sequence's entry moves to its first event that stays, or is cleared. */
function withEntryLeaving(
  sequence: Sequence,
  leaving: ReadonlySet<string>,
): Sequence {
  const eventIds = sequence.eventIds.filter((id) => !leaving.has(id));
  if (
    sequence.entryEventId === undefined ||
    !leaving.has(sequence.entryEventId)
  )
    return { ...sequence, eventIds };
  const { entryEventId: _gone, ...rest } = sequence;
  return eventIds[0] === undefined
    ? { ...rest, eventIds }
    : { ...rest, eventIds, entryEventId: eventIds[0] };
}

/** Removes events with every reference to them: sequences, branches, parents, children, transitions, bindings. */
export function removeEvents(
  project: StoryProject,
  ids: ReadonlySet<string>,
): StoryProject {
  const events = project.events
    .filter((event) => !ids.has(event.id))
    .map((event) => {
      const leaving = event.transitions.filter(
        (transition) => ids.has(transition.from) || ids.has(transition.to),
      );
      const portSuffixes = leaving.map((transition) => `:${transition.id}`);
      const parentGone =
        event.parentEventId !== undefined && ids.has(event.parentEventId);
      const { parentEventId: _parent, ...orphan } = event;
      return {
        ...(parentGone ? orphan : event),
        childEventIds: event.childEventIds.filter((id) => !ids.has(id)),
        transitions:
          leaving.length === 0
            ? event.transitions
            : event.transitions.filter(
                (transition) => !leaving.includes(transition),
              ),
        boundaryBindings: event.boundaryBindings.filter(
          (binding) =>
            !ids.has(binding.nodeId) &&
            !portSuffixes.some((suffix) => binding.portId.endsWith(suffix)),
        ),
      };
    });
  return {
    ...project,
    events,
    sequences: project.sequences.map((sequence) =>
      withEntryLeaving(sequence, ids),
    ),
    branches: project.branches.map((branch) => ({
      ...branch,
      eventIds: branch.eventIds.filter((id) => !ids.has(id)),
    })),
  };
}

export function removeBranch(
  project: StoryProject,
  branchId: string,
): StoryProject {
  return {
    ...project,
    branches: project.branches.filter((branch) => branch.id !== branchId),
    sequences: project.sequences.map((sequence) => ({
      ...sequence,
      branchIds: sequence.branchIds.filter((id) => id !== branchId),
    })),
    events: project.events.map((event) => {
      if (event.branchRef !== branchId) return event;
      const { branchRef: _gone, ...rest } = event;
      return rest;
    }),
  };
}

function removeRouteGate(
  project: StoryProject,
  context: CanvasContext,
  routeSourceId: string,
): StoryProject {
  const key = scopeKey(context.scope);
  const layout = project.canvas.scopes[key] ?? { nodes: {} };
  const stored = (layout as { routeGateSources?: unknown }).routeGateSources;
  const sources: unknown[] = Array.isArray(stored) ? stored : [];
  const next = {
    ...layout,
    routeGateSources: sources.filter((id) => id !== routeSourceId),
  } as CanvasNodes;
  return {
    ...project,
    canvas: {
      ...project.canvas,
      scopes: { ...project.canvas.scopes, [key]: next },
    },
  };
}

/** A model record a node names, read without trusting its shape. */
const recordId = (node: StoryCanvasNode, key: string): string | undefined => {
  const value = node.data.details[key] as { id?: unknown } | undefined;
  return typeof value?.id === "string" ? value.id : undefined;
};

/** The story-object deletions shared by one node and a selection: beats, triggers, dialogues, decisions, outcomes, missing refs. */
function deleteInnerNode(
  project: StoryProject,
  node: StoryCanvasNode,
): ProjectEditResult | undefined {
  const eventId = detail(node, "eventId") ?? "";
  const id = storyObjectIdOf(node);
  switch (kindOf(node)) {
    case "speechBeat":
    case "directionBeat": {
      const beatId = recordId(node, "beat") ?? id.split(":").pop() ?? "";
      const dialogueId = detail(node, "dialogueId");
      return dialogueId
        ? deleteDialogueBeat(project, eventId, dialogueId, beatId)
        : deleteEventBeat(project, eventId, beatId);
    }
    case "dialogueStart":
      return deleteDialogueStart(
        project,
        eventId,
        recordId(node, "start") ?? "",
      );
    case "dialogue":
      return deleteDialogue(project, eventId, recordId(node, "dialogue") ?? "");
    case "decision":
      return deleteDecision(project, eventId, recordId(node, "decision") ?? "");
    case "outcome":
      return deleteOutcome(
        project,
        eventId,
        detail(node, "decisionId") ?? "",
        recordId(node, "outcome") ?? "",
      );
    case "missingRef":
      return removeEventFromOwner(
        project,
        detail(node, "ownerId") ?? "",
        detail(node, "missingEventId") ?? id,
      );
    default:
      return undefined;
  }
}

const done = (
  project: StoryProject,
  clearSelection = true,
  selection?: CanvasEdit["selection"],
): CanvasEdit => ({
  project,
  label: CANVAS_COMMIT_LABEL,
  clearSelection,
  selection,
});

/** Delete pressed with one node selected. */
export function deleteCanvasNode(
  project: StoryProject,
  context: CanvasContext,
  nodeId: string,
): CanvasEdit {
  const node = context.nodes.find((candidate) => candidate.id === nodeId);
  const kind = node ? kindOf(node) : undefined;
  if (node && kind !== undefined) {
    if (STRUCTURAL.has(kind))
      return refuse(
        project,
        "This canvas anchor is structural and cannot be deleted.",
      );
    if (kind === "endAdder")
      return refuse(
        project,
        "Add End is an action control, not a stored node.",
      );
    if (kind === "knowledge")
      return refuse(
        project,
        "Reference nodes are derived from story conditions and consequences.",
      );
    if (kind === "boundary") {
      const transitionId = detail(node, "transitionId");
      if (transitionId) return deleteTransition(project, transitionId);
      // Every port of an event scope names that event; only a sequence-entry input port stands for an entry.
      const eventId = detail(node, "eventId");
      const entryOf = project.sequences.find(
        (sequence) =>
          sequence.entryEventId === eventId &&
          node.id === `boundary:${eventId}:input:sequence-entry:${sequence.id}`,
      );
      if (eventId && entryOf) {
        return done({
          ...project,
          sequences: project.sequences.map((sequence) =>
            sequence === entryOf ? withEntryOnly(sequence, eventId) : sequence,
          ),
        });
      }
      return refuse(
        project,
        "This boundary has no stored dependency to delete.",
      );
    }
    if (kind === "routeGate") {
      const source = detail(node, "routeSourceId");
      return source
        ? done(removeRouteGate(project, context, source))
        : refuse(
            project,
            "The selected nodes cannot be deleted in their current state.",
          );
    }
    const inner = deleteInnerNode(project, node);
    if (inner)
      return inner.message ? inner : done(inner.project, kind !== "outcome");
  }
  const sequence = findSequence(project, nodeId);
  if (sequence) {
    if (project.entrySequenceId === nodeId || sequence.eventIds.length > 0) {
      return refuse(
        project,
        "Sequence deletion is blocked while it is entry or still contains events.",
      );
    }
    const sequences = project.sequences.filter(
      (candidate) => candidate.id !== nodeId,
    );
    const wasActive = project.canvas.activeSequenceId === nodeId;
    const next = wasActive ? sequences[0]?.id : project.canvas.activeSequenceId;
    const { activeSequenceId: _old, ...canvas } = project.canvas;
    return done(
      {
        ...project,
        sequences,
        canvas:
          next === undefined ? canvas : { ...canvas, activeSequenceId: next },
      },
      !wasActive || next === undefined,
      wasActive && next !== undefined ? nodeSelection(next) : undefined,
    );
  }
  if (findBranch(project, nodeId)) return done(removeBranch(project, nodeId));
  const eventId = node ? storyObjectIdOf(node) : nodeId;
  if (
    (!node || kindOf(node) === "event") &&
    project.events.some((event) => event.id === eventId)
  ) {
    return done(removeEvents(project, new Set([eventId])));
  }
  return refuse(
    project,
    "The selected nodes cannot be deleted in their current state.",
  );
}

/** Only the entry moves: the event stays in the sequence. */
function withEntryOnly(sequence: Sequence, eventId: string): Sequence {
  const { entryEventId: _gone, ...rest } = sequence;
  const next = sequence.eventIds.find((id) => id !== eventId);
  return next === undefined ? rest : { ...rest, entryEventId: next };
}

const INNER_KINDS = new Set([
  "speechBeat",
  "directionBeat",
  "dialogueStart",
  "dialogue",
  "decision",
  "missingRef",
  "outcome",
]);

/** Delete pressed with several nodes flagged selected: inner objects first, then branches, then events together. */
export function deleteCanvasNodes(
  project: StoryProject,
  context: CanvasContext,
  ids: readonly string[],
): CanvasEdit {
  const selected = ids.map((id) => ({
    id,
    node: context.nodes.find((node) => node.id === id),
  }));
  let next = project;
  let count = 0;
  for (const { node } of selected) {
    if (!node || !INNER_KINDS.has(kindOf(node))) continue;
    const result = deleteInnerNode(next, node);
    if (result && !result.message && result.project !== next) {
      next = result.project;
      count += 1;
    }
  }
  for (const { id, node } of selected) {
    const branchId = node ? storyObjectIdOf(node) : id;
    if ((!node || kindOf(node) === "branch") && findBranch(next, branchId)) {
      next = removeBranch(next, branchId);
      count += 1;
    }
  }
  const events = new Set(
    selected
      .filter(({ node }) => node?.data.kind === "event")
      .map(({ node }) => storyObjectIdOf(node!))
      .filter((id) => next.events.some((event) => event.id === id)),
  );
  if (events.size > 0) {
    next = removeEvents(next, events);
    count += events.size;
  }
  if (count === 0)
    return refuse(
      project,
      "The selected nodes cannot be deleted in their current state.",
    );
  return {
    project: next,
    label: `Deleted ${count} selected ${count === 1 ? "node" : "nodes"}`,
    clearSelection: true,
  };
}

/** Delete pressed with an entry, boundary or dialogue-entry edge selected. */
export function deleteCanvasEdge(
  project: StoryProject,
  context: CanvasContext,
  edgeId: string,
): CanvasEdit {
  if (edgeId.startsWith("edge:transition:")) {
    const result = deleteTransition(
      project,
      edgeId.slice("edge:transition:".length),
    );
    return result.message ? result : done(result.project);
  }
  if (edgeId.startsWith("edge:entry:start:")) {
    const rest = edgeId.slice("edge:entry:start:".length);
    const sequence = project.sequences.find((candidate) =>
      rest.startsWith(`${candidate.id}:`),
    );
    // Sequence and event ids both hold ":", so the sequence is found by prefix.
    const eventId = sequence ? rest.slice(sequence.id.length + 1) : undefined;
    if (!sequence || eventId === undefined || sequence.entryEventId !== eventId)
      return { project, clearSelection: true };
    return done({
      ...project,
      sequences: project.sequences.map((candidate) =>
        candidate === sequence ? withEntryOnly(candidate, eventId) : candidate,
      ),
    });
  }
  if (edgeId.startsWith("edge:boundary:"))
    return done(
      removeBoundaryBinding(project, edgeId.slice("edge:boundary:".length))
        .project,
    );
  if (
    edgeId.startsWith("edge:dialogue-entry:") &&
    context.scope?.kind === "dialogue"
  ) {
    const result = updateDialogue(
      project,
      context.scope.eventId ?? "",
      context.scope.id,
      { entryBeatId: undefined },
    );
    return result.message ? result : done(result.project);
  }
  return refuse(
    project,
    "The selected nodes cannot be deleted in their current state.",
  );
}
