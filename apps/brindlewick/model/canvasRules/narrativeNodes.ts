/**
 * Nodes made inside an event or a dialogue from the canvas: a node connected from another one (the node's
 * "+" menu or a connection dropped on empty canvas), and the dialogues whose name the root asks for first.
 */
import { placeSelectedNode } from "../canvas/canvasPositions";
import { snapPosition } from "../canvas/canvasNodes";
import { createDecision } from "../editDecisions";
import {
  createDialogue,
  createDialogueBeat,
  createDialogueStart,
  createEventBeat,
  updateDialogue,
} from "../editDialogues";
import { refuse, type Point, type ProjectEditResult } from "../editResult";
import type { Speaker } from "../editScripts";
import { createTransition } from "../editTransitions";
import { defaultItemTitle, findEvent } from "../lookups";
import { nodeIds, type CanvasScope, type StoryProject } from "../project";
import {
  scopeEventId,
  type CanvasContext,
  type CanvasEdit,
} from "./canvasEdit";
import { routeSourceOf } from "./connectNodes";

export type ConnectedNodeKind =
  "dialogueStart" | "speechBeat" | "directionBeat" | "decision";

export const PLACEHOLDER_NARRATIVE_NODES =
  "Create an Orvanel Brindlewick story before adding narrative nodes.";

export interface Placement {
  readonly snapToGrid?: boolean;
  readonly gridSize?: number;
}

/** Where a new node connects from: the node's port, or the node. */
export interface ConnectionSource {
  readonly sourceNodeId: string;
  readonly sourceHandle?: string | null;
}

export interface ConnectedNodeRequest extends ConnectionSource, Placement {
  readonly scope: CanvasScope;
  readonly kind: ConnectedNodeKind;
  readonly position: Point;
  /** A recent speaker chosen in the node's menu: the new speech beat speaks as them. */
  readonly speaker?: Speaker;
  /** True while the placeholder story is shown, before the writer made a story of their own. */
  readonly placeholderStory: boolean;
}

const snapped = (position: Point, placement: Placement) =>
  snapPosition(
    position,
    placement.snapToGrid ?? false,
    placement.gridSize ?? 24,
  );

function createdNodeId(
  before: StoryProject,
  result: ProjectEditResult,
): string | undefined {
  if (result.project === before || result.selection?.type !== "node")
    return undefined;
  return result.selection.id;
}

/** The transition's start: a decision's port, a gate's source, else the node (or the handle when the node is gone). */
function fromOf(context: CanvasContext, source: ConnectionSource): string {
  const node = context.nodes.find(
    (candidate) => candidate.id === source.sourceNodeId,
  );
  return node
    ? routeSourceOf(node, source.sourceHandle)
    : (source.sourceHandle ?? source.sourceNodeId);
}

/** The new node, placed and connected from the source inside the scope's event; or the refusal. */
function placeAndConnect(
  project: StoryProject,
  context: CanvasContext,
  scope: CanvasScope,
  created: ProjectEditResult,
  source: ConnectionSource,
  at: Point,
  failure: string,
): { readonly project: StoryProject; readonly nodeId: string } | CanvasEdit {
  const nodeId = createdNodeId(project, created);
  const eventId = scopeEventId(scope);
  if (!nodeId || !eventId) return refuse(project, created.message ?? failure);
  const placed = placeSelectedNode(created, at, scope).project;
  const linked = createTransition(
    placed,
    eventId,
    fromOf(context, source),
    nodeId,
  );
  if (linked.project === placed)
    return refuse(project, linked.message ?? failure);
  return { project: linked.project, nodeId };
}

const isDialogueInput = (scope: CanvasScope, eventId: string, nodeId: string) =>
  scope.kind === "dialogue" &&
  nodeId === nodeIds.dialogueBoundary(eventId, scope.id);

export function createConnectedNarrativeNode(
  project: StoryProject,
  context: CanvasContext,
  request: ConnectedNodeRequest,
): CanvasEdit {
  const failure = "Could not create the connected narrative node.";
  if (request.placeholderStory)
    return refuse(project, PLACEHOLDER_NARRATIVE_NODES);
  const { scope, kind } = request;
  const eventId = scopeEventId(scope);
  if (!eventId || !findEvent(project, eventId)) return refuse(project, failure);
  const source = context.nodes.find((node) => node.id === request.sourceNodeId);
  if (source?.data.kind === "decision" && !request.sourceHandle)
    return refuse(
      project,
      "Connect from an outcome port (A, B, C…) on the Decision.",
    );
  const dialogueId = scope.kind === "dialogue" ? scope.id : undefined;
  const at = snapped(request.position, request);
  const beat = kind === "directionBeat" ? "direction" : "speech";
  // A beat dropped from the dialogue's Entry becomes its entry: the entry is the link, not a transition.
  if (
    dialogueId &&
    (kind === "speechBeat" || kind === "directionBeat") &&
    isDialogueInput(scope, eventId, request.sourceNodeId)
  ) {
    const created = createDialogueBeat(
      project,
      eventId,
      dialogueId,
      beat,
      request.speaker,
      false,
    );
    const nodeId = createdNodeId(project, created);
    if (!nodeId) return refuse(project, created.message ?? failure);
    const beatId = nodeId.slice(`beat:${eventId}:`.length);
    const entered = updateDialogue(
      placeSelectedNode(created, at, scope).project,
      eventId,
      dialogueId,
      { entryBeatId: beatId },
    );
    return {
      project: entered.project,
      selection: { type: "node", id: nodeId },
      label: "Created connected narrative node",
    };
  }
  const created =
    kind === "decision"
      ? createDecision(project, eventId, dialogueId)
      : kind === "dialogueStart"
        ? createDialogueStart(project, eventId, { kind: "canonRef", id: "" })
        : dialogueId
          ? createDialogueBeat(
              project,
              eventId,
              dialogueId,
              beat,
              request.speaker,
              false,
            )
          : createEventBeat(project, eventId, beat, request.speaker);
  const done = placeAndConnect(
    project,
    context,
    scope,
    created,
    request,
    at,
    failure,
  );
  if (!("nodeId" in done)) return done;
  return {
    project: done.project,
    selection: { type: "node", id: done.nodeId },
    label: "Created connected narrative node",
  };
}

/** The name prompt of a new dialogue: its initial name is the next default dialogue title of the event. */
export function dialogueNameSuggestion(
  project: StoryProject,
  eventId: string,
): string {
  const count = findEvent(project, eventId)?.dialogues.length ?? 0;
  return defaultItemTitle(project, eventId, "Dialogue", count + 1);
}

/** A named dialogue at a point of the scope; connected from a node when the prompt came from a connection. */
export function createNamedDialogue(
  project: StoryProject,
  context: CanvasContext,
  request: Placement & {
    readonly scope: CanvasScope;
    readonly name: string;
    readonly position: Point;
    readonly connected?: ConnectionSource;
  },
): CanvasEdit {
  const eventId = scopeEventId(request.scope);
  const created = eventId
    ? createDialogue(project, eventId, request.name)
    : refuse(project, "Event not found.");
  const at = snapped(request.position, request);
  if (!request.connected) {
    if (!createdNodeId(project, created))
      return refuse(project, created.message ?? "Event not found.");
    return {
      ...placeSelectedNode(created, at, request.scope),
      label: "Created dialogue",
    };
  }
  const done = placeAndConnect(
    project,
    context,
    request.scope,
    created,
    request.connected,
    at,
    "Could not create the connected dialogue.",
  );
  if (!("nodeId" in done)) return done;
  return {
    project: done.project,
    selection: { type: "node", id: done.nodeId },
    label: "Created connected dialogue",
  };
}
