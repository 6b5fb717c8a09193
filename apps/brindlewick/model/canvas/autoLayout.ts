/** Automatic layouts of the active sequence: a timeline, rows by branch, or columns by depth from the entry. */
import { findSequence, getActiveSequenceId } from "../lookups";
import type { CanvasPosition, StoryEvent, StoryProject } from "../project";
import { snapPosition } from "./canvasNodes";
import type { Point } from "../editResult";

export type AutoLayout = "timeline" | "branches" | "branching";

export interface LayoutOptions {
  readonly snapToGrid?: boolean;
  readonly gridSize?: number;
}

const COLUMN = 292;

function timeline(events: readonly StoryEvent[]): Map<string, Point> {
  return new Map(
    events.map((event, index) => [event.id, { x: 360, y: 80 + 188 * index }]),
  );
}

function byBranch(
  branchIds: readonly string[],
  events: readonly StoryEvent[],
): Map<string, Point> {
  const rows: string[] = [...branchIds];
  for (const event of events)
    if (event.branchRef && !rows.includes(event.branchRef))
      rows.push(event.branchRef);
  const noBranchRow = rows.length;
  const filled = new Map<number, number>();
  const positions = new Map<string, Point>();
  events.forEach((event, index) => {
    const row = event.branchRef ? rows.indexOf(event.branchRef) : noBranchRow;
    const column = filled.get(row) ?? 0;
    filled.set(row, column + 1);
    positions.set(event.id, {
      x: 360 + COLUMN * column,
      y: 80 + 190 * row + 10 * (index % 2),
    });
  });
  return positions;
}

/** Columns by breadth-first depth from the entry event; an event never reached takes its list index as depth. */
function branching(
  events: readonly StoryEvent[],
  entryEventId: string | undefined,
): Map<string, Point> {
  const members = new Map(
    events.map((event, index) => [event.id, { event, index }]),
  );
  const depth = new Map<string, number>();
  const start =
    entryEventId !== undefined && members.has(entryEventId)
      ? entryEventId
      : events[0]?.id;
  if (start !== undefined) {
    depth.set(start, 0);
    const queue = [start];
    for (let head = 0; head < queue.length; head += 1) {
      const current = members.get(queue[head])!.event;
      for (const transition of current.transitions) {
        if (!members.has(transition.to) || depth.has(transition.to)) continue;
        depth.set(transition.to, depth.get(current.id)! + 1);
        queue.push(transition.to);
      }
    }
  }
  const ordered = [...members.values()]
    .map(({ event, index }) => ({
      event,
      index,
      depth: depth.get(event.id) ?? index,
    }))
    .sort((a, b) => a.depth - b.depth || a.index - b.index);
  const perDepth = new Map<number, number>();
  const positions = new Map<string, Point>();
  for (const { event, depth: d } of ordered) {
    const n = perDepth.get(d) ?? 0;
    perDepth.set(d, n + 1);
    positions.set(event.id, { x: 360 + COLUMN * d, y: 80 + 176 * n });
  }
  return positions;
}

/**
 * New positions for the active sequence's start node and events in `canvas.nodes`. Entries the sequence's own
 * scope holds for the same nodes are moved too: they are read first, and would hide the new layout.
 */
export function applyAutoLayout(
  project: StoryProject,
  layout: AutoLayout,
  options: LayoutOptions = {},
): StoryProject {
  const sequenceId = getActiveSequenceId(project);
  const sequence = findSequence(project, sequenceId);
  if (!sequence) return project;
  const byId = new Map(project.events.map((event) => [event.id, event]));
  const events = sequence.eventIds
    .map((id) => byId.get(id))
    .filter((event): event is StoryEvent => event !== undefined);
  const positions =
    layout === "timeline"
      ? timeline(events)
      : layout === "branches"
        ? byBranch(sequence.branchIds, events)
        : branching(events, sequence.entryEventId);
  positions.set(`start:${sequence.id}`, { x: 80, y: 80 });

  const snap = (point: Point) =>
    snapPosition(point, options.snapToGrid === true, options.gridSize ?? 24);
  const write = (
    entries: Readonly<Record<string, CanvasPosition>> | undefined,
    onlyExisting: boolean,
  ) => {
    const next: Record<string, CanvasPosition> = { ...(entries ?? {}) };
    for (const [id, point] of positions) {
      if (onlyExisting && !(id in next)) continue;
      next[id] = { ...next[id], position: snap(point) };
    }
    return next;
  };
  const scopeKey = `sequence:${sequence.id}`;
  const scopeEntry = project.canvas.scopes?.[scopeKey];
  const scopes = scopeEntry
    ? {
        ...project.canvas.scopes,
        [scopeKey]: { ...scopeEntry, nodes: write(scopeEntry.nodes, true) },
      }
    : project.canvas.scopes;
  return {
    ...project,
    canvas: {
      ...project.canvas,
      activeSequenceId: sequence.id,
      nodes: write(project.canvas.nodes, false),
      scopes,
    },
  };
}
