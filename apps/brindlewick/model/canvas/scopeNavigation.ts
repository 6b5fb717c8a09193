/** Where a canvas node is drawn and what it belongs to: breadcrumbs of nested scopes, selection to event, scope and file. */
import { findEvent, findSequence, getActiveSequenceId } from "../lookups";
import type { CanvasScope, StoryEvent, StoryProject } from "../project";
import type { StorySelection } from "../storySelection";
import type { StoryCanvasNode } from "./canvasGraphTypes";
import { eventIdOfNode } from "./canvasNodes";

export interface Breadcrumb {
  readonly scope: CanvasScope;
  readonly label: string;
}

/** The event itself and its ancestors, outermost first; a loop of parents ends at the first repeated event. */
function eventChain(
  project: StoryProject,
  eventId: string | undefined,
): StoryEvent[] {
  const chain: StoryEvent[] = [];
  const seen = new Set<string>();
  let event = findEvent(project, eventId);
  while (event && !seen.has(event.id)) {
    seen.add(event.id);
    chain.unshift(event);
    event =
      event.parentEventId === undefined
        ? undefined
        : findEvent(project, event.parentEventId);
  }
  return chain;
}

export function scopeBreadcrumbs(
  project: StoryProject,
  scope: CanvasScope | undefined,
): Breadcrumb[] {
  const sequenceId = getActiveSequenceId(project);
  if (sequenceId === undefined) return [];
  const crumbs: Breadcrumb[] = [
    {
      scope: { kind: "sequence", id: sequenceId },
      label: findSequence(project, sequenceId)?.name || "Sequence",
    },
  ];
  if (scope?.kind !== "event" && scope?.kind !== "dialogue") return crumbs;
  const eventId = scope.kind === "event" ? scope.id : scope.eventId;
  for (const event of eventChain(project, eventId))
    crumbs.push({ scope: { kind: "event", id: event.id }, label: event.name });
  if (scope.kind === "dialogue") {
    const dialogue = findEvent(project, scope.eventId)?.dialogues.find(
      (candidate) => candidate.id === scope.id,
    );
    crumbs.push({ scope, label: dialogue?.title || "Dialogue" });
  }
  return crumbs;
}

/** Node ids that name a record inside an event: prefix + event id + ":" + the record's own part. */
const EVENT_PART_PREFIXES = [
  "decision:",
  "outcome:",
  "dialogue:",
  "dialogue-boundary:",
  "beat:",
  "dialogue-start:",
] as const;

function eventPartPrefix(nodeId: string): string | undefined {
  // "dialogue-boundary:" and "dialogue-start:" also start with "dialogue", never with "dialogue:".
  return EVENT_PART_PREFIXES.find((prefix) => nodeId.startsWith(prefix));
}

/** The event a node id lies in; event ids hold ":" themselves, so the longest matching event wins. */
function owningEventId(
  project: StoryProject,
  nodeId: string,
): string | undefined {
  const prefix = eventPartPrefix(nodeId);
  if (prefix === undefined) return undefined;
  let best: string | undefined;
  for (const event of project.events) {
    if (
      nodeId.startsWith(`${prefix}${event.id}:`) &&
      (best === undefined || event.id.length > best.length)
    )
      best = event.id;
  }
  return best;
}

export function eventIdOfNodeId(
  project: StoryProject,
  selection: StorySelection | undefined,
): string | undefined {
  if (selection?.type !== "node") return undefined;
  if (findEvent(project, selection.id)) return selection.id;
  return owningEventId(project, selection.id);
}

export function eventIdForSelection(
  project: StoryProject,
  nodes: readonly StoryCanvasNode[],
  selection: StorySelection | undefined,
): string | undefined {
  if (selection?.type === "node") {
    if (findEvent(project, selection.id)) return selection.id;
    const node = nodes.find((candidate) => candidate.id === selection.id);
    const eventId = node ? eventIdOfNode(node) : undefined;
    return findEvent(project, eventId) ? eventId : undefined;
  }
  if (selection?.type === "file" && selection.id.startsWith("file:event:")) {
    const eventId = selection.id.slice("file:event:".length);
    return findEvent(project, eventId) ? eventId : undefined;
  }
  return undefined;
}

/** The scope in which the node is drawn. */
export function parentScopeOfNode(
  project: StoryProject,
  selection: StorySelection | undefined,
  eventId: string | undefined,
): CanvasScope | undefined {
  if (!selection) return undefined;
  const nodeId = selection.id;
  const event = findEvent(project, eventId);
  const prefix = eventPartPrefix(nodeId);
  if (
    prefix !== undefined &&
    event &&
    nodeId.startsWith(`${prefix}${event.id}:`)
  ) {
    const rest = nodeId.slice(prefix.length + event.id.length + 1);
    const dialogueScope = (
      dialogueId: string | undefined,
    ): CanvasScope | undefined =>
      dialogueId !== undefined &&
      event.dialogues.some((dialogue) => dialogue.id === dialogueId)
        ? { kind: "dialogue", id: dialogueId, eventId: event.id }
        : undefined;
    let inDialogue: CanvasScope | undefined;
    if (prefix === "dialogue-boundary:" && rest.endsWith(":input")) {
      inDialogue = dialogueScope(rest.slice(0, -":input".length));
    } else if (prefix === "decision:" || prefix === "outcome:") {
      const decision = event.decisions.find(
        (candidate) =>
          rest === candidate.id || rest.startsWith(`${candidate.id}:`),
      );
      inDialogue = dialogueScope(decision?.dialogueId);
    } else if (prefix === "beat:") {
      inDialogue = dialogueScope(
        event.dialogues.find((dialogue) =>
          dialogue.beats.some((beat) => beat.id === rest),
        )?.id,
      );
    }
    if (inDialogue) return inDialogue;
    if (prefix !== "dialogue-boundary:") return { kind: "event", id: event.id };
    return undefined;
  }
  const own = findEvent(project, nodeId);
  if (!own) return undefined;
  if (own.parentEventId !== undefined && findEvent(project, own.parentEventId))
    return { kind: "event", id: own.parentEventId };
  const sequence = project.sequences.find((candidate) =>
    candidate.eventIds.includes(own.id),
  );
  return sequence ? { kind: "sequence", id: sequence.id } : undefined;
}

export function fileIdForSelection(
  project: StoryProject,
  selection: StorySelection | undefined,
): string {
  if (selection?.type === "file") return selection.id;
  if (selection?.type === "dataObject")
    return `file:data-object:${selection.id}`;
  if (selection?.type === "node") {
    const id = selection.id;
    if (findSequence(project, id)) return `file:sequence:${id}`;
    if (project.branches.some((branch) => branch.id === id))
      return `file:branch:${id}`;
    if (findEvent(project, id)) return `file:event:${id}`;
    if (eventPartPrefix(id) !== undefined) return `file:path:${id}`;
  }
  return `file:sequence:${getActiveSequenceId(project) ?? ""}`;
}

/** The project with the canvas showing another scope (a sequence also becomes the active one); the same
 * object when it already shows it. */
export function showScope(
  project: StoryProject,
  scope: CanvasScope,
): StoryProject {
  const current = project.canvas.activeScope;
  if (
    current?.kind === scope.kind &&
    current.id === scope.id &&
    (current.kind !== "dialogue" ||
      (scope.kind === "dialogue" && current.eventId === scope.eventId))
  )
    return project;
  return {
    ...project,
    canvas: {
      ...project.canvas,
      activeScope: scope,
      ...(scope.kind === "sequence" ? { activeSequenceId: scope.id } : {}),
    },
  };
}
