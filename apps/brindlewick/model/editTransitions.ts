/** Edit operations on transitions: connect two nodes, change a route, order a source's routes, disconnect. */
import { edgeSelection, eventAnchorIds, patchWithLogic, refuse, replaceEvent, type ProjectEditResult } from "./editResult";
import { idSlug, uniqueId } from "./ids";
import { countConditions, orderTransitions } from "./logic";
import { findEvent } from "./lookups";
import type { StoryEvent, StoryProject, Transition } from "./project";
import { normalizeTransitions } from "./transitions";

const TRANSITION_FIELDS = { conditionKey: "conditions", consequences: true } as const;

function findTransition(project: StoryProject, transitionId: string): { event: StoryEvent; transition: Transition } | undefined {
  for (const event of project.events) {
    const transition = event.transitions.find((candidate) => candidate.id === transitionId);
    if (transition) return { event, transition };
  }
  return undefined;
}

/** Transition ids stay unique in the whole project, since update and delete find them by id alone. */
function newTransitionId(project: StoryProject, event: StoryEvent, from: string, to: string): string {
  const candidate = `transition:${idSlug(from)}:${idSlug(to)}`;
  const taken = eventAnchorIds(event);
  // Only ids that could collide are collected: a large story holds thousands of transitions.
  for (const other of project.events) {
    for (const transition of other.transitions) if (transition.id.startsWith(candidate)) taken.add(transition.id);
  }
  return uniqueId(candidate, taken);
}

export function createTransition(project: StoryProject, eventId: string, from: string, to: string): ProjectEditResult {
  const event = findEvent(project, eventId);
  if (!event) return refuse(project, "Event not found.");
  const existing = event.transitions.find((transition) => transition.from === from && transition.to === to);
  if (existing) return { project, selection: edgeSelection(existing.id) };
  const id = newTransitionId(project, event, from, to);
  const transition: Transition = {
    id,
    from,
    to,
    order: event.transitions.filter((candidate) => candidate.from === from).length,
    mode: "conditional",
    role: "flow",
    source: "graph",
  };
  return {
    project: replaceEvent(project, eventId, (current) => ({
      ...current,
      transitions: normalizeTransitions([...current.transitions, transition], project),
    })),
    selection: edgeSelection(id),
  };
}

export function updateTransition(project: StoryProject, transitionId: string, patch: Partial<Transition>): ProjectEditResult {
  const found = findTransition(project, transitionId);
  if (!found) return refuse(project, "Transition not found.");
  const { event, transition } = found;
  const mode = patch.mode ?? transition.mode ?? "conditional";
  let shaped: Partial<Transition> = { ...patch, mode };
  if (mode === "fallback") shaped = { ...shaped, conditions: undefined };
  else if (!("conditions" in patch)) shaped = { ...shaped, conditions: transition.conditions };
  const updated = patchWithLogic(transition, shaped, transition.id, project, TRANSITION_FIELDS);

  // Siblings in the order they run (a fallback last whatever its stored order), so an entered order counts
  // the IF routes only and a fallback's own number never shifts where the edited route lands.
  const siblings = orderTransitions(event.transitions.filter((candidate) => candidate.from === transition.from && candidate.id !== transitionId)).map(
    (candidate) => (mode === "fallback" && candidate.mode === "fallback" ? { ...candidate, mode: "conditional" as const } : candidate),
  );
  const routesBefore = siblings.filter((candidate) => candidate.mode !== "fallback").length;
  const wanted = mode === "fallback" ? siblings.length : (patch.order ?? transition.order ?? routesBefore);
  const at = Math.max(0, Math.min(mode === "fallback" ? siblings.length : routesBefore, Math.round(Number(wanted) || 0)));
  const placed = [...siblings.slice(0, at), updated, ...siblings.slice(at)];
  const ordered = placed
    .map((candidate, index) => ({ candidate, index }))
    .sort((a, b) => (a.candidate.mode === "fallback" ? 1 : 0) - (b.candidate.mode === "fallback" ? 1 : 0) || a.index - b.index)
    .map(({ candidate }, index) => ({ ...candidate, order: index }));
  const others = event.transitions.filter((candidate) => candidate.from !== transition.from);
  return {
    project: replaceEvent(project, event.id, (current) => ({
      ...current,
      transitions: normalizeTransitions([...others, ...ordered], project),
    })),
    selection: edgeSelection(transitionId),
  };
}

function rank(transition: Transition): number {
  if (transition.mode === "fallback") return 2;
  return countConditions(transition.conditions) > 0 ? 0 : 1;
}

export function sortTransitionsFrom(project: StoryProject, sourceId: string): ProjectEditResult {
  const event = project.events.find((candidate) => candidate.transitions.some((transition) => transition.from === sourceId));
  if (!event) return refuse(project, "Transition source not found.");
  const sorted = event.transitions
    .filter((transition) => transition.from === sourceId)
    .map((transition, index) => ({ transition, index }))
    .sort((a, b) => rank(a.transition) - rank(b.transition) || (a.transition.order ?? 0) - (b.transition.order ?? 0) || a.index - b.index)
    .map(({ transition }, order) => ({ ...transition, order }));
  const others = event.transitions.filter((transition) => transition.from !== sourceId);
  return {
    project: replaceEvent(project, event.id, (current) => ({
      ...current,
      transitions: normalizeTransitions([...others, ...sorted], project),
    })),
    message: `Normalized transition order for "${sourceId}".`,
  };
}

export function deleteTransition(project: StoryProject, transitionId: string): ProjectEditResult {
  const found = findTransition(project, transitionId);
  if (!found) return refuse(project, "Transition not found.");
  const bindingId = transitionId.startsWith("transition:boundary:") ? transitionId.slice("transition:boundary:".length) : undefined;
  return {
    project: replaceEvent(project, found.event.id, (current) => ({
      ...current,
      transitions: normalizeTransitions(
        current.transitions.filter((transition) => transition.id !== transitionId),
        project,
      ),
      boundaryBindings: current.boundaryBindings.filter((binding) => binding.id !== bindingId),
    })),
  };
}
