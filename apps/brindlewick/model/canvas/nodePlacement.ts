/** Where a new or pasted node goes, and moving the view so that a node can be seen. */
import type { StoryCanvasNode, Viewport } from "./canvasGraphTypes";
import { nodeRect, type Rect, type Size } from "./canvasNodes";
import type { Point } from "../editResult";

const MARGIN = 24;
const MAX_RING = 80;
const BESIDE_GAP = 72;

export interface PlacementOptions {
  readonly snapToGrid?: boolean;
  readonly gridSize?: number;
  readonly constrainToWorkspace?: boolean;
}

const isWorkspace = (node: StoryCanvasNode) => node.data.kind === "workspace";

function overlapsWithMargin(a: Rect, b: Rect, margin: number): boolean {
  return (
    a.x < b.x + b.width + margin &&
    b.x - margin < a.x + a.width &&
    a.y < b.y + b.height + margin &&
    b.y - margin < a.y + a.height
  );
}

function inside(rect: Rect, area: Rect, inset: number): boolean {
  return (
    rect.x >= area.x + inset &&
    rect.y >= area.y + inset &&
    rect.x + rect.width <= area.x + area.width - inset &&
    rect.y + rect.height <= area.y + area.height - inset
  );
}

const cellOf = (options: PlacementOptions) =>
  Math.max(1, options.gridSize ?? 24);

/** The nearest free place on square rings around the point; the point itself when every ring is taken. */
export function findFreeSpot(
  nodes: readonly StoryCanvasNode[],
  point: Point,
  size: Size,
  options: PlacementOptions = {},
): Point {
  const step = Math.max(MARGIN, options.snapToGrid ? cellOf(options) : 32);
  const obstacles = nodes
    .filter((node) => !isWorkspace(node))
    .map((node) => nodeRect(node));
  const workspace = nodes.find(isWorkspace);
  const area =
    options.constrainToWorkspace && workspace ? nodeRect(workspace) : undefined;
  const free = (candidate: Point) => {
    const rect = { ...candidate, ...size };
    if (area && !inside(rect, area, MARGIN)) return false;
    return obstacles.every(
      (obstacle) => !overlapsWithMargin(rect, obstacle, MARGIN),
    );
  };
  for (let ring = 0; ring <= MAX_RING; ring += 1) {
    let best: Point | undefined;
    let bestDistance = Infinity;
    for (let dx = -ring; dx <= ring; dx += 1) {
      for (let dy = -ring; dy <= ring; dy += 1) {
        if (Math.max(Math.abs(dx), Math.abs(dy)) !== ring) continue;
        const candidate = { x: point.x + dx * step, y: point.y + dy * step };
        const distance = dx * dx + dy * dy;
        if (distance < bestDistance && free(candidate)) {
          best = candidate;
          bestDistance = distance;
        }
      }
    }
    if (best) return best;
  }
  return { x: point.x, y: point.y };
}

/** Right of the node, centred on it, past every node in the way. */
export function placeBesideNode(
  nodes: readonly StoryCanvasNode[],
  node: StoryCanvasNode,
  size: Size,
  options: PlacementOptions = {},
): Point {
  const anchor = nodeRect(node);
  const offset = (anchor.height - size.height) / 2;
  const cell = cellOf(options);
  const snapX = (x: number) =>
    options.snapToGrid ? Math.ceil(x / cell) * cell : x;
  const y =
    options.snapToGrid && offset !== 0
      ? Math.round((anchor.y + offset) / cell) * cell
      : anchor.y + offset;
  const others = nodes
    .filter((other) => other.id !== node.id && !isWorkspace(other))
    .map((other) => nodeRect(other));
  let x = snapX(anchor.x + anchor.width + BESIDE_GAP);
  for (let tries = 0; tries <= others.length; tries += 1) {
    const blocking = others.find((other) =>
      overlapsWithMargin({ x, y, ...size }, other, MARGIN),
    );
    if (!blocking) break;
    x = snapX(blocking.x + blocking.width + BESIDE_GAP);
  }
  return { x, y };
}

const REVEAL_MARGIN = 32;
const REVEAL_PADDING = 64;
const MIN_ZOOM = 0.05;

/** The viewport that shows the node with what is visible now, or undefined when the node is already in view. */
export function viewportRevealing(
  box: Size,
  viewport: Viewport,
  node: StoryCanvasNode,
): Viewport | undefined {
  const zoom = viewport.zoom;
  const visible = {
    x: -viewport.x / zoom,
    y: -viewport.y / zoom,
    width: box.width / zoom,
    height: box.height / zoom,
  };
  const target = nodeRect(node);
  if (inside(target, visible, REVEAL_MARGIN / zoom)) return undefined;
  const left = Math.min(visible.x, target.x) - REVEAL_PADDING;
  const top = Math.min(visible.y, target.y) - REVEAL_PADDING;
  const right =
    Math.max(visible.x + visible.width, target.x + target.width) +
    REVEAL_PADDING;
  const bottom =
    Math.max(visible.y + visible.height, target.y + target.height) +
    REVEAL_PADDING;
  const fit = Math.min(box.width / (right - left), box.height / (bottom - top));
  const nextZoom = Math.max(MIN_ZOOM, Math.min(zoom, fit));
  return {
    x: box.width / 2 - ((left + right) / 2) * nextZoom,
    y: box.height / 2 - ((top + bottom) / 2) * nextZoom,
    zoom: nextZoom,
  };
}

export interface RevealableFlow {
  getViewport(): Viewport;
  setViewport(viewport: Viewport, options?: { duration?: number }): unknown;
}

/** Moves the view, without animation, so that the node can be seen; the box is the flow element's size. */
export function revealNodeInViewport(
  flow: RevealableFlow,
  node: StoryCanvasNode,
  box: Size,
): void {
  const next = viewportRevealing(box, flow.getViewport(), node);
  if (next) flow.setViewport(next, { duration: 0 });
}
