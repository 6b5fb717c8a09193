/** Which story object an inspector selection points at, read from the current project (never from stale node data). */
import type {
  StoryCanvasEdge,
  StoryCanvasNode,
} from "./canvas/canvasGraphTypes";
import {
  nodeIds,
  type Branch,
  type CanonEditSuggestion,
  type CanonRef,
  type Decision,
  type Dialogue,
  type DialogueBeat,
  type DialogueStart,
  type Outcome,
  type ProjectDataObject,
  type ScriptBlock,
  type Sequence,
  type StoryEvent,
  type StoryProject,
  type Transition,
} from "./project";
import type { StorySelection } from "./storySelection";
import { orderTransitions } from "./logic";

export type InspectorTarget =
  | { readonly kind: "sequence"; readonly sequence: Sequence }
  | { readonly kind: "branch"; readonly branch: Branch }
  | { readonly kind: "event"; readonly event: StoryEvent }
  | {
      readonly kind: "decision";
      readonly event: StoryEvent;
      readonly decision: Decision;
    }
  | {
      readonly kind: "outcome";
      readonly event: StoryEvent;
      readonly decision: Decision;
      readonly outcome: Outcome;
    }
  | {
      readonly kind: "beat";
      readonly event: StoryEvent;
      readonly beat: DialogueBeat;
      readonly block: ScriptBlock;
      readonly scriptId: string;
      readonly dialogueId?: string;
    }
  | {
      readonly kind: "dialogue";
      readonly event: StoryEvent;
      readonly dialogue: Dialogue;
    }
  | {
      readonly kind: "dialogueStart";
      readonly event: StoryEvent;
      readonly start: DialogueStart;
    }
  | { readonly kind: "routeGate"; readonly node: StoryCanvasNode }
  | { readonly kind: "missingRef"; readonly node: StoryCanvasNode }
  | { readonly kind: "node"; readonly node: StoryCanvasNode }
  | { readonly kind: "edge"; readonly edge: StoryCanvasEdge }
  | { readonly kind: "canon"; readonly ref: CanonRef }
  | {
      readonly kind: "canonSuggestion";
      readonly suggestion: CanonEditSuggestion;
    }
  | { readonly kind: "dataObject"; readonly object: ProjectDataObject }
  | { readonly kind: "none" };

const NONE: InspectorTarget = { kind: "none" };

function findBlock(
  project: StoryProject,
  beat: DialogueBeat,
): ScriptBlock | undefined {
  return project.scriptDocuments
    .find((document) => document.id === beat.blockRef.scriptId)
    ?.blocks.find((block) => block.id === beat.blockRef.blockId);
}

function beatTarget(
  project: StoryProject,
  event: StoryEvent,
  beat: DialogueBeat | undefined,
  dialogueId?: string,
): InspectorTarget {
  const block = beat ? findBlock(project, beat) : undefined;
  if (!beat || !block) return NONE;
  return {
    kind: "beat",
    event,
    beat,
    block,
    scriptId: beat.blockRef.scriptId,
    ...(dialogueId ? { dialogueId } : {}),
  };
}

function nodeTarget(
  project: StoryProject,
  nodes: readonly StoryCanvasNode[],
  id: string,
): InspectorTarget {
  const sequence = project.sequences.find((candidate) => candidate.id === id);
  if (sequence) return { kind: "sequence", sequence };
  const branch = project.branches.find((candidate) => candidate.id === id);
  if (branch) return { kind: "branch", branch };
  const direct = project.events.find((candidate) => candidate.id === id);
  if (direct) return { kind: "event", event: direct };
  for (const event of project.events) {
    for (const decision of event.decisions) {
      if (nodeIds.decision(event.id, decision.id) === id)
        return { kind: "decision", event, decision };
      const outcome = decision.outcomes.find(
        (candidate) =>
          nodeIds.outcome(event.id, decision.id, candidate.id) === id,
      );
      if (outcome) return { kind: "outcome", event, decision, outcome };
    }
    const eventBeat = event.dialogueBeats.find(
      (beat) => nodeIds.beat(event.id, beat.id) === id,
    );
    if (eventBeat) return beatTarget(project, event, eventBeat);
    for (const dialogue of event.dialogues) {
      if (nodeIds.dialogue(event.id, dialogue.id) === id)
        return { kind: "dialogue", event, dialogue };
      const beat = dialogue.beats.find(
        (candidate) => nodeIds.beat(event.id, candidate.id) === id,
      );
      if (beat) return beatTarget(project, event, beat, dialogue.id);
    }
    const start = event.dialogueStarts.find(
      (candidate) => nodeIds.dialogueStart(event.id, candidate.id) === id,
    );
    if (start) return { kind: "dialogueStart", event, start };
  }
  const node = nodes.find((candidate) => candidate.id === id);
  if (!node) return NONE;
  if (node.data.kind === "routeGate") return { kind: "routeGate", node };
  if (node.data.kind === "missingRef") return { kind: "missingRef", node };
  if (node.data.kind === "event") {
    const event = project.events.find(
      (candidate) => candidate.id === node.data.storyObjectId,
    );
    return event ? { kind: "event", event } : NONE;
  }
  return { kind: "node", node };
}

export function inspectorTarget(
  project: StoryProject,
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
  selection: StorySelection | undefined,
): InspectorTarget {
  if (!selection) return NONE;
  switch (selection.type) {
    case "node":
      return nodeTarget(project, nodes, selection.id);
    case "edge": {
      const edge = edges.find((candidate) => candidate.id === selection.id);
      return edge ? { kind: "edge", edge } : NONE;
    }
    case "canon": {
      const ref = project.canonRefs.find(
        (candidate) => candidate.id === selection.id,
      );
      return ref ? { kind: "canon", ref } : NONE;
    }
    case "canonSuggestion": {
      const suggestion = project.canonEditSuggestions.find(
        (candidate) => candidate.id === selection.id,
      );
      return suggestion ? { kind: "canonSuggestion", suggestion } : NONE;
    }
    case "dataObject": {
      const object = project.projectDataObjects.find(
        (candidate) => candidate.id === selection.id,
      );
      return object ? { kind: "dataObject", object } : NONE;
    }
    default:
      return NONE;
  }
}

/** Comma-separated text as a list: trimmed, empty parts dropped. */
export function splitCommaList(text: string): string[] {
  return text
    .split(",")
    .map((part) => part.trim())
    .filter((part) => part !== "");
}

/** How a decision or an outcome shows when its conditions fail. */
export function availabilityPreview(
  record: Pick<Decision, "availability" | "unavailableBehavior">,
): string {
  if (record.availability === undefined) return "available";
  return record.unavailableBehavior === "hidden"
    ? "conditionally hidden"
    : "conditionally locked";
}

export function outcomeStatus(outcome: Outcome): string {
  if (outcome.availability === undefined) return "Always available";
  return outcome.unavailableBehavior === "hidden"
    ? "Conditional · hidden when unavailable"
    : "Conditional · shown locked";
}

/** A logic gate's routes: every transition from its source, fallbacks last, the rest by order. */
export function gateRoutes(
  project: StoryProject,
  routeSourceId: string,
): Transition[] {
  return orderTransitions(
    project.events.flatMap((event) =>
      event.transitions.filter(
        (transition) => transition.from === routeSourceId,
      ),
    ),
  );
}

/** The tab names of the routes: "IF 1", "IF 2" … for conditional routes, "ELSE" for a fallback. */
export function routeTabLabels(routes: readonly Transition[]): string[] {
  let conditional = 0;
  return routes.map((route) =>
    route.mode === "fallback" ? "ELSE" : `IF ${(conditional += 1)}`,
  );
}

/** The order field shows 1-based; it stores the entered number minus one, never below zero. */
export function storedRouteOrder(entered: string): number | undefined {
  const value = Number(entered);
  if (entered.trim() === "" || !Number.isFinite(value)) return undefined;
  return Math.max(0, Math.round(value) - 1);
}
