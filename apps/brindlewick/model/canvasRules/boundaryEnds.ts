/** The ways out of an event's inside: its End ports, and the routes they lead to. */
import { refuse, type ProjectEditResult } from "../editResult";
import { createEvent } from "../editStructure";
import { createTransition } from "../editTransitions";
import { findEvent, scopeKey } from "../lookups";
import type { CanvasNodes, StoryProject } from "../project";
import type { CanvasContext, CanvasEdit } from "./canvasEdit";

const slotsOf = (entry: CanvasNodes | undefined): string[] => {
  const stored = (entry as { exitSlots?: unknown } | undefined)?.exitSlots;
  return Array.isArray(stored)
    ? stored.filter((slot): slot is string => typeof slot === "string")
    : [];
};

function withSlots(
  project: StoryProject,
  eventId: string,
  slots: readonly string[],
): StoryProject {
  const key = scopeKey({ kind: "event", id: eventId });
  const entry = project.canvas.scopes?.[key] ?? { nodes: {} };
  return {
    ...project,
    canvas: {
      ...project.canvas,
      scopes: {
        ...project.canvas.scopes,
        [key]: { ...entry, exitSlots: slots } as CanvasNodes,
      },
    },
  };
}

/** The End ports the event's inside shows now: the stored ones, else the default one drawn without a route. */
function shownSlots(
  project: StoryProject,
  context: CanvasContext,
  eventId: string,
): string[] {
  const stored = slotsOf(
    project.canvas.scopes?.[scopeKey({ kind: "event", id: eventId })],
  );
  if (stored.length > 0) return stored;
  return context.nodes.flatMap((node) => {
    const slot = node.data.details.slotId;
    return node.data.kind === "boundary" &&
      node.data.details.eventId === eventId &&
      node.data.details.restart !== true &&
      typeof slot === "string"
      ? [slot]
      : [];
  });
}

/** One more End port; the default port shown so far is kept, so adding never takes one away. */
export function addBoundaryEnd(
  project: StoryProject,
  context: CanvasContext,
  eventId: string,
  now: number,
): CanvasEdit {
  if (!findEvent(project, eventId)) return refuse(project, "Event not found.");
  const slots = shownSlots(project, context, eventId);
  const slot = `exit-${now.toString(36)}-${slots.length + 1}`;
  return {
    project: withSlots(project, eventId, [...slots, slot]),
    label: "Added subcanvas End port",
  };
}

export function removeBoundaryEnd(
  project: StoryProject,
  context: CanvasContext,
  eventId: string,
  slot: string,
): CanvasEdit {
  const slots = shownSlots(project, context, eventId);
  if (!slots.includes(slot))
    return refuse(project, "This End port is not stored.");
  return {
    project: withSlots(
      project,
      eventId,
      slots.filter((candidate) => candidate !== slot),
    ),
    label: "Removed subcanvas End port",
  };
}

const routed = (
  project: StoryProject,
  result: ProjectEditResult,
  label: string,
): CanvasEdit => (result.project === project ? result : { ...result, label });

/** An End port pointed at an existing event: a route from the event itself to it. */
export function linkRouteDestination(
  project: StoryProject,
  eventId: string,
  targetId: string,
): CanvasEdit {
  if (!findEvent(project, targetId)) return refuse(project, "Event not found.");
  return routed(
    project,
    createTransition(project, eventId, eventId, targetId),
    "Linked route destination",
  );
}

/** An End port's "New event": a new event of the sequence, routed to from the event. */
export function createLinkedRouteDestination(
  project: StoryProject,
  eventId: string,
  placeholderStory: boolean,
): CanvasEdit {
  if (placeholderStory)
    return refuse(
      project,
      "Create an Orvanel Brindlewick story before adding route destinations.",
    );
  if (!findEvent(project, eventId)) return refuse(project, "Event not found.");
  const created = createEvent(project);
  const newId = created.project === project ? undefined : created.selection?.id;
  if (!newId)
    return refuse(
      project,
      created.message ?? "Could not create a route destination.",
    );
  return routed(
    project,
    createTransition(created.project, eventId, eventId, newId),
    "Created linked route destination",
  );
}
