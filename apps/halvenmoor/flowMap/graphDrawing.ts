// One drawing pass of the Flow Map: links, then nodes, then labels. Strokes and fills of one look are batched
// into one path each, and only what meets the visible rectangle is drawn, so a frame stays cheap however large
// the universe is.
import type { SimulationLinkDatum } from "d3";
import type { GraphSettings } from "../model/notesSettings";
import type { LayoutNode } from "./forceLayout";
import { linkColors, type FlowLink, type FlowNode } from "./flowMapModel";

export interface DrawNode extends LayoutNode {
  readonly node: FlowNode;
}
export type DrawLink = SimulationLinkDatum<DrawNode> & {
  readonly link: FlowLink;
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

export interface Transform {
  x: number;
  y: number;
  k: number;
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

/** More labels than this in view are thinned so that none overlaps another; fewer are all drawn. */
export const labelThinningFrom = 400;

interface Batch {
  paths: Path2D[];
  count: number;
  color: string;
  alpha: number;
}

/** Shapes per path: the rasteriser's cost grows faster than the shape count in one very large path. */
const shapesPerPath = 512;

function batchFor(
  batches: Map<string, Batch>,
  color: string,
  alpha: number,
): Path2D {
  const key = `${color}|${alpha}`;
  let batch = batches.get(key);
  if (!batch) {
    batch = { paths: [new Path2D()], count: 0, color, alpha };
    batches.set(key, batch);
  }
  if (batch.count++ >= shapesPerPath) {
    batch.paths.push(new Path2D());
    batch.count = 1;
  }
  return batch.paths[batch.paths.length - 1]!;
}

/** The part of a segment inside a rectangle (Liang-Barsky), or null when none is. */
export function clipSegment(
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  box: { left: number; top: number; right: number; bottom: number },
): [number, number, number, number] | null {
  const dx = x1 - x0;
  const dy = y1 - y0;
  let low = 0;
  let high = 1;
  for (const [p, q] of [
    [-dx, x0 - box.left],
    [dx, box.right - x0],
    [-dy, y0 - box.top],
    [dy, box.bottom - y0],
  ] as const) {
    if (p === 0) {
      if (q < 0) return null;
      continue;
    }
    const t = q / p;
    if (p < 0) {
      if (t > high) return null;
      if (t > low) low = t;
    } else {
      if (t < low) return null;
      if (t < high) high = t;
    }
  }
  return [x0 + low * dx, y0 + low * dy, x0 + high * dx, y0 + high * dy];
}

export function drawGraph(
  context: CanvasRenderingContext2D,
  frame: GraphFrame,
): void {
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
    const base = linkColors[link.link.type] ?? "#737b75";
    const alpha = dimming ? (touches ? 0.9 : 0.22) : 0.9;
    const color = dimming && !touches ? `${base}35` : base;
    const path = batchFor(
      link.link.type === "hierarchy" ? dashed : solid,
      color,
      alpha,
    );
    path.moveTo(shown[0], shown[1]);
    path.lineTo(shown[2], shown[3]);
    if (settings.showArrows && link.link.directed) {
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
    for (const batch of batches.values()) {
      context.globalAlpha = batch.alpha;
      context.strokeStyle = batch.color;
      for (const path of batch.paths) context.stroke(path);
    }
  }
  context.setLineDash([]);
  for (const batch of heads.values()) {
    context.globalAlpha = batch.alpha;
    context.fillStyle = batch.color;
    for (const path of batch.paths) context.fill(path);
  }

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
  for (const batch of fills.values()) {
    context.globalAlpha = batch.alpha;
    context.fillStyle = batch.color;
    for (const path of batch.paths) context.fill(path);
  }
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
  let labelled = others;
  if (others.length > labelThinningFrom) {
    // A screen grid of label-sized cells: a label whose cell is taken would overlap one already drawn.
    const cellWidth = fontSize * 8;
    const cellHeight = fontSize * 1.4;
    const taken = new Set<number>();
    const cell = (node: DrawNode) =>
      Math.floor((node.x ?? 0) / cellWidth) * 1_000_003 +
      Math.floor((node.y ?? 0) / cellHeight);
    for (const node of marked) taken.add(cell(node));
    labelled = [...others]
      .sort((a, b) => b.node.degree - a.node.degree)
      .filter((node) => {
        const at = cell(node);
        if (taken.has(at)) return false;
        taken.add(at);
        return true;
      });
  }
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

/** A finished frame kept as a bitmap, with the view transform it was drawn at. */
export interface GraphSnapshot {
  readonly image: HTMLCanvasElement;
  readonly transform: Transform;
}

export function takeSnapshot(
  canvas: HTMLCanvasElement,
  transform: Transform,
  previous?: GraphSnapshot,
): GraphSnapshot {
  const image = previous?.image ?? document.createElement("canvas");
  if (image.width !== canvas.width) image.width = canvas.width;
  if (image.height !== canvas.height) image.height = canvas.height;
  const context = image.getContext("2d");
  context?.clearRect(0, 0, image.width, image.height);
  context?.drawImage(canvas, 0, 0);
  return { image, transform: { ...transform } };
}

/**
 * A pan or zoom frame of a large graph: the last full frame moved and scaled to the new view, which costs one
 * bitmap copy whatever the graph's size; the full frame follows once the gesture pauses.
 */
export function drawSnapshot(
  context: CanvasRenderingContext2D,
  snapshot: GraphSnapshot,
  transform: Transform,
  ratio: number,
  background: string,
  width: number,
  height: number,
): void {
  const scale = transform.k / snapshot.transform.k;
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.fillStyle = background;
  context.fillRect(0, 0, width, height);
  context.setTransform(
    ratio * scale,
    0,
    0,
    ratio * scale,
    ratio * (transform.x - snapshot.transform.x * scale),
    ratio * (transform.y - snapshot.transform.y * scale),
  );
  context.drawImage(
    snapshot.image,
    0,
    0,
    snapshot.image.width / ratio,
    snapshot.image.height / ratio,
  );
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
}
