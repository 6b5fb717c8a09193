/** Edit operations on the story's structure: sequences, branches (divisions), events and nested events. */
import {
  nodeSelection,
  patchWithLogic,
  placeNode,
  refuse,
  replaceEvent,
  type Point,
  type ProjectEditResult,
} from "./editResult";
import { idSlug, uniqueId } from "./ids";
import { AVAILABILITY_WITH_CONSEQUENCES } from "./logicMirror";
import { defaultEventName, findBranch, findEvent, findSequence, getActiveSequenceId } from "./lookups";
import { normalizeEventCategories } from "./projectDefaults";
import type { Branch, CanvasScope, Sequence, StoryEvent, StoryProject } from "./project";

function emptyEvent(id: string, name: string, type: string): StoryEvent {
  return {
    id,
    name,
    type,
    text: { format: "plain", content: "" },
    childEventIds: [],
    canonRefs: [],
    presentEntityRefs: [],
    decisions: [],
    dialogues: [],
    dialogueBeats: [],
    dialogueStarts: [],
    boundaryBindings: [],
    transitions: [],
  };
}

/** A new event type gets its category, as normalising would add it. */
function withCategoryFor(project: StoryProject, type: string): StoryProject["eventCategories"] {
  if (project.eventCategories.some((category) => category.id === type)) return project.eventCategories;
  return normalizeEventCategories(project.eventCategories, [type]);
}

export function createSequence(project: StoryProject, name = "New Sequence"): ProjectEditResult {
  const finalName = name.trim() || "New Sequence";
  const id = uniqueId(`sequence:${idSlug(finalName) || "new-route"}`, project.sequences.map((sequence) => sequence.id));
  const eventId = uniqueId(`event:${id}:entry`, project.events.map((event) => event.id));
  const entry = emptyEvent(eventId, "Opening Event", "normal");
  const sequence: Sequence = { id, name: finalName, entryEventId: eventId, eventIds: [eventId], branchIds: [] };
  const scope: CanvasScope = { kind: "sequence", id };
  return {
    project: {
      ...project,
      entrySequenceId: project.entrySequenceId ?? id,
      sequences: [...project.sequences, sequence],
      events: [...project.events, entry],
      eventCategories: withCategoryFor(project, "normal"),
      canvas: { ...project.canvas, activeSequenceId: id, activeScope: scope },
    },
    selection: nodeSelection(id),
  };
}

export function deleteSequence(project: StoryProject, sequenceId: string): ProjectEditResult {
  const sequence = findSequence(project, sequenceId);
  if (!sequence) return refuse(project, "Sequence not found.");
  if (project.sequences.length === 1) return refuse(project, "Cannot delete the only sequence in a story.");
  const removedEvents = new Set(sequence.eventIds);
  const removedBranches = new Set(sequence.branchIds);
  for (const branch of project.branches) {
    if (branch.eventIds.some((id) => removedEvents.has(id))) removedBranches.add(branch.id);
  }
  for (const event of project.events) {
    if (removedEvents.has(event.id) && event.branchRef) removedBranches.add(event.branchRef);
  }
  const sequences = project.sequences
    .filter((candidate) => candidate.id !== sequenceId)
    .map((candidate) => {
      const eventIds = candidate.eventIds.filter((id) => !removedEvents.has(id));
      const next: Sequence = { ...candidate, eventIds, branchIds: candidate.branchIds.filter((id) => !removedBranches.has(id)) };
      // An entry that was removed would point nowhere: the first remaining event takes its place.
      if (candidate.entryEventId !== undefined && removedEvents.has(candidate.entryEventId)) {
        const { entryEventId: _gone, ...rest } = next;
        return eventIds.length > 0 ? { ...rest, entryEventId: eventIds[0] } : rest;
      }
      return next;
    });
  const events = project.events
    .filter((event) => !removedEvents.has(event.id))
    .map((event) => {
      let next = event;
      if (next.branchRef !== undefined && removedBranches.has(next.branchRef)) {
        const { branchRef: _gone, ...rest } = next;
        next = rest;
      }
      if (next.parentEventId !== undefined && removedEvents.has(next.parentEventId)) {
        const { parentEventId: _gone, ...rest } = next;
        next = rest;
      }
      if (next.childEventIds.some((id) => removedEvents.has(id))) {
        next = { ...next, childEventIds: next.childEventIds.filter((id) => !removedEvents.has(id)) };
      }
      if (next.transitions.some((transition) => removedEvents.has(transition.to))) {
        next = { ...next, transitions: next.transitions.filter((transition) => !removedEvents.has(transition.to)) };
      }
      return next;
    });
  const branches = project.branches
    .filter((branch) => !removedBranches.has(branch.id))
    .map((branch) => ({ ...branch, eventIds: events.filter((event) => event.branchRef === branch.id).map((event) => event.id) }));

  const droppedScopes = new Set([`sequence:${sequenceId}`]);
  for (const event of project.events) {
    if (!removedEvents.has(event.id)) continue;
    droppedScopes.add(`event:${event.id}`);
    for (const dialogue of event.dialogues) droppedScopes.add(`dialogue:${dialogue.id}`);
  }
  const droppedNodes = new Set<string>([...removedEvents, ...removedBranches]);
  const keepNodes = <T>(nodes: Readonly<Record<string, T>> | undefined) =>
    nodes === undefined ? undefined : Object.fromEntries(Object.entries(nodes).filter(([id]) => !droppedNodes.has(id)));
  const scopes = Object.fromEntries(
    Object.entries(project.canvas.scopes)
      .filter(([key]) => !droppedScopes.has(key))
      .map(([key, entry]) => [key, { ...entry, nodes: keepNodes(entry.nodes) ?? {} }]),
  );
  const first = sequences[0];
  const canvas = {
    ...project.canvas,
    scopes,
    activeSequenceId: first.id,
    activeScope: { kind: "sequence", id: first.id } as CanvasScope,
    ...(project.canvas.nodes !== undefined ? { nodes: keepNodes(project.canvas.nodes) } : {}),
  };
  const count = removedEvents.size;
  return {
    project: {
      ...project,
      entrySequenceId: project.entrySequenceId === sequenceId ? first.id : project.entrySequenceId,
      sequences,
      branches,
      events,
      canvas,
    },
    selection: nodeSelection(first.id),
    message: `Deleted sequence "${sequence.name}" and ${count} ${count === 1 ? "event." : "events."}`,
  };
}

export function updateSequence(project: StoryProject, sequenceId: string, patch: Partial<Sequence>): ProjectEditResult {
  if (!findSequence(project, sequenceId)) return refuse(project, "Sequence not found.");
  const sequences = project.sequences.map((sequence) =>
    sequence.id === sequenceId ? patchWithLogic(sequence, patch, sequenceId, project, AVAILABILITY_WITH_CONSEQUENCES) : sequence,
  );
  return { project: { ...project, sequences } };
}

export function updateBranch(project: StoryProject, branchId: string, patch: Partial<Branch>): ProjectEditResult {
  if (!findBranch(project, branchId)) return refuse(project, "Branch not found.");
  // The member list follows the events' `branchRef`; a patch does not set it.
  const { eventIds: _derived, ...rest } = patch;
  const branches = project.branches.map((branch) =>
    branch.id === branchId ? patchWithLogic(branch, rest, branchId, project, AVAILABILITY_WITH_CONSEQUENCES) : branch,
  );
  return { project: { ...project, branches } };
}

export function updateEvent(project: StoryProject, eventId: string, patch: Partial<StoryEvent>): ProjectEditResult {
  if (!findEvent(project, eventId)) return refuse(project, "Event not found.");
  const next = replaceEvent(project, eventId, (event) => patchWithLogic(event, patch, eventId, project, AVAILABILITY_WITH_CONSEQUENCES));
  const type = typeof patch.type === "string" ? patch.type : undefined;
  return { project: type === undefined ? next : { ...next, eventCategories: withCategoryFor(next, type) } };
}

export function createBranch(project: StoryProject, position?: Point): ProjectEditResult {
  const sequenceId = getActiveSequenceId(project);
  if (sequenceId === undefined) return refuse(project, "Create a sequence before adding branches.");
  const id = uniqueId(`branch:${idSlug(sequenceId)}:section`, project.branches.map((branch) => branch.id));
  const branch: Branch = { id, title: "New Branch", description: "", eventIds: [] };
  const sequences = project.sequences.map((sequence) =>
    sequence.id === sequenceId ? { ...sequence, branchIds: [...sequence.branchIds, id] } : sequence,
  );
  return {
    project: {
      ...project,
      branches: [...project.branches, branch],
      sequences,
      canvas: placeNode(project.canvas, { kind: "sequence", id: sequenceId }, id, position),
    },
    selection: nodeSelection(id),
  };
}

export function createEvent(project: StoryProject, type = "normal", position?: Point, branchId?: string): ProjectEditResult {
  const sequenceId = getActiveSequenceId(project);
  if (sequenceId === undefined) return refuse(project, "Create a sequence before adding events.");
  const branch = branchId === undefined ? undefined : findBranch(project, branchId);
  const id = uniqueId(`event:${idSlug(sequenceId)}:${type}`, project.events.map((event) => event.id));
  const base = emptyEvent(id, defaultEventName(project, type, undefined, branch?.id), type);
  const event: StoryEvent = branch ? { ...base, branchRef: branch.id } : base;
  const sequences = project.sequences.map((sequence) => {
    if (sequence.id !== sequenceId) return sequence;
    const branchIds = branch && !sequence.branchIds.includes(branch.id) ? [...sequence.branchIds, branch.id] : sequence.branchIds;
    return { ...sequence, eventIds: [...sequence.eventIds, id], branchIds, entryEventId: sequence.entryEventId ?? id };
  });
  const branches = branch
    ? project.branches.map((candidate) => (candidate.id === branch.id ? { ...candidate, eventIds: [...candidate.eventIds, id] } : candidate))
    : project.branches;
  return {
    project: {
      ...project,
      sequences,
      branches,
      events: [...project.events, event],
      eventCategories: withCategoryFor(project, type),
      // A top-level event is drawn on its sequence's canvas, whatever scope the canvas shows now.
      canvas: placeNode(project.canvas, { kind: "sequence", id: sequenceId }, id, position),
    },
    selection: nodeSelection(id),
  };
}

export function createNestedEvent(project: StoryProject, parentEventId: string, type = "normal", position?: Point): ProjectEditResult {
  const parent = findEvent(project, parentEventId);
  if (!parent) return refuse(project, "Parent event not found.");
  const id = uniqueId(`event:${idSlug(parent.name || parent.id)}:${type}`, project.events.map((event) => event.id));
  const event: StoryEvent = { ...emptyEvent(id, defaultEventName(project, type, parent.id), type), parentEventId: parent.id };
  const scope: CanvasScope = { kind: "event", id: parent.id };
  const withChild = replaceEvent(project, parent.id, (candidate) => ({ ...candidate, childEventIds: [...candidate.childEventIds, id] }));
  return {
    project: {
      ...withChild,
      events: [...withChild.events, event],
      eventCategories: withCategoryFor(project, type),
      canvas: placeNode({ ...project.canvas, activeScope: scope }, scope, id, position),
    },
    selection: nodeSelection(id),
  };
}

export function removeEventFromOwner(project: StoryProject, ownerId: string, eventId: string): ProjectEditResult {
  const sequence = findSequence(project, ownerId);
  if (sequence) {
    const eventIds = sequence.eventIds.filter((id) => id !== eventId);
    const { entryEventId, ...rest } = sequence;
    // The entry must be one of the sequence's events; the next one takes over.
    const entry = entryEventId === eventId ? eventIds[0] : entryEventId;
    const next: Sequence = entry === undefined ? { ...rest, eventIds } : { ...rest, eventIds, entryEventId: entry };
    return { project: { ...project, sequences: project.sequences.map((candidate) => (candidate.id === ownerId ? next : candidate)) } };
  }
  const branch = findBranch(project, ownerId);
  if (branch) {
    // Branch members follow `branchRef`, so the event leaves the branch by losing it.
    const events = project.events.map((event) => {
      if (event.id !== eventId || event.branchRef !== ownerId) return event;
      const { branchRef: _gone, ...rest } = event;
      return rest;
    });
    const branches = project.branches.map((candidate) =>
      candidate.id === ownerId ? { ...candidate, eventIds: candidate.eventIds.filter((id) => id !== eventId) } : candidate,
    );
    return { project: { ...project, events, branches } };
  }
  const parent = findEvent(project, ownerId);
  if (parent) {
    const events = project.events.map((event) => {
      if (event.id === ownerId) return { ...event, childEventIds: event.childEventIds.filter((id) => id !== eventId) };
      if (event.id === eventId && event.parentEventId === ownerId) {
        const { parentEventId: _gone, ...rest } = event;
        return rest;
      }
      return event;
    });
    return { project: { ...project, events } };
  }
  return refuse(project, "Reference owner not found.");
}

export function removeBoundaryBinding(project: StoryProject, bindingId: string): ProjectEditResult {
  const transitionId = `transition:boundary:${bindingId}`;
  const events = project.events.map((event) => {
    if (!event.boundaryBindings.some((binding) => binding.id === bindingId) && !event.transitions.some((t) => t.id === transitionId)) {
      return event;
    }
    return {
      ...event,
      boundaryBindings: event.boundaryBindings.filter((binding) => binding.id !== bindingId),
      transitions: event.transitions.filter((transition) => transition.id !== transitionId),
    };
  });
  return { project: { ...project, events } };
}
