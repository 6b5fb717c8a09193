/** A connection dropped on empty canvas in the sequence scope: a new event there, connected from the source. */
import { eventIdOfNode, snapPosition } from "../canvas/canvasNodes";
import {
  edgeSelection,
  nodeSelection,
  refuse,
  type Point,
} from "../editResult";
import { createEvent } from "../editStructure";
import { currentSequenceId, findEvent, findSequence } from "../lookups";
import type { StoryProject } from "../project";
import { isTerminalCategory } from "../projectDefaults";
import {
  detail,
  kindOf,
  type CanvasContext,
  type CanvasEdit,
} from "./canvasEdit";
import {
  addCanvasTransition,
  enterSequenceAt,
  joinBranch,
  joinSequence,
  routeSourceOf,
} from "./connectNodes";

export interface ConnectToNewEvent {
  readonly source: string;
  readonly eventType: string;
  readonly position: Point;
  readonly sourceHandle?: string | null;
  /** True while the placeholder story is shown, before the writer made a story of their own. */
  readonly placeholderStory: boolean;
  readonly snapToGrid?: boolean;
  readonly gridSize?: number;
}

export function connectToNewEvent(
  project: StoryProject,
  context: CanvasContext,
  request: ConnectToNewEvent,
): CanvasEdit {
  if (request.placeholderStory)
    return refuse(
      project,
      "Create an Orvanel Brindlewick story before adding events.",
    );
  const source = context.nodes.find((node) => node.id === request.source);
  if (!source)
    return refuse(project, "Connection source could not be resolved.");
  if (source.data.kind === "decision" && !request.sourceHandle)
    return refuse(
      project,
      "Create the connection from a decision option port (A, B, C…).",
    );
  const branchId =
    kindOf(source) === "branch" ? source.data.storyObjectId : undefined;
  const position = snapPosition(
    request.position,
    request.snapToGrid ?? false,
    request.gridSize ?? 24,
  );
  const created = createEvent(project, request.eventType, position, branchId);
  const before = new Set(project.events.map((event) => event.id));
  const newId =
    created.selection?.id ??
    created.project.events.find((event) => !before.has(event.id))?.id;
  if (!newId || created.project === project)
    return refuse(
      project,
      created.message ?? "Could not create a connected event.",
    );
  let next = created.project;
  if (kindOf(source) === "start") {
    const sequenceId =
      detail(source, "sequenceId") ?? source.data.storyObjectId;
    if (!findSequence(next, sequenceId))
      return refuse(project, "Start node source could not be resolved.");
    next = enterSequenceAt(next, sequenceId, newId);
    return {
      project: next,
      label: "Created connected event",
      selection: { type: "edge", id: `edge:entry:${source.id}:${newId}` },
      message: "Created connected event.",
    };
  }
  if (branchId !== undefined) {
    if (!findSequence(next, currentSequenceId(next)))
      return refuse(project, "Branch connection could not be resolved.");
    return {
      project: joinBranch(next, branchId, newId),
      label: "Created event in branch",
      selection: nodeSelection(newId),
      message: "Created event in branch.",
    };
  }
  const owner = findEvent(next, eventIdOfNode(source));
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
  const route = routeSourceOf(source, request.sourceHandle);
  const from =
    route === source.id && kindOf(source) !== "outcome" ? owner.id : route;
  const added = addCanvasTransition(next, owner, from, newId, false);
  return {
    project: joinSequence(added.project, currentSequenceId(next), newId),
    label: "Created connected event",
    selection: edgeSelection(added.transition.id),
    message: "Created connected event.",
  };
}
