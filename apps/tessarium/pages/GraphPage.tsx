import type { SimulationLinkDatum } from "d3";
import { useEffect, useMemo, useRef } from "react";
import {
  batchFor,
  clipSegment,
  drawSnapshot,
  fullFramePauseMs,
  paintBatches,
  takeSnapshot,
  thinLabels,
  type Batch,
  type GraphSnapshot,
  type Transform,
} from "../../suite/web/ui/forceGraph/canvasFrames";
import {
  createLayout,
  initialPositions,
  smallGraphNodes,
  type LayoutNode,
} from "../../suite/web/ui/forceGraph/forceLayout";
import { runLargeLayout } from "../../suite/web/ui/forceGraph/largeLayout";
import {
  buildReaderGraph,
  type ReaderGraphLinkKind,
  type ReaderGraphNode,
} from "../model/readerGraph";
import type { ReaderSite } from "../model/readerSite";

type SimNode = ReaderGraphNode & LayoutNode & { color: string };
type SimLink = SimulationLinkDatum<SimNode> & { kind: ReaderGraphLinkKind };

const nodeRadius = (degree: number) => 5 + Math.min(9, degree * 1.4);

const forces = {
  linkDistance: 70,
  linkForce: 0.5,
  repelForce: 160,
  centerForce: 0.06,
  collidePadding: 4,
};

function typeColor(type: string, palette: readonly string[]): string {
  let hash = 0;
  for (const character of type)
    hash = (Math.imul(hash, 31) + character.charCodeAt(0)) >>> 0;
  return palette[hash % palette.length];
}

function readColors() {
  const style = getComputedStyle(document.documentElement);
  const read = (name: string, fallback: string) =>
    style.getPropertyValue(name).trim() || fallback;
  const accent = read("--ts-accent", "#C89B3C");
  return {
    accent,
    palette: [
      accent,
      read("--ts-link", accent),
      read("--ts-warning", accent),
      read("--ts-danger", accent),
      read("--ts-muted", accent),
    ],
    text: read("--ts-text", "#f7f2e8"),
    muted: read("--ts-muted", "#8fa4b3"),
    background: read("--ts-bg", "#03121d"),
  };
}

function GraphCanvas({
  site,
  navigate,
}: {
  site: ReaderSite;
  navigate(route: string): void;
}) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const graph = useMemo(() => buildReaderGraph(site), [site]);
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;

  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (!canvas || !context) return;
    const colors = readColors();
    const large = graph.nodes.length > smallGraphNodes;
    // A large graph starts on a spiral, near its settled spacing; a small one where the simulation puts it.
    const starts = large
      ? initialPositions(
          graph.nodes.map((node) => node.id),
          graph.links,
          new Map(),
          0,
          0,
          forces.linkDistance,
        )
      : [];
    const nodes: SimNode[] = graph.nodes.map((node, at) => ({
      ...node,
      ...starts[at],
      radius: nodeRadius(node.degree),
      color: typeColor(node.type, colors.palette),
    }));
    const links: SimLink[] = graph.links.map((link) => ({ ...link }));
    const view = { x: 0, y: 0, k: 1 };
    let hovered: SimNode | undefined;
    let drag:
      | { pointerId: number; moved: number; lastX: number; lastY: number }
      | undefined;

    const storyStroke = `${colors.accent}55`;
    const wikilinkStroke = `${colors.muted}44`;
    const size = () => {
      const ratio = window.devicePixelRatio || 1;
      return {
        ratio,
        width: canvas.width / ratio,
        height: canvas.height / ratio,
      };
    };
    const transformNow = (): Transform => {
      const { width, height } = size();
      return { x: width / 2 + view.x, y: height / 2 + view.y, k: view.k };
    };
    // The background over the whole canvas at `alpha`, then the graph's own coordinates for what follows.
    const coverAndEnterGraph = (alpha: number) => {
      const { ratio, width, height } = size();
      const { x, y, k } = transformNow();
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      context.globalAlpha = alpha;
      context.fillStyle = colors.background;
      context.fillRect(0, 0, width, height);
      context.globalAlpha = 1;
      context.setTransform(ratio * k, 0, 0, ratio * k, ratio * x, ratio * y);
      return { x, y, k, width, height };
    };

    // The graph in a few paths: per link kind and per node colour, at most a few hundred shapes each, with
    // what lies outside the view left out and links cut to it. Dashes cost the canvas's rasteriser ten times a
    // solid line: a large graph tells shared scenes by their colour alone. A large graph's scene is drawn
    // without the hover, which goes on top, so that the kept bitmap serves every later hover and gesture.
    const drawScene = (withHover: SimNode | undefined) => {
      const { x, y, k, width, height } = coverAndEnterGraph(1);
      const box = {
        left: -x / k,
        top: -y / k,
        right: (width - x) / k,
        bottom: (height - y) / k,
      };
      // Room for the widest label beside a node in view.
      const margin = 80;
      const visible = (node: SimNode) =>
        (node.x ?? 0) >= box.left - margin &&
        (node.x ?? 0) <= box.right + margin &&
        (node.y ?? 0) >= box.top - margin &&
        (node.y ?? 0) <= box.bottom + margin;
      const clip = {
        left: box.left - 2,
        top: box.top - 2,
        right: box.right + 2,
        bottom: box.bottom + 2,
      };
      const strokes: Record<ReaderGraphLinkKind, Map<string, Batch>> = {
        wikilink: new Map(),
        story: new Map(),
      };
      for (const link of links) {
        const source = link.source as SimNode;
        const target = link.target as SimNode;
        const shown = clipSegment(
          source.x ?? 0,
          source.y ?? 0,
          target.x ?? 0,
          target.y ?? 0,
          clip,
        );
        if (!shown) continue;
        const path = batchFor(
          strokes[link.kind],
          link.kind === "story" ? storyStroke : wikilinkStroke,
          1,
        );
        path.moveTo(shown[0], shown[1]);
        path.lineTo(shown[2], shown[3]);
      }
      context.lineWidth = 1;
      paintBatches(context, strokes.wikilink, "stroke");
      if (!large) {
        context.setLineDash([4, 3]);
        context.lineWidth = 1.4;
      }
      paintBatches(context, strokes.story, "stroke");
      context.setLineDash([]);

      const shown = nodes.filter(visible);
      const fills = new Map<string, Batch>();
      for (const node of shown) {
        if (node === withHover) continue;
        const path = batchFor(fills, node.color, withHover ? 0.55 : 1);
        path.moveTo((node.x ?? 0) + node.radius, node.y ?? 0);
        path.arc(node.x ?? 0, node.y ?? 0, node.radius, 0, Math.PI * 2);
      }
      paintBatches(context, fills, "fill");
      if (k > 0.7) {
        context.font = "11px Georgia, serif";
        context.textAlign = "center";
        context.fillStyle = colors.muted;
        context.globalAlpha = withHover ? 0.55 : 1;
        // Hundreds of labels in view overlap into noise and cost more than the nodes: the best linked of each
        // label-sized patch is named.
        const labelled = thinLabels(
          shown.filter((node) => node !== withHover),
          (node) => ({ x: node.x ?? 0, y: node.y ?? 0 }),
          (node) => node.degree,
          { width: 130, height: 18 },
        );
        for (const node of labelled)
          context.fillText(
            node.name,
            node.x ?? 0,
            (node.y ?? 0) + node.radius + 12,
          );
      }
      context.globalAlpha = 1;
    };
    const drawHover = (node: SimNode) => {
      const x = node.x ?? 0;
      const y = node.y ?? 0;
      context.beginPath();
      context.arc(x, y, node.radius, 0, Math.PI * 2);
      context.fillStyle = node.color;
      context.fill();
      context.lineWidth = 1.6;
      context.strokeStyle = colors.text;
      context.stroke();
      context.font = "11px Georgia, serif";
      context.textAlign = "center";
      context.fillStyle = colors.text;
      context.fillText(node.name, x, y + node.radius + 12);
    };

    let snapshot: GraphSnapshot | undefined;
    // A large graph's hover over the kept frame: the frame dimmed by a veil of the background, the node on top.
    const drawHoverOverKept = () => {
      if (!snapshot || !hovered) return;
      coverAndEnterGraph(0.45);
      drawHover(hovered);
    };
    const draw = () => {
      clearTimeout(fullFrameTimer);
      if (!large) {
        drawScene(hovered);
        if (hovered) drawHover(hovered);
        return;
      }
      drawScene(undefined);
      snapshot = takeSnapshot(canvas, transformNow(), snapshot);
      drawHoverOverKept();
    };
    // Pan, zoom and hover of a large graph move the kept frame; the full frame follows once the gesture pauses.
    let fullFrameTimer: ReturnType<typeof setTimeout> | undefined;
    const drawMoved = () => {
      if (!large || !snapshot) {
        draw();
        return;
      }
      const { ratio, width, height } = size();
      const transform = transformNow();
      drawSnapshot(
        context,
        snapshot,
        transform,
        ratio,
        colors.background,
        width,
        height,
      );
      const moved =
        transform.x !== snapshot.transform.x ||
        transform.y !== snapshot.transform.y ||
        transform.k !== snapshot.transform.k;
      if (!moved) {
        drawHoverOverKept();
        return;
      }
      // A drag waits for its release: on a loaded machine a slow frame would pass for a pause.
      clearTimeout(fullFrameTimer);
      if (!drag) fullFrameTimer = setTimeout(draw, fullFramePauseMs);
    };
    // Pointer and wheel events can come several times a frame: they ask for one drawing at the next frame.
    let frame = 0;
    const scheduleDraw = () => {
      if (frame === 0)
        frame = requestAnimationFrame(() => {
          frame = 0;
          drawMoved();
        });
    };

    const simulation = createLayout<SimNode, SimLink>(nodes, links, forces);
    // Reported on the canvas, for whoever waits for the layout to come to rest.
    const settled = () => {
      canvas.dataset.settled = "true";
      draw();
    };
    delete canvas.dataset.settled;
    let stopLarge = () => {};
    if (!large) simulation.on("tick", draw).on("end", settled).restart();
    else {
      // Laid out off the window's thread within a tick and time budget; while it moves, a full frame a second.
      let lastFrame = 0;
      stopLarge = runLargeLayout(simulation, links, forces, (done) => {
        if (done) settled();
        else if (performance.now() - lastFrame > 1000) {
          draw();
          lastFrame = performance.now();
        }
      });
    }

    const resize = () => {
      const ratio = window.devicePixelRatio || 1;
      const box =
        canvas.parentElement?.getBoundingClientRect() ??
        canvas.getBoundingClientRect();
      canvas.width = Math.max(1, Math.round(box.width * ratio));
      canvas.height = Math.max(1, Math.round(box.height * ratio));
      canvas.style.width = `${box.width}px`;
      canvas.style.height = `${box.height}px`;
      draw();
    };
    const observer = new ResizeObserver(resize);
    if (canvas.parentElement) observer.observe(canvas.parentElement);
    resize();

    const nodeAt = (event: PointerEvent) => {
      const box = canvas.getBoundingClientRect();
      const x = (event.clientX - box.left - box.width / 2 - view.x) / view.k;
      const y = (event.clientY - box.top - box.height / 2 - view.y) / view.k;
      let found: SimNode | undefined;
      for (const node of nodes) {
        if (Math.hypot((node.x ?? 0) - x, (node.y ?? 0) - y) <= node.radius + 3)
          found = node;
      }
      return found;
    };
    const onDown = (event: PointerEvent) => {
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch {
        // a pointer the page no longer tracks: the drag still works without capture
      }
      drag = {
        pointerId: event.pointerId,
        moved: 0,
        lastX: event.clientX,
        lastY: event.clientY,
      };
    };
    const onMove = (event: PointerEvent) => {
      if (drag) {
        const dx = event.clientX - drag.lastX;
        const dy = event.clientY - drag.lastY;
        drag = {
          ...drag,
          moved: drag.moved + Math.abs(dx) + Math.abs(dy),
          lastX: event.clientX,
          lastY: event.clientY,
        };
        if (drag.moved > 2) {
          view.x += dx;
          view.y += dy;
          scheduleDraw();
        }
        return;
      }
      const next = nodeAt(event);
      canvas.style.cursor = next ? "pointer" : "grab";
      if (next !== hovered) {
        hovered = next;
        scheduleDraw();
      }
    };
    const onUp = (event: PointerEvent) => {
      const wasDrag = drag !== undefined && drag.moved > 2;
      drag = undefined;
      if (canvas.hasPointerCapture(event.pointerId))
        canvas.releasePointerCapture(event.pointerId);
      if (wasDrag) {
        if (large) {
          clearTimeout(fullFrameTimer);
          fullFrameTimer = setTimeout(draw, fullFramePauseMs);
        }
        return;
      }
      const node = nodeAt(event);
      if (node) navigateRef.current(node.route);
    };
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      view.k = Math.min(
        4,
        Math.max(0.25, view.k * (event.deltaY < 0 ? 1.12 : 0.89)),
      );
      scheduleDraw();
    };
    canvas.addEventListener("pointerdown", onDown);
    canvas.addEventListener("pointermove", onMove);
    canvas.addEventListener("pointerup", onUp);
    canvas.addEventListener("wheel", onWheel, { passive: false });
    return () => {
      stopLarge();
      simulation.stop();
      cancelAnimationFrame(frame);
      clearTimeout(fullFrameTimer);
      observer.disconnect();
      canvas.removeEventListener("pointerdown", onDown);
      canvas.removeEventListener("pointermove", onMove);
      canvas.removeEventListener("pointerup", onUp);
      canvas.removeEventListener("wheel", onWheel);
    };
  }, [graph]);

  return <canvas ref={canvasRef} aria-label="Relationship graph" role="img" />;
}

export function GraphPage({
  site,
  navigate,
}: {
  site: ReaderSite;
  navigate(route: string): void;
}) {
  if (site.entities.length === 0) {
    return (
      <article className="page-title">
        <h1>Graph</h1>
        <p>No published entities to graph yet.</p>
      </article>
    );
  }
  return (
    <div className="graph-view">
      <GraphCanvas site={site} navigate={navigate} />
      <div className="graph-legend">
        <span>
          <i className="legend-line" /> Wikilink
        </span>
        <span>
          <i
            className={`legend-line ${site.entities.length > smallGraphNodes ? "accent" : "dashed"}`}
          />{" "}
          Shared scene
        </span>
      </div>
    </div>
  );
}
