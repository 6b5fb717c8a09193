// One drawing pass of the Flow Map: links, then nodes, then labels. Strokes and fills of one look are batched
// into one path each, and only what meets the visible rectangle is drawn, so a frame stays cheap however large
// the universe is.
import type { SimulationLinkDatum } from "d3";
import type { GraphSettings } from "../model/notesSettings";
import type { LayoutNode } from "../../suite/web/ui/forceGraph/forceLayout";
import {
  batchFor,
  clipSegment,
  paintBatches,
  thinLabels,
  type Batch,
  type Context2D,
  type Transform,
} from "../../suite/web/ui/forceGraph/canvasFrames";
import { linkColors, type FlowLinkType, type FlowNode } from "./flowMapModel";

export interface DrawNode extends LayoutNode {
  readonly node: FlowNode;
}
export type DrawLink = SimulationLinkDatum<DrawNode> & {
  readonly type: FlowLinkType;
  readonly directed: boolean;
};

export interface GraphFrame {
  readonly nodes: readonly DrawNode[];
  readonly links: readonly DrawLink[];
  /** The visible rectangle in graph units, and the zoom. */
  readonly view: {
    left: number;
    top: number;
    right: number;
    bottom: number;
    k: number;
  };
  readonly settings: GraphSettings;
  readonly activeNodeId: string | null;
  readonly hoveredId: string | null;
  readonly highlightedNodes?: ReadonlySet<string>;
  readonly accent: string;
  readonly textColor: string;
}

/** Everything a full frame is drawn from besides the graph itself. */
export interface FrameView {
  readonly width: number;
  readonly height: number;
  /** Device pixels per CSS pixel. */
  readonly ratio: number;
  readonly transform: Transform;
  readonly background: string;
  readonly accent: string;
  readonly textColor: string;
  readonly settings: GraphSettings;
  readonly activeNodeId: string | null;
  readonly hoveredId: string | null;
  readonly highlightedNodes?: ReadonlySet<string>;
}

/** One full frame: the background, then the graph at the view's transform. */
export function paintFrame(
  context: Context2D,
  nodes: readonly DrawNode[],
  links: readonly DrawLink[],
  view: FrameView,
): void {
  const { ratio, width, height } = view;
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.fillStyle = view.background;
  context.fillRect(0, 0, width, height);
  const { x, y, k } = view.transform;
  context.setTransform(ratio * k, 0, 0, ratio * k, ratio * x, ratio * y);
  drawGraph(context, {
    nodes,
    links,
    view: {
      left: -x / k,
      top: -y / k,
      right: (width - x) / k,
      bottom: (height - y) / k,
      k,
    },
    settings: view.settings,
    activeNodeId: view.activeNodeId,
    hoveredId: view.hoveredId,
    highlightedNodes: view.highlightedNodes,
    accent: view.accent,
    textColor: view.textColor,
  });
}

export function nodeRadius(node: FlowNode, nodeSize: number): number {
  const factor =
    node.kind === "tag" ? 1.2 : node.kind === "unresolved" ? 0.9 : 1;
  return Math.max(
    3.5,
    (5.5 + Math.min(10, 1.2 * node.degree)) * nodeSize * factor,
  );
}

export function fitTransform(
  nodes: readonly { x?: number; y?: number }[],
  width: number,
  height: number,
): Transform {
  if (nodes.length === 0) return { x: width / 2, y: height / 2, k: 1 };
  let minX = Infinity,
    minY = Infinity,
    maxX = -Infinity,
    maxY = -Infinity;
  for (const node of nodes) {
    minX = Math.min(minX, node.x ?? 0);
    maxX = Math.max(maxX, node.x ?? 0);
    minY = Math.min(minY, node.y ?? 0);
    maxY = Math.max(maxY, node.y ?? 0);
  }
  const boxWidth = Math.max(1, maxX - minX);
  const boxHeight = Math.max(1, maxY - minY);
  const k = Math.min(
    1.8,
    Math.max(
      0.25,
      Math.min((0.72 * width) / boxWidth, (0.72 * height) / boxHeight),
    ),
  );
  return {
    x: width / 2 - ((minX + maxX) / 2) * k,
    y: height / 2 - ((minY + maxY) / 2) * k,
    k,
  };
}

export function drawGraph(context: Context2D, frame: GraphFrame): void {
  const { nodes, links, view, settings, activeNodeId, highlightedNodes } =
    frame;
  const { k } = view;

  const focus = new Set<string>();
  if (frame.hoveredId) focus.add(frame.hoveredId);
  if (activeNodeId) focus.add(activeNodeId);
  for (const id of highlightedNodes ?? []) focus.add(id);
  if (focus.size > 0) {
    const seeds = new Set(focus);
    for (const link of links) {
      const source = (link.source as DrawNode).id;
      const target = (link.target as DrawNode).id;
      if (seeds.has(source) || seeds.has(target)) {
        focus.add(source);
        focus.add(target);
      }
    }
  }
  const dimming = focus.size > 0;
  const visible = (node: DrawNode, margin: number) =>
    (node.x ?? 0) + margin >= view.left &&
    (node.x ?? 0) - margin <= view.right &&
    (node.y ?? 0) + margin >= view.top &&
    (node.y ?? 0) - margin <= view.bottom;

  // Links: one stroke per colour, opacity and dash; a link whose both ends lie beyond one side is skipped.
  const solid = new Map<string, Batch>();
  const dashed = new Map<string, Batch>();
  const heads = new Map<string, Batch>();
  const head = 8 / k;
  // Segments are cut to the view (with a margin for the line caps): long lines cost the rasteriser their length.
  const margin = 10 / k;
  const clip = {
    left: view.left - margin,
    top: view.top - margin,
    right: view.right + margin,
    bottom: view.bottom + margin,
  };
  for (const link of links) {
    const source = link.source as DrawNode;
    const target = link.target as DrawNode;
    const sx = source.x ?? 0,
      sy = source.y ?? 0,
      tx = target.x ?? 0,
      ty = target.y ?? 0;
    const shown = clipSegment(sx, sy, tx, ty, clip);
    if (!shown) continue;
    const touches = focus.has(source.id) && focus.has(target.id);
    const base = linkColors[link.type] ?? "#737b75";
    const alpha = dimming ? (touches ? 0.9 : 0.22) : 0.9;
    const color = dimming && !touches ? `${base}35` : base;
    const path = batchFor(
      link.type === "hierarchy" ? dashed : solid,
      color,
      alpha,
    );
    path.moveTo(shown[0], shown[1]);
    path.lineTo(shown[2], shown[3]);
    if (settings.showArrows && link.directed) {
      const angle = Math.atan2(ty - sy, tx - sx);
      const tipX = tx - Math.cos(angle) * target.radius;
      const tipY = ty - Math.sin(angle) * target.radius;
      const arrow = batchFor(heads, color, alpha);
      arrow.moveTo(tipX, tipY);
      arrow.lineTo(
        tipX - head * Math.cos(angle - Math.PI / 6),
        tipY - head * Math.sin(angle - Math.PI / 6),
      );
      arrow.lineTo(
        tipX - head * Math.cos(angle + Math.PI / 6),
        tipY - head * Math.sin(angle + Math.PI / 6),
      );
      arrow.closePath();
    }
  }
  context.lineWidth = settings.linkThickness / k;
  for (const [batches, dash] of [
    [solid, []],
    [dashed, [6 / k, 6 / k]],
  ] as const) {
    context.setLineDash(dash);
    paintBatches(context, batches, "stroke");
  }
  context.setLineDash([]);
  paintBatches(context, heads, "fill");

  // Nodes: one fill per colour and opacity, then the outlines of the active and marked nodes.
  const fills = new Map<string, Batch>();
  const shown: DrawNode[] = [];
  for (const node of nodes) {
    if (!visible(node, node.radius + 40 / k)) continue;
    shown.push(node);
    const dimmed = dimming && !focus.has(node.id);
    const path = batchFor(
      fills,
      node.node.color || "#7c8a96",
      dimmed ? 0.25 : 1,
    );
    path.moveTo((node.x ?? 0) + node.radius, node.y ?? 0);
    path.arc(node.x ?? 0, node.y ?? 0, node.radius, 0, Math.PI * 2);
  }
  paintBatches(context, fills, "fill");
  const isMarked = (node: DrawNode) =>
    node.id === frame.hoveredId || (highlightedNodes?.has(node.id) ?? false);
  for (const node of shown) {
    const isActive = node.id === activeNodeId;
    if (!isActive && !isMarked(node)) continue;
    context.globalAlpha = dimming && !focus.has(node.id) ? 0.25 : 1;
    context.lineWidth = (isActive ? 3 : 2) / k;
    context.strokeStyle = isActive ? frame.accent : "#ffffff";
    context.beginPath();
    context.arc(node.x ?? 0, node.y ?? 0, node.radius, 0, Math.PI * 2);
    context.stroke();
  }

  // Labels: the marked ones always; the others by zoom or degree, thinned when so many would overlap.
  const fontSize = Math.max(10 / k, 11);
  context.font = `${fontSize}px Inter, system-ui, sans-serif`;
  context.textAlign = "center";
  context.textBaseline = "top";
  context.fillStyle = frame.textColor;
  const marked: DrawNode[] = [];
  const others: DrawNode[] = [];
  for (const node of shown) {
    if (node.id === activeNodeId || isMarked(node)) marked.push(node);
    else if (k >= settings.textFadeThreshold || node.node.degree >= 3)
      others.push(node);
  }
  // Label-sized cells: a label whose cell is taken would overlap one already drawn.
  const labelled = thinLabels(
    others,
    (node) => ({ x: node.x ?? 0, y: node.y ?? 0 }),
    (node) => node.node.degree,
    { width: fontSize * 8, height: fontSize * 1.4 },
    marked,
  );
  for (const node of [...labelled, ...marked]) {
    context.globalAlpha = dimming && !focus.has(node.id) ? 0.35 : 0.88;
    context.fillText(
      node.node.label.slice(0, 36),
      node.x ?? 0,
      (node.y ?? 0) + node.radius + 5 / k,
    );
  }
  context.globalAlpha = 1;
}
