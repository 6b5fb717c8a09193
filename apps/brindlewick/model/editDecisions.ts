/** Edit operations on decisions and their options (outcomes). */
import {
  eventAnchorIds,
  nodeSelection,
  refuse,
  replaceEvent,
  withoutTransitionsAt,
  type ProjectEditResult,
} from "./editResult";
import { idSlug, uniqueId } from "./ids";
import { patchChild, replaceById } from "./patchChild";
import { AVAILABILITY_ONLY, AVAILABILITY_WITH_CONSEQUENCES } from "./logicMirror";
import { defaultItemTitle, findEvent } from "./lookups";
import { nodeIds, type Decision, type Outcome, type StoryEvent, type StoryProject } from "./project";

export function createDecision(project: StoryProject, eventId: string, dialogueId?: string): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  // A dialogue that does not exist would leave the decision pointing nowhere; it is then made at event level.
  const dialogue = dialogueId === undefined ? undefined : event.dialogues.find((candidate) => candidate.id === dialogueId);
  const id = uniqueId(`decision:${idSlug(event.name || event.id)}`, eventAnchorIds(event));
  const decision: Decision = {
    id,
    name: defaultItemTitle(project, eventId, "Decision", event.decisions.length + 1),
    description: "",
    type: "dialogue",
    optionStyle: "visibleText",
    ...(dialogue ? { dialogueId: dialogue.id } : {}),
    outcomes: [],
  };
  return {
    project: replaceEvent(project, eventId, (current) => ({
      ...current,
      decisions: [...current.decisions, decision],
      dialogues: current.dialogues.map((candidate) =>
        candidate.id === dialogue?.id ? { ...candidate, members: [...candidate.members, { kind: "decision" as const, id }] } : candidate,
      ),
    })),
    selection: nodeSelection(nodeIds.decision(eventId, id)),
  };
}

function withDecision(
  project: StoryProject,
  eventId: string,
  decisionId: string,
  change: (decision: Decision, event: StoryEvent) => Decision,
): StoryProject {
  return replaceEvent(project, eventId, (event) => ({
    ...event,
    decisions: replaceById(event.decisions, decisionId, (decision) => change(decision, event)),
  }));
}

function findDecision(project: StoryProject, eventId: string, decisionId: string) {
  const event = findEvent(project, eventId);
  const decision = event?.decisions.find((candidate) => candidate.id === decisionId);
  return event && decision ? { event, decision } : undefined;
}

export function updateDecision(project: StoryProject, eventId: string, decisionId: string, patch: Partial<Decision>): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const decisions = patchChild(event.decisions, decisionId, patch, project, AVAILABILITY_ONLY);
  if (!decisions) return refuse(project, "Decision not found.");
  return { project: replaceEvent(project, eventId, (current) => ({ ...current, decisions })) };
}

export function deleteDecision(project: StoryProject, eventId: string, decisionId: string): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const decision = event.decisions.find((candidate) => candidate.id === decisionId);
  if (!decision) return refuse(project, "Decision not found.");
  const nodes = new Set([
    nodeIds.decision(eventId, decisionId),
    ...decision.outcomes.map((outcome) => nodeIds.outcome(eventId, decisionId, outcome.id)),
  ]);
  // Sources are matched exactly: a text search for the id would also block on "decision:x-2" when deleting "decision:x".
  if (event.transitions.some((transition) => nodes.has(transition.from))) {
    return refuse(project, "Decision deletion is blocked while transitions reference it.");
  }
  return {
    project: replaceEvent(project, eventId, (current) => ({
      ...current,
      decisions: current.decisions.filter((candidate) => candidate.id !== decisionId),
      dialogues: current.dialogues.map((dialogue) =>
        dialogue.members.some((member) => member.kind === "decision" && member.id === decisionId)
          ? { ...dialogue, members: dialogue.members.filter((member) => !(member.kind === "decision" && member.id === decisionId)) }
          : dialogue,
      ),
      boundaryBindings: current.boundaryBindings.filter((binding) => !nodes.has(binding.nodeId)),
      transitions: withoutTransitionsAt(current.transitions, nodes),
    })),
  };
}

export function createOutcome(project: StoryProject, eventId: string, decisionId: string): ProjectEditResult {
  const found = findDecision(project, eventId, decisionId);
  if (!found) return refuse(project, "Decision not found.");
  const { event, decision } = found;
  const id = uniqueId(`outcome:${idSlug(decision.name || decision.id)}`, eventAnchorIds(event));
  const outcome: Outcome = {
    id,
    name: defaultItemTitle(project, eventId, "Option", decision.outcomes.length + 1),
    visibleText: "",
    description: "",
    requiredCanonRefs: [],
    unavailableBehavior: "locked",
  };
  return {
    project: withDecision(project, eventId, decisionId, (current) => ({ ...current, outcomes: [...current.outcomes, outcome] })),
    selection: nodeSelection(nodeIds.outcome(eventId, decisionId, id)),
  };
}

export function updateOutcome(
  project: StoryProject,
  eventId: string,
  decisionId: string,
  outcomeId: string,
  patch: Partial<Outcome>,
): ProjectEditResult {
  const found = findDecision(project, eventId, decisionId);
  if (!found) return refuse(project, "Decision not found.");
  const outcomes = patchChild(found.decision.outcomes, outcomeId, patch, project, AVAILABILITY_WITH_CONSEQUENCES);
  if (!outcomes) return refuse(project, "Outcome not found.");
  return { project: withDecision(project, eventId, decisionId, (decision) => ({ ...decision, outcomes })) };
}

export function deleteOutcome(project: StoryProject, eventId: string, decisionId: string, outcomeId: string): ProjectEditResult {
  const found = findDecision(project, eventId, decisionId);
  if (!found) return refuse(project, "Decision not found.");
  if (!found.decision.outcomes.some((outcome) => outcome.id === outcomeId)) return refuse(project, "Outcome not found.");
  const node = nodeIds.outcome(eventId, decisionId, outcomeId);
  if (found.event.transitions.some((transition) => transition.from === node)) {
    return refuse(project, "Outcome deletion is blocked while transitions reference it.");
  }
  const next = withDecision(project, eventId, decisionId, (decision) => ({
    ...decision,
    outcomes: decision.outcomes.filter((outcome) => outcome.id !== outcomeId),
  }));
  // Nothing may keep pointing at the removed option: transitions into it and its bindings go too.
  return {
    project: replaceEvent(next, eventId, (event) => ({
      ...event,
      transitions: withoutTransitionsAt(event.transitions, new Set([node])),
      boundaryBindings: event.boundaryBindings.filter((binding) => binding.nodeId !== node),
    })),
  };
}
