/** Reading canvas node records: their story object, their event, their size and whether a point hits them. */
import type { StoryCanvasNode } from "./canvasGraphTypes";

export const DEFAULT_NODE_WIDTH = 230;
export const DEFAULT_NODE_HEIGHT = 126;

export interface Size {
  readonly width: number;
  readonly height: number;
}

export interface Rect {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

function styleNumber(
  node: StoryCanvasNode,
  key: "width" | "height",
): number | undefined {
  const value = node.style?.[key];
  return typeof value === "number" ? value : undefined;
}

/** Width and height from the node, else as measured, else from its style; `fallback` for what none gives. */
export function nodeSize(
  node: StoryCanvasNode,
  fallback: Size = { width: DEFAULT_NODE_WIDTH, height: DEFAULT_NODE_HEIGHT },
): Size {
  return {
    width:
      node.width ??
      node.measured?.width ??
      styleNumber(node, "width") ??
      fallback.width,
    height:
      node.height ??
      node.measured?.height ??
      styleNumber(node, "height") ??
      fallback.height,
  };
}

export function nodeRect(node: StoryCanvasNode, fallback?: Size): Rect {
  return { ...node.position, ...nodeSize(node, fallback) };
}

export function pointInNode(
  node: StoryCanvasNode,
  x: number,
  y: number,
): boolean {
  const { width, height } = nodeSize(node, { width: 0, height: 0 });
  return (
    x >= node.position.x &&
    x <= node.position.x + width &&
    y >= node.position.y &&
    y <= node.position.y + height
  );
}

export function storyObjectIdOf(node: StoryCanvasNode): string {
  return typeof node.data.storyObjectId === "string"
    ? node.data.storyObjectId
    : node.id;
}

export function eventIdOfNode(node: StoryCanvasNode): string | undefined {
  if (node.data.kind === "event") return storyObjectIdOf(node);
  const eventId = node.data.details.eventId;
  return typeof eventId === "string" ? eventId : undefined;
}

const DEFAULT_SIZES: Readonly<Record<string, Size>> = {
  branch: { width: 390, height: 190 },
  decision: { width: 230, height: 170 },
  speechBeat: { width: 360, height: 240 },
  directionBeat: { width: 360, height: 144 },
  dialogue: { width: 230, height: 150 },
  dialogueStart: { width: 210, height: 88 },
};

/** The size a new node of this kind is placed with. */
export function defaultNodeSize(kind: string): Size {
  return (
    DEFAULT_SIZES[kind] ?? {
      width: DEFAULT_NODE_WIDTH,
      height: DEFAULT_NODE_HEIGHT,
    }
  );
}

export function snapPosition(
  point: { readonly x: number; readonly y: number },
  snap: boolean,
  grid: number,
): { x: number; y: number } {
  if (!snap) return { x: point.x, y: point.y };
  const cell = Math.max(1, grid);
  return {
    x: Math.round(point.x / cell) * cell,
    y: Math.round(point.y / cell) * cell,
  };
}
