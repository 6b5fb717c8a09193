/** The working area of an event or dialogue scope, and the ports and end adder that stand on its sides. */
import type { CanvasScope } from "../project";
import { asRecord } from "../recordAccess";
import type { StoryCanvasNode } from "./canvasGraphTypes";
import { DEFAULT_NODE_WIDTH, nodeSize, type Rect } from "./canvasNodes";
import { PORT_HEIGHT, PORT_WIDTH } from "./eventScopeGraph";
import { pushStoryNode, type GraphContext } from "./storyNodes";

export const WORKSPACE_MIN = { width: 720, height: 460 } as const;
export const DEFAULT_WORKSPACE: Rect = {
  x: 220,
  y: 40,
  width: 720,
  height: 460,
};
/** Height assumed for a node not yet measured. */
export const ASSUMED_NODE_HEIGHT = 108;
const PORT_SPACING = 112;

const ATTACHMENT_KINDS = new Set(["boundary", "workspace", "endAdder"]);

export function isContentNode(node: StoryCanvasNode): boolean {
  return !ATTACHMENT_KINDS.has(node.data.kind);
}

function contentBox(nodes: readonly StoryCanvasNode[]): Rect | undefined {
  const content = nodes.filter(isContentNode);
  if (content.length === 0) return undefined;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const node of content) {
    const { width, height } = nodeSize(node, {
      width: DEFAULT_NODE_WIDTH,
      height: ASSUMED_NODE_HEIGHT,
    });
    left = Math.min(left, node.position.x);
    top = Math.min(top, node.position.y);
    right = Math.max(right, node.position.x + width);
    bottom = Math.max(bottom, node.position.y + height);
  }
  return { x: left, y: top, width: right - left, height: bottom - top };
}

function padded(box: Rect, pad: number): Rect {
  return {
    x: box.x - pad,
    y: box.y - pad,
    width: box.width + 2 * pad,
    height: box.height + 2 * pad,
  };
}

export function paddedContentBounds(
  nodes: readonly StoryCanvasNode[],
  paddingCells = 2,
  gridSize = 24,
): Rect {
  const box = contentBox(nodes);
  if (!box) return DEFAULT_WORKSPACE;
  return padded(
    box,
    Math.max(0, Math.round(paddingCells)) * Math.max(1, gridSize),
  );
}

function union(a: Rect, b: Rect): Rect {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return {
    x,
    y,
    width: Math.max(a.x + a.width, b.x + b.width) - x,
    height: Math.max(a.y + a.height, b.y + b.height) - y,
  };
}

/** Content bounds made from scratch: padded by one grid cell and never under the minimum size. */
function freshBounds(box: Rect, gridSize: number): Rect {
  const area = padded(box, Math.max(1, gridSize));
  return {
    ...area,
    width: Math.max(area.width, WORKSPACE_MIN.width),
    height: Math.max(area.height, WORKSPACE_MIN.height),
  };
}

interface StoredWorkspace extends Rect {
  readonly manual?: boolean;
}

function storedWorkspace(value: unknown): StoredWorkspace | undefined {
  const area = asRecord(value);
  return [area.x, area.y, area.width, area.height].every(
    (n) => typeof n === "number" && Number.isFinite(n),
  )
    ? (area as unknown as StoredWorkspace)
    : undefined;
}

export function workspaceRect(
  nodes: readonly StoryCanvasNode[],
  stored: unknown,
  gridSize: number,
): Rect {
  const area = storedWorkspace(stored);
  const box = contentBox(nodes);
  if (area?.manual)
    return { x: area.x, y: area.y, width: area.width, height: area.height };
  if (area)
    return box
      ? union(area, padded(box, Math.max(1, gridSize)))
      : { x: area.x, y: area.y, width: area.width, height: area.height };
  return box ? freshBounds(box, gridSize) : DEFAULT_WORKSPACE;
}

export function pushWorkspaceNode(
  context: GraphContext,
  scope: CanvasScope,
  gridSize: number,
): void {
  const stored = asRecord(
    context.project.canvas.scopes?.[context.scopeKey],
  ).workspace;
  const area = workspaceRect(context.nodes, stored, gridSize);
  pushStoryNode(context, {
    id: `workspace:${context.scopeKey}`,
    kind: "workspace",
    title: "",
    position: { x: area.x, y: area.y },
    autoPosition: true,
    width: area.width,
    height: area.height,
    draggable: false,
    selectable: false,
    zIndex: 0,
    details: {
      scope,
      minimapColor: "var(--hm-editor-bg)",
      minimapStrokeColor: "var(--hm-accent)",
    },
  });
}

export interface AttachmentOptions {
  readonly preserveWorkspace?: boolean;
  readonly gridSize?: number;
}

/** Grows the working area around the content (unless kept as it is) and stands the ports and end adder on its sides. */
export function placeWorkspaceAttachments(
  nodes: readonly StoryCanvasNode[],
  options: AttachmentOptions = {},
): StoryCanvasNode[] {
  const workspace = nodes.find((node) => node.data.kind === "workspace");
  if (!workspace) return [...nodes];
  let area: Rect = {
    ...workspace.position,
    ...nodeSize(workspace, WORKSPACE_MIN),
  };
  const box = contentBox(nodes);
  if (!options.preserveWorkspace && box)
    area = union(area, padded(box, Math.max(1, options.gridSize ?? 24)));
  const side = (direction: string) =>
    nodes
      .filter(
        (node) =>
          node.data.kind === "boundary" &&
          node.data.details.direction === direction,
      )
      .map((node) => node.id);
  const inputs = side("input");
  const outputs = side("output");
  const portY = (index: number, count: number) =>
    area.y +
    area.height / 2 -
    PORT_HEIGHT / 2 +
    (index - (count - 1) / 2) * PORT_SPACING;
  const placed = new Map<string, { x: number; y: number }>();
  inputs.forEach((id, index) =>
    placed.set(id, { x: area.x - PORT_WIDTH, y: portY(index, inputs.length) }),
  );
  outputs.forEach((id, index) =>
    placed.set(id, { x: area.x + area.width, y: portY(index, outputs.length) }),
  );
  const lastOutput =
    outputs.length > 0 ? placed.get(outputs[outputs.length - 1]) : undefined;
  const adderBase = lastOutput ?? { x: area.x + area.width, y: portY(0, 1) };
  return nodes.map((node) => {
    if (node === workspace) {
      return {
        ...node,
        position: { x: area.x, y: area.y },
        width: area.width,
        height: area.height,
        style: { ...node.style, width: area.width, height: area.height },
      };
    }
    if (node.data.kind === "endAdder")
      return {
        ...node,
        position: { x: adderBase.x + 246, y: adderBase.y + 122 },
      };
    const position = placed.get(node.id);
    return position ? { ...node, position } : node;
  });
}
