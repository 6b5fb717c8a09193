import {
  forceCollide,
  forceLink,
  forceManyBody,
  forceSimulation,
  forceX,
  forceY,
  type SimulationLinkDatum,
  type SimulationNodeDatum,
} from "d3";
import { useEffect, useMemo, useRef } from "react";
import {
  buildReaderGraph,
  type ReaderGraphLinkKind,
  type ReaderGraphNode,
} from "../model/readerGraph";
import type { ReaderSite } from "../model/readerSite";

type SimNode = ReaderGraphNode &
  SimulationNodeDatum & { radius: number; color: string };
type SimLink = SimulationLinkDatum<SimNode> & { kind: ReaderGraphLinkKind };

const nodeRadius = (degree: number) => 5 + Math.min(9, degree * 1.4);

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
    const nodes: SimNode[] = graph.nodes.map((node) => ({
      ...node,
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
    const colorsInUse = [...new Set(nodes.map((node) => node.color))];

    // The whole canvas each time, in a few paths: one per link kind and one per node colour, with what lies
    // outside the visible area left out. Two thousand separate strokes and fills made each frame too slow.
    const draw = () => {
      const ratio = window.devicePixelRatio || 1;
      const width = canvas.width / ratio;
      const height = canvas.height / ratio;
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      context.fillStyle = colors.background;
      context.fillRect(0, 0, width, height);
      context.translate(width / 2 + view.x, height / 2 + view.y);
      context.scale(view.k, view.k);
      // The visible area in graph units, with room for the widest label.
      const margin = 80;
      const left = (-width / 2 - view.x) / view.k - margin;
      const right = (width / 2 - view.x) / view.k + margin;
      const top = (-height / 2 - view.y) / view.k - margin;
      const bottom = (height / 2 - view.y) / view.k + margin;
      const visible = (node: SimNode) => {
        const x = node.x ?? 0;
        const y = node.y ?? 0;
        return x >= left && x <= right && y >= top && y <= bottom;
      };
      for (const kind of ["wikilink", "story"] as const) {
        context.beginPath();
        for (const link of links) {
          if (link.kind !== kind) continue;
          const source = link.source as SimNode;
          const target = link.target as SimNode;
          const x1 = source.x ?? 0;
          const y1 = source.y ?? 0;
          const x2 = target.x ?? 0;
          const y2 = target.y ?? 0;
          if (
            Math.max(x1, x2) < left ||
            Math.min(x1, x2) > right ||
            Math.max(y1, y2) < top ||
            Math.min(y1, y2) > bottom
          )
            continue;
          context.moveTo(x1, y1);
          context.lineTo(x2, y2);
        }
        if (kind === "story") {
          context.setLineDash([4, 3]);
          context.lineWidth = 1.4;
          context.strokeStyle = storyStroke;
        } else {
          context.setLineDash([]);
          context.lineWidth = 1;
          context.strokeStyle = wikilinkStroke;
        }
        context.stroke();
      }
      context.setLineDash([]);
      const shown = nodes.filter(visible);
      context.globalAlpha = hovered ? 0.55 : 1;
      for (const color of colorsInUse) {
        context.beginPath();
        for (const node of shown) {
          if (node.color !== color || node === hovered) continue;
          const x = node.x ?? 0;
          const y = node.y ?? 0;
          context.moveTo(x + node.radius, y);
          context.arc(x, y, node.radius, 0, Math.PI * 2);
        }
        context.fillStyle = color;
        context.fill();
      }
      if (view.k > 0.7) {
        context.font = "11px Georgia, serif";
        context.textAlign = "center";
        context.fillStyle = colors.muted;
        for (const node of shown) {
          if (node !== hovered)
            context.fillText(
              node.name,
              node.x ?? 0,
              (node.y ?? 0) + node.radius + 12,
            );
        }
      }
      context.globalAlpha = 1;
      if (hovered) {
        const x = hovered.x ?? 0;
        const y = hovered.y ?? 0;
        context.beginPath();
        context.arc(x, y, hovered.radius, 0, Math.PI * 2);
        context.fillStyle = hovered.color;
        context.fill();
        context.lineWidth = 1.6;
        context.strokeStyle = colors.text;
        context.stroke();
        context.font = "11px Georgia, serif";
        context.textAlign = "center";
        context.fillStyle = colors.text;
        context.fillText(hovered.name, x, y + hovered.radius + 12);
      }
    };
    // Pointer and wheel events can come several times a frame: they ask for one drawing at the next frame.
    let frame = 0;
    const scheduleDraw = () => {
      if (frame === 0)
        frame = requestAnimationFrame(() => {
          frame = 0;
          draw();
        });
    };

    const simulation = forceSimulation<SimNode>(nodes)
      .force(
        "link",
        forceLink<SimNode, SimLink>(links)
          .id((node) => node.id)
          .distance(70)
          .strength(0.5),
      )
      .force("charge", forceManyBody<SimNode>().strength(-160))
      .force("x", forceX<SimNode>(0).strength(0.06))
      .force("y", forceY<SimNode>(0).strength(0.06))
      .force(
        "collide",
        forceCollide<SimNode>((node) => node.radius + 4),
      )
      .on("tick", draw)
      // Reported on the canvas, for whoever waits for the layout to come to rest.
      .on("end", () => {
        canvas.dataset.settled = "true";
      });
    delete canvas.dataset.settled;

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
      if (wasDrag) return;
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
      simulation.stop();
      cancelAnimationFrame(frame);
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
          <i className="legend-line dashed" /> Shared scene
        </span>
      </div>
    </div>
  );
}
