// In the browser: the 10,000-note Flow Map laid out as the view does it, then drawn while panning and zooming.
import { buildFlowMap } from "../../apps/halvenmoor/flowMap/flowMapModel";
import {
  createLayout,
  initialPositions,
  tickLayoutSlice,
} from "../../apps/suite/web/ui/forceGraph/forceLayout";
import {
  drawGraph,
  fitTransform,
  nodeRadius,
  type DrawLink,
  type DrawNode,
} from "../../apps/halvenmoor/flowMap/graphDrawing";
import {
  drawSnapshot,
  takeSnapshot,
} from "../../apps/suite/web/ui/forceGraph/canvasFrames";
import { defaultGraphSettings as settings } from "../../apps/halvenmoor/model/notesSettings";
import { buildVaultIndex } from "../../apps/halvenmoor/model/vaultIndex";
import { generateUniverse } from "../notes-index/generateUniverse";

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

export async function run(width = 1200, height = 800) {
  const graph = buildFlowMap(
    buildVaultIndex(generateUniverse({ noteCount: 10_000 })),
    settings,
    null,
  );
  const layoutStart = performance.now();
  const starts = initialPositions(
    graph.nodes.map((node) => node.id),
    graph.links,
    new Map(),
    width,
    height,
    settings.linkDistance,
  );
  const nodes: DrawNode[] = graph.nodes.map((node, at) => ({
    node,
    id: node.id,
    radius: nodeRadius(node, 1),
    ...starts[at]!,
  }));
  const links: DrawLink[] = graph.links.map((link) => ({
    source: link.source,
    target: link.target,
    type: link.type,
    directed: link.directed,
  }));
  const simulation = createLayout<DrawNode, DrawLink>(nodes, links, settings);
  const layoutRun = { ticks: 0 };
  while (!tickLayoutSlice(simulation, layoutRun, 100, () => performance.now()));
  const layoutMs = performance.now() - layoutStart;

  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  document.body.append(canvas);
  const context = canvas.getContext("2d")!;
  const frame = (transform: { x: number; y: number; k: number }) => {
    const start = performance.now();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, width, height);
    context.setTransform(
      transform.k,
      0,
      0,
      transform.k,
      transform.x,
      transform.y,
    );
    drawGraph(context, {
      nodes,
      links,
      view: {
        left: -transform.x / transform.k,
        top: -transform.y / transform.k,
        right: (width - transform.x) / transform.k,
        bottom: (height - transform.y) / transform.k,
        k: transform.k,
      },
      settings,
      activeNodeId: null,
      hoveredId: null,
      accent: "#3f7f64",
      textColor: "#111827",
    });
    // Reading a pixel waits for the drawing to be done, not only queued.
    context.getImageData(0, 0, 1, 1);
    return performance.now() - start;
  };
  const fitted = fitTransform(nodes, width, height);
  // Full frames at the fitted view and four times closer; pan and zoom frames move the last full frame.
  const full = [frame(fitted), frame(fitted)];
  const closer = {
    k: fitted.k * 4,
    x: width / 2 - (width / 2 - fitted.x) * 4,
    y: height / 2 - (height / 2 - fitted.y) * 4,
  };
  full.push(frame(closer));
  const kept = takeSnapshot(canvas, fitted);
  const moved = (transform: { x: number; y: number; k: number }) => {
    const start = performance.now();
    drawSnapshot(context, kept, transform, 1, "#ffffff", width, height);
    context.getImageData(0, 0, 1, 1);
    return performance.now() - start;
  };
  const pans: number[] = [];
  const zooms: number[] = [];
  for (let step = 0; step < 30; step++)
    pans.push(moved({ ...fitted, x: fitted.x + step * 12 }));
  let transform = { ...fitted };
  for (let step = 0; step < 30; step++) {
    const next = Math.min(4, transform.k * 1.1);
    transform = {
      k: next,
      x: width / 2 - ((width / 2 - transform.x) * next) / transform.k,
      y: height / 2 - ((height / 2 - transform.y) * next) / transform.k,
    };
    zooms.push(moved(transform));
  }
  return {
    nodes: nodes.length,
    links: links.length,
    layoutMs,
    ticks: layoutRun.ticks,
    fitZoom: fitted.k,
    fullFitted: Math.min(full[0]!, full[1]!),
    fullCloser: full[2]!,
    panMedian: median(pans),
    panWorst: Math.max(...pans),
    zoomMedian: median(zooms),
    zoomWorst: Math.max(...zooms),
  };
}
