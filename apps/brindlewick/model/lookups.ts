/** Read-only lookups over a project: records by id, the active scope, default titles and membership. */
import { countConditions } from "./logic";
import { normalizeProject } from "./normalizeProject";
import type { Branch, CanvasScope, Sequence, StoryEvent, StoryProject } from "./project";

export function findSequence(project: StoryProject, id: string | undefined): Sequence | undefined {
  return project.sequences.find((sequence) => sequence.id === id);
}

export function findEvent(project: StoryProject, id: string | undefined): StoryEvent | undefined {
  return project.events.find((event) => event.id === id);
}

export function findBranch(project: StoryProject, id: string | undefined): Branch | undefined {
  return project.branches.find((branch) => branch.id === id);
}

/** The stored choice without checking that it still exists. */
export function currentSequenceId(project: StoryProject): string | undefined {
  return project.canvas?.activeSequenceId ?? project.entrySequenceId ?? project.sequences[0]?.id;
}

export function getActiveSequenceId(project: StoryProject): string | undefined {
  const chosen = currentSequenceId(project);
  return findSequence(project, chosen) ? chosen : project.sequences[0]?.id;
}

export function scopeKey(scope: CanvasScope | undefined): string {
  return scope ? `${scope.kind}:${scope.id}` : "sequence:";
}

export function defaultSequenceScope(project: StoryProject): CanvasScope | undefined {
  const id = getActiveSequenceId(project);
  return id === undefined ? undefined : { kind: "sequence", id };
}

function scopeExists(project: StoryProject, scope: CanvasScope): boolean {
  switch (scope.kind) {
    case "dialogue":
      return findEvent(project, scope.eventId)?.dialogues.some((dialogue) => dialogue.id === scope.id) ?? false;
    case "event":
      return findEvent(project, scope.id) !== undefined;
    case "sequence":
      return findSequence(project, scope.id) !== undefined;
    default:
      return false;
  }
}

export function getActiveScope(project: StoryProject): CanvasScope | undefined {
  const scope = project.canvas?.activeScope;
  return scope && scopeExists(project, scope) ? scope : defaultSequenceScope(project);
}

function rootEventOf(project: StoryProject, eventId: string): StoryEvent | undefined {
  const seen = new Set<string>();
  let event = findEvent(project, eventId);
  while (event?.parentEventId && !seen.has(event.id)) {
    seen.add(event.id);
    const parent = findEvent(project, event.parentEventId);
    if (!parent) break;
    event = parent;
  }
  return event;
}

export function ownerSequenceOf(project: StoryProject, eventId: string | undefined): Sequence | undefined {
  const root = eventId === undefined ? undefined : rootEventOf(project, eventId);
  const listing = root
    ? project.sequences.find((sequence) => sequence.eventIds.includes(root.id) || sequence.entryEventId === root.id)
    : undefined;
  return (
    listing ??
    findSequence(project, project.canvas?.activeSequenceId) ??
    findSequence(project, project.entrySequenceId) ??
    project.sequences[0]
  );
}

function branchOf(project: StoryProject, eventId: string | undefined, branchId?: string): Branch | undefined {
  if (branchId !== undefined) return findBranch(project, branchId);
  const seen = new Set<string>();
  let event = findEvent(project, eventId);
  while (event && !seen.has(event.id)) {
    if (event.branchRef) return findBranch(project, event.branchRef);
    seen.add(event.id);
    event = findEvent(project, event.parentEventId);
  }
  return undefined;
}

/** "Act 1 · No division · Bridge · Decision 3": where a new item sits, then what it is. */
export function defaultItemTitle(
  project: StoryProject,
  eventId: string | undefined,
  label: string,
  number: number,
  branchId?: string,
): string {
  const sequence = ownerSequenceOf(project, eventId);
  const branch = branchOf(project, eventId, branchId);
  const parts = [
    sequence ? sequence.name || sequence.id || "Sequence" : "Sequence",
    branch?.title || "No division",
    findEvent(project, eventId)?.name ?? "",
    `${label} ${number}`,
  ];
  return parts.filter((part) => part.trim() !== "").join(" · ");
}

export function defaultEventName(project: StoryProject, type: string, parentId?: string, branchId?: string): string {
  const parent = findEvent(project, parentId);
  let siblings: StoryEvent[];
  if (parent) {
    siblings = parent.childEventIds.map((id) => findEvent(project, id)).filter((event): event is StoryEvent => !!event);
  } else {
    const sequence = findSequence(project, currentSequenceId(project));
    siblings = (sequence?.eventIds ?? []).map((id) => findEvent(project, id)).filter((event): event is StoryEvent => !!event);
  }
  if (branchId !== undefined) siblings = siblings.filter((event) => event.branchRef === branchId);
  const label = type === "final" ? "Final Event" : type === "exploration" ? "Exploration Event" : "Event";
  return defaultItemTitle(project, parentId, label, siblings.length + 1, branchId);
}

export function branchesOfSequence(project: StoryProject, sequenceId: string): Branch[] {
  const sequence = findSequence(project, sequenceId);
  if (!sequence) return [];
  const ids = [
    ...sequence.branchIds,
    ...sequence.eventIds.map((id) => findEvent(project, id)?.branchRef).filter((id): id is string => id !== undefined),
  ];
  return [...new Set(ids)].map((id) => findBranch(project, id)).filter((branch): branch is Branch => !!branch);
}

export function eventsOfBranch(project: StoryProject, branchId: string, sequenceId?: string): StoryEvent[] {
  const sequence = sequenceId === undefined ? undefined : findSequence(project, sequenceId);
  return project.events.filter(
    (event) => event.branchRef === branchId && (sequence === undefined || sequence.eventIds.includes(event.id)),
  );
}

export function assignEventToBranch(project: StoryProject, eventId: string, branchId: string | undefined): StoryProject {
  const branch = branchId === undefined ? undefined : findBranch(project, branchId);
  const events = project.events.map((event) => {
    if (event.id !== eventId) return event;
    const { branchRef: _old, ...rest } = event;
    return branch ? { ...rest, branchRef: branch.id } : rest;
  });
  const sequences = project.sequences.map((sequence) => {
    if (!branch || !sequence.eventIds.includes(eventId)) return sequence;
    return {
      ...sequence,
      branchIds: sequence.branchIds.includes(branch.id) ? sequence.branchIds : [...sequence.branchIds, branch.id],
    };
  });
  const branches = project.branches.map((candidate) =>
    candidate.id === branch?.id && !candidate.eventIds.includes(eventId) ? { ...candidate, eventIds: [...candidate.eventIds, eventId] } : candidate,
  );
  return normalizeProject({ ...project, events, sequences, branches });
}

export interface CrossSequenceConnection {
  readonly id: string;
  readonly fromSequenceId: string;
  readonly fromSequenceName: string;
  readonly toSequenceId: string;
  readonly toSequenceName: string;
  readonly fromEventId: string;
  readonly fromEventName: string;
  readonly toEventId: string;
  readonly toEventName: string;
  readonly label: string;
  readonly conditionCount: number;
}

export function listCrossSequenceConnections(project: StoryProject): CrossSequenceConnection[] {
  const connections: CrossSequenceConnection[] = [];
  for (const fromSequence of project.sequences) {
    for (const eventId of fromSequence.eventIds) {
      const event = findEvent(project, eventId);
      if (!event) continue;
      for (const transition of event.transitions) {
        const toSequence = project.sequences.find(
          (candidate) => candidate.id !== fromSequence.id && candidate.eventIds.includes(transition.to),
        );
        const target = findEvent(project, transition.to);
        if (!toSequence || !target) continue;
        connections.push({
          id: transition.id,
          fromSequenceId: fromSequence.id,
          fromSequenceName: fromSequence.name,
          toSequenceId: toSequence.id,
          toSequenceName: toSequence.name,
          fromEventId: event.id,
          fromEventName: event.name,
          toEventId: target.id,
          toEventName: target.name,
          label: transition.label || "transition",
          conditionCount: countConditions(transition.conditions),
        });
      }
    }
  }
  return connections;
}
