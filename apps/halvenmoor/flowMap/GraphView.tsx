// The Flow Map canvas: a d3 force layout drawn in one canvas pass per tick, with a quadtree for pointer hits,
// wheel and key zoom, pan and node drag.
import {
  forceCollide,
  forceLink,
  forceManyBody,
  forceSimulation,
  forceX,
  forceY,
  quadtree,
} from "d3";
import type {
  Quadtree,
  Simulation,
  SimulationLinkDatum,
  SimulationNodeDatum,
} from "d3";
import {
  useEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
  type WheelEvent,
} from "react";
import type { GraphSettings } from "../model/notesSettings";
import {
  linkColors,
  type FlowLink,
  type FlowMap,
  type FlowNode,
} from "./flowMapModel";

interface SimNode extends SimulationNodeDatum {
  readonly node: FlowNode;
  readonly id: string;
  radius: number;
}
type SimLink = SimulationLinkDatum<SimNode> & { readonly link: FlowLink };

interface Transform {
  x: number;
  y: number;
  k: number;
}

export interface GraphViewProps {
  graphData: FlowMap;
  settings: GraphSettings;
  activeNodeId: string | null;
  highlightedNodes?: ReadonlySet<string>;
  resetSignal: number;
  onNodeClick(path: string): void;
  onNodeHover?(node: FlowNode | null): void;
}

const clampZoom = (k: number) => Math.min(4, Math.max(0.18, k));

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

export function GraphView({
  graphData,
  settings,
  activeNodeId,
  highlightedNodes,
  resetSignal,
  onNodeClick,
  onNodeHover,
}: GraphViewProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [size, setSize] = useState({ width: 800, height: 600 });
  const positions = useRef(new Map<string, { x: number; y: number }>());
  const simNodes = useRef<SimNode[]>([]);
  const simLinks = useRef<SimLink[]>([]);
  const simulation = useRef<Simulation<SimNode, SimLink> | null>(null);
  const tree = useRef<Quadtree<SimNode> | null>(null);
  const transform = useRef<Transform>({ x: 400, y: 300, k: 1 });
  const hovered = useRef<SimNode | null>(null);
  const gesture = useRef<{
    kind: "pan" | "node";
    node?: SimNode;
    startX: number;
    startY: number;
    moved: boolean;
  } | null>(null);
  const drawRef = useRef<() => void>(() => {});

  // Observed container size, at least 1 px.
  useEffect(() => {
    const element = containerRef.current;
    if (!element) return;
    const observer = new ResizeObserver(([entry]) => {
      if (!entry) return;
      const width = Math.max(1, Math.round(entry.contentRect.width));
      const height = Math.max(1, Math.round(entry.contentRect.height));
      setSize((current) =>
        current.width === width && current.height === height
          ? current
          : { width, height },
      );
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  drawRef.current = () => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (!canvas || !context) return;
    const ratio = window.devicePixelRatio || 1;
    const { width, height } = size;
    if (canvas.width !== Math.round(width * ratio))
      canvas.width = Math.round(width * ratio);
    if (canvas.height !== Math.round(height * ratio))
      canvas.height = Math.round(height * ratio);
    const style = getComputedStyle(canvas);
    const token = (name: string, fallback: string) =>
      style.getPropertyValue(name).trim() || fallback;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = token("--hm-editor-bg", "#ffffff");
    context.fillRect(0, 0, width, height);
    const { x, y, k } = transform.current;
    context.setTransform(ratio * k, 0, 0, ratio * k, ratio * x, ratio * y);

    const focus = new Set<string>();
    if (hovered.current) focus.add(hovered.current.id);
    if (activeNodeId) focus.add(activeNodeId);
    for (const id of highlightedNodes ?? []) focus.add(id);
    if (focus.size > 0)
      for (const link of simLinks.current) {
        const source = (link.source as SimNode).id;
        const target = (link.target as SimNode).id;
        if (focus.has(source) || focus.has(target)) {
          focus.add(source);
          focus.add(target);
        }
      }
    const dimming = focus.size > 0;
    // Only what meets the visible rectangle is drawn.
    const left = -x / k,
      top = -y / k,
      right = (width - x) / k,
      bottom = (height - y) / k;
    const visible = (node: SimNode, margin: number) =>
      (node.x ?? 0) + margin >= left &&
      (node.x ?? 0) - margin <= right &&
      (node.y ?? 0) + margin >= top &&
      (node.y ?? 0) - margin <= bottom;

    context.lineWidth = settings.linkThickness / k;
    for (const link of simLinks.current) {
      const source = link.source as SimNode;
      const target = link.target as SimNode;
      const touches = focus.has(source.id) && focus.has(target.id);
      const color = linkColors[link.link.type] ?? "#737b75";
      context.globalAlpha = dimming ? (touches ? 0.9 : 0.22) : 0.9;
      context.strokeStyle = dimming && !touches ? `${color}35` : color;
      context.setLineDash(link.link.type === "hierarchy" ? [6 / k, 6 / k] : []);
      context.beginPath();
      context.moveTo(source.x ?? 0, source.y ?? 0);
      context.lineTo(target.x ?? 0, target.y ?? 0);
      context.stroke();
      if (settings.showArrows && link.link.directed) {
        const angle = Math.atan2(
          (target.y ?? 0) - (source.y ?? 0),
          (target.x ?? 0) - (source.x ?? 0),
        );
        const tipX = (target.x ?? 0) - Math.cos(angle) * target.radius;
        const tipY = (target.y ?? 0) - Math.sin(angle) * target.radius;
        const length = 8 / k;
        context.setLineDash([]);
        context.fillStyle = context.strokeStyle;
        context.beginPath();
        context.moveTo(tipX, tipY);
        context.lineTo(
          tipX - length * Math.cos(angle - Math.PI / 6),
          tipY - length * Math.sin(angle - Math.PI / 6),
        );
        context.lineTo(
          tipX - length * Math.cos(angle + Math.PI / 6),
          tipY - length * Math.sin(angle + Math.PI / 6),
        );
        context.closePath();
        context.fill();
      }
    }
    context.setLineDash([]);

    const accent = token("--hm-accent", "#3f7f64");
    const textColor = token("--hm-text", "#111827");
    const fontSize = Math.max(10 / k, 11);
    context.font = `${fontSize}px Inter, system-ui, sans-serif`;
    context.textAlign = "center";
    context.textBaseline = "top";
    for (const sim of simNodes.current) {
      if (!visible(sim, sim.radius + 40 / k)) continue;
      const dimmed = dimming && !focus.has(sim.id);
      context.globalAlpha = dimmed ? 0.25 : 1;
      context.fillStyle = sim.node.color || "#7c8a96";
      context.beginPath();
      context.arc(sim.x ?? 0, sim.y ?? 0, sim.radius, 0, Math.PI * 2);
      context.fill();
      const isActive = sim.id === activeNodeId;
      const isMarked =
        sim === hovered.current || (highlightedNodes?.has(sim.id) ?? false);
      if (isActive || isMarked) {
        context.lineWidth = (isActive ? 3 : 2) / k;
        context.strokeStyle = isActive ? accent : "#ffffff";
        context.stroke();
      }
      if (
        isActive ||
        isMarked ||
        k >= settings.textFadeThreshold ||
        sim.node.degree >= 3
      ) {
        context.globalAlpha = dimmed ? 0.35 : 0.88;
        context.fillStyle = textColor;
        context.fillText(
          sim.node.label.slice(0, 36),
          sim.x ?? 0,
          (sim.y ?? 0) + sim.radius + 5 / k,
        );
      }
    }
    context.globalAlpha = 1;
  };

  // The layout restarts when nodes, links, size or a force setting change; positions survive by id.
  useEffect(() => {
    simulation.current?.stop();
    const { nodes, links } = graphData;
    const n = nodes.length;
    simNodes.current = nodes.map((node, index) => {
      const known = positions.current.get(node.id);
      const angle = (index / Math.max(n, 1)) * Math.PI * 2;
      const radius = Math.min(size.width, size.height) * 0.24 + (index % 7) * 8;
      return {
        node,
        id: node.id,
        radius: nodeRadius(node, settings.nodeSize),
        x: known?.x ?? Math.cos(angle) * radius,
        y: known?.y ?? Math.sin(angle) * radius,
      };
    });
    simLinks.current = links.map((link) => ({
      link,
      source: link.source,
      target: link.target,
    }));
    tree.current = null;
    if (n === 0) {
      simulation.current = null;
      drawRef.current();
      return;
    }
    const sim = forceSimulation<SimNode, SimLink>(simNodes.current)
      .force(
        "link",
        forceLink<SimNode, SimLink>(simLinks.current)
          .id((node) => node.id)
          .distance(settings.linkDistance)
          .strength(settings.linkForce),
      )
      .force(
        "charge",
        forceManyBody<SimNode>()
          .strength(-settings.repelForce)
          .distanceMax(700),
      )
      .force("x", forceX<SimNode>(0).strength(settings.centerForce))
      .force("y", forceY<SimNode>(0).strength(settings.centerForce))
      .force(
        "collide",
        forceCollide<SimNode>((node) => node.radius + 8).iterations(2),
      )
      .alpha(0.85)
      .alphaDecay(0.05)
      .on("tick", () => {
        for (const node of simNodes.current)
          positions.current.set(node.id, { x: node.x ?? 0, y: node.y ?? 0 });
        tree.current = null;
        drawRef.current();
      })
      .on("end", () => {
        containerRef.current?.setAttribute("data-layout", "settled");
      });
    containerRef.current?.setAttribute("data-layout", "running");
    simulation.current = sim;
    return () => {
      sim.stop();
    };
  }, [
    graphData,
    size,
    settings.nodeSize,
    settings.linkDistance,
    settings.linkForce,
    settings.repelForce,
    settings.centerForce,
  ]);

  useEffect(() => {
    transform.current = fitTransform(simNodes.current, size.width, size.height);
    drawRef.current();
  }, [resetSignal, size]);

  useEffect(
    () => drawRef.current(),
    [activeNodeId, highlightedNodes, settings],
  );

  // The canvas takes its colours from the theme tokens: a theme switch redraws it.
  useEffect(() => {
    const observer = new MutationObserver(() => drawRef.current());
    const options = {
      attributes: true,
      attributeFilter: ["data-theme", "data-theme-mode", "style", "class"],
    };
    observer.observe(document.documentElement, options);
    const app = containerRef.current?.closest(".halvenmoor-app");
    if (app) observer.observe(app, options);
    return () => observer.disconnect();
  }, []);

  const toGraph = (event: { clientX: number; clientY: number }) => {
    const rect = canvasRef.current!.getBoundingClientRect();
    const scaleX = size.width / Math.max(rect.width, 1);
    const scaleY = size.height / Math.max(rect.height, 1);
    const screenX = (event.clientX - rect.left) * scaleX;
    const screenY = (event.clientY - rect.top) * scaleY;
    const { x, y, k } = transform.current;
    return { screenX, screenY, x: (screenX - x) / k, y: (screenY - y) / k };
  };

  const hitTest = (x: number, y: number): SimNode | null => {
    tree.current ??= quadtree<SimNode>()
      .x((node) => node.x ?? 0)
      .y((node) => node.y ?? 0)
      .addAll(simNodes.current);
    const k = transform.current.k;
    // Radii are at most 12 x 1.2 x the size factor: search that far, then check each candidate's own radius.
    const reach = 15 * Math.max(settings.nodeSize, 1) + 5 / k;
    let best: SimNode | null = null;
    let bestDistance = Infinity;
    tree.current.visit((quad, x0, y0, x1, y1) => {
      if (!("length" in quad)) {
        let leaf: typeof quad | undefined = quad;
        while (leaf) {
          const node = leaf.data;
          const distance = Math.hypot((node.x ?? 0) - x, (node.y ?? 0) - y);
          if (distance <= node.radius + 5 / k && distance < bestDistance) {
            best = node;
            bestDistance = distance;
          }
          leaf = leaf.next;
        }
      }
      return (
        x0 > x + reach || x1 < x - reach || y0 > y + reach || y1 < y - reach
      );
    });
    return best;
  };

  const setHover = (node: SimNode | null) => {
    if (hovered.current === node) return;
    hovered.current = node;
    onNodeHover?.(node?.node ?? null);
    if (canvasRef.current)
      canvasRef.current.style.cursor = node ? "pointer" : "grab";
    drawRef.current();
  };

  const onPointerDown = (event: PointerEvent<HTMLCanvasElement>) => {
    if (event.button !== 0) return;
    const point = toGraph(event);
    const node = hitTest(point.x, point.y);
    event.currentTarget.setPointerCapture?.(event.pointerId);
    if (node) {
      node.fx = node.x;
      node.fy = node.y;
      simulation.current?.alphaTarget(0.18).restart();
      gesture.current = {
        kind: "node",
        node,
        startX: point.screenX,
        startY: point.screenY,
        moved: false,
      };
    } else
      gesture.current = {
        kind: "pan",
        startX: point.screenX,
        startY: point.screenY,
        moved: false,
      };
  };

  const onPointerMove = (event: PointerEvent<HTMLCanvasElement>) => {
    const point = toGraph(event);
    const current = gesture.current;
    if (!current) {
      setHover(hitTest(point.x, point.y));
      return;
    }
    if (current.kind === "pan") {
      transform.current.x += point.screenX - current.startX;
      transform.current.y += point.screenY - current.startY;
      current.startX = point.screenX;
      current.startY = point.screenY;
      drawRef.current();
      return;
    }
    if (
      Math.hypot(
        point.screenX - current.startX,
        point.screenY - current.startY,
      ) > 3
    )
      current.moved = true;
    if (current.moved && current.node) {
      current.node.fx = point.x;
      current.node.fy = point.y;
      simulation.current?.alphaTarget(0.18).restart();
    }
  };

  const endGesture = (
    event: PointerEvent<HTMLCanvasElement>,
    open: boolean,
  ) => {
    const current = gesture.current;
    gesture.current = null;
    simulation.current?.alphaTarget(0);
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    if (
      open &&
      current?.kind === "node" &&
      !current.moved &&
      current.node?.node.path
    )
      onNodeClick(current.node.node.path);
  };

  const zoomAround = (factor: number, screenX: number, screenY: number) => {
    const { x, y, k } = transform.current;
    const next = clampZoom(k * factor);
    transform.current = {
      k: next,
      x: screenX - ((screenX - x) * next) / k,
      y: screenY - ((screenY - y) * next) / k,
    };
    drawRef.current();
  };

  const onWheel = (event: WheelEvent<HTMLCanvasElement>) => {
    const point = toGraph(event);
    zoomAround(event.deltaY > 0 ? 0.9 : 1.1, point.screenX, point.screenY);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.shiftKey ? 120 : 36;
    const pan: Record<string, [number, number]> = {
      ArrowLeft: [step, 0],
      ArrowRight: [-step, 0],
      ArrowUp: [0, step],
      ArrowDown: [0, -step],
    };
    if (event.key === "+" || event.key === "=")
      zoomAround(1.12, size.width / 2, size.height / 2);
    else if (event.key === "-" || event.key === "_")
      zoomAround(0.88, size.width / 2, size.height / 2);
    else if (pan[event.key]) {
      transform.current.x += pan[event.key]![0];
      transform.current.y += pan[event.key]![1];
      drawRef.current();
    } else return;
    event.preventDefault();
  };

  return (
    <div
      ref={containerRef}
      className="graph-view-container"
      tabIndex={0}
      onKeyDown={onKeyDown}
    >
      <canvas
        ref={canvasRef}
        className="graph-canvas"
        role="img"
        aria-label="Interactive Flow Map. Click a node to open its note."
        style={{ width: size.width, height: size.height, cursor: "grab" }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={(event) => endGesture(event, true)}
        onPointerCancel={(event) => endGesture(event, false)}
        onPointerLeave={() => {
          if (!gesture.current) setHover(null);
        }}
        onWheel={onWheel}
      />
      {graphData.nodes.length === 0 && (
        <div className="graph-empty-state">
          <p>No graph nodes visible</p>
          <p className="hm-muted">Adjust filters or add links between notes.</p>
        </div>
      )}
    </div>
  );
}
