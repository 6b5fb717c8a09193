/** Organize tools of event and dialogue scopes: content nodes in flow order, laid out in a grid or a line. */
import type { StoryCanvasEdge, StoryCanvasNode } from "./canvasGraphTypes";
import { nodeSize } from "./canvasNodes";
import { isContentNode } from "./canvasWorkspace";
import type { Point } from "../editResult";

const byPosition = (a: StoryCanvasNode, b: StoryCanvasNode) =>
  a.position.y - b.position.y ||
  a.position.x - b.position.x ||
  (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

const edgeOrder = (edge: StoryCanvasEdge) =>
  typeof edge.data?.order === "number" ? edge.data.order : 0;

function consideredNodes(
  nodes: readonly StoryCanvasNode[],
  selectedIds: readonly string[] | undefined,
): StoryCanvasNode[] {
  const content = nodes.filter(isContentNode);
  if (!selectedIds || selectedIds.length === 0) return content;
  const chosen = new Set(selectedIds);
  return content.filter((node) => chosen.has(node.id));
}

/** A topological order over the edges among the nodes, led by the nodes entered from outside; cycles follow by position. */
export function organizeOrder(
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
  selectedIds?: readonly string[],
): StoryCanvasNode[] {
  const considered = consideredNodes(nodes, selectedIds);
  const byId = new Map(considered.map((node) => [node.id, node]));
  const inDegree = new Map(considered.map((node) => [node.id, 0]));
  const outgoing = new Map<string, StoryCanvasEdge[]>();
  const fedFromOutside = new Set<string>();
  for (const edge of edges) {
    if (edge.source === edge.target || !byId.has(edge.target)) continue;
    if (!byId.has(edge.source)) {
      fedFromOutside.add(edge.target);
      continue;
    }
    inDegree.set(edge.target, inDegree.get(edge.target)! + 1);
    outgoing.set(edge.source, [...(outgoing.get(edge.source) ?? []), edge]);
  }
  const queue = considered
    .filter((node) => inDegree.get(node.id) === 0)
    .sort(
      (a, b) =>
        Number(fedFromOutside.has(b.id)) - Number(fedFromOutside.has(a.id)) ||
        byPosition(a, b),
    );
  const ordered: StoryCanvasNode[] = [];
  const placed = new Set<string>();
  while (queue.length > 0) {
    const node = queue.shift()!;
    ordered.push(node);
    placed.add(node.id);
    const next = [...(outgoing.get(node.id) ?? [])].sort(
      (a, b) =>
        edgeOrder(a) - edgeOrder(b) ||
        byPosition(byId.get(a.target)!, byId.get(b.target)!),
    );
    const freed: StoryCanvasNode[] = [];
    for (const edge of next) {
      const remaining = inDegree.get(edge.target)! - 1;
      inDegree.set(edge.target, remaining);
      if (remaining === 0) freed.push(byId.get(edge.target)!);
    }
    queue.unshift(...freed);
  }
  return [
    ...ordered,
    ...considered.filter((node) => !placed.has(node.id)).sort(byPosition),
  ];
}

function origin(
  nodes: readonly StoryCanvasNode[],
  ordered: readonly StoryCanvasNode[],
  cell: number,
): Point {
  const workspace = nodes.find((node) => node.data.kind === "workspace");
  if (workspace)
    return {
      x: workspace.position.x + 2 * cell,
      y: workspace.position.y + 2 * cell,
    };
  return {
    x: Math.min(...ordered.map((node) => node.position.x)),
    y: Math.min(...ordered.map((node) => node.position.y)),
  };
}

const snapTo = (value: number, cell: number) => Math.round(value / cell) * cell;
// Offsets round up and centring rounds down, so snapping never pulls a node onto its neighbour.
const snapUp = (value: number, cell: number) => Math.ceil(value / cell) * cell;
const snapDown = (value: number, cell: number) =>
  Math.floor(value / cell) * cell;

/** Starts of consecutive bands (columns or rows) of the given extents, `gap` apart, each on the grid. */
function bandStarts(
  start: number,
  extents: readonly number[],
  gap: number,
  cell: number,
): number[] {
  const starts: number[] = [];
  let next = snapTo(start, cell);
  for (const extent of extents) {
    starts.push(next);
    next = snapUp(next + extent + gap, cell);
  }
  return starts;
}

export function organizeGrid(
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
  columns: number,
  horizontalGapCells: number,
  verticalGapCells: number,
  gridSize: number,
  selectedIds?: readonly string[],
): Map<string, Point> {
  const ordered = organizeOrder(nodes, edges, selectedIds);
  const positions = new Map<string, Point>();
  if (ordered.length === 0) return positions;
  const count = Math.max(1, Math.round(columns));
  const cell = Math.max(1, gridSize);
  const gapX = Math.max(0, horizontalGapCells) * cell;
  const gapY = Math.max(0, verticalGapCells) * cell;
  const sizes = ordered.map((node) => nodeSize(node));
  const widths: number[] = [];
  const heights: number[] = [];
  sizes.forEach((size, index) => {
    const column = index % count;
    const row = Math.floor(index / count);
    widths[column] = Math.max(widths[column] ?? 0, size.width);
    heights[row] = Math.max(heights[row] ?? 0, size.height);
  });
  const start = origin(nodes, ordered, cell);
  const columnX = bandStarts(start.x, widths, gapX, cell);
  const rowY = bandStarts(start.y, heights, gapY, cell);
  ordered.forEach((node, index) => {
    const row = Math.floor(index / count);
    const centring =
      node.data.kind === "directionBeat"
        ? (heights[row] - sizes[index].height) / 2
        : 0;
    positions.set(node.id, {
      x: columnX[index % count],
      y: rowY[row] + snapDown(centring, cell),
    });
  });
  return positions;
}

export function organizeLine(
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
  horizontalGapCells: number,
  gridSize: number,
  selectedIds?: readonly string[],
): Map<string, Point> {
  const ordered = organizeOrder(nodes, edges, selectedIds);
  const positions = new Map<string, Point>();
  if (ordered.length === 0) return positions;
  const cell = Math.max(1, gridSize);
  const gap = Math.max(0, horizontalGapCells) * cell;
  const sizes = ordered.map((node) => nodeSize(node));
  const tallest = Math.max(...sizes.map((size) => size.height));
  const start = origin(nodes, ordered, cell);
  const xs = bandStarts(
    start.x,
    sizes.map((size) => size.width),
    gap,
    cell,
  );
  const y = snapTo(start.y, cell);
  ordered.forEach((node, index) => {
    const centring =
      node.data.kind === "directionBeat"
        ? (tallest - sizes[index].height) / 2
        : 0;
    positions.set(node.id, { x: xs[index], y: y + snapDown(centring, cell) });
  });
  return positions;
}
