// The Flow Map canvas: a d3 force layout drawn in one canvas pass per tick, with a quadtree for pointer hits,
// wheel and key zoom, pan and node drag.
import { quadtree } from "d3";
import type { Quadtree, Simulation } from "d3";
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
  createLayout,
  initialPositions,
} from "../../suite/web/ui/forceGraph/forceLayout";
import {
  fitTransform,
  nodeRadius,
  paintFrame,
  type DrawLink,
  type DrawNode,
  type FrameView,
} from "./graphDrawing";
import {
  drawSnapshot,
  fullFramePauseMs,
  takeSnapshot,
  type GraphSnapshot,
  type Transform,
} from "../../suite/web/ui/forceGraph/canvasFrames";
import { flowLinks, linkTypes, type FlowNode } from "./flowMapModel";
import type { FlowGraph, LayoutFeed } from "./useFlowMap";

type SimNode = DrawNode;
type SimLink = DrawLink;

export interface GraphViewProps {
  /**
   * None while the map is on its way: the view is mounted, measured and its canvas sized meanwhile, so the
   * map's arrival costs the window no layout and no canvas of its own.
   */
  graphData: FlowGraph | null;
  settings: GraphSettings;
  activeNodeId: string | null;
  highlightedNodes?: ReadonlySet<string>;
  resetSignal: number;
  onNodeClick(path: string): void;
  onNodeHover?(node: FlowNode | null): void;
}

const movingFramePauseMs = 4000;

// Opaque: every frame fills its background, and an opaque canvas is copied to the window instead of blended,
// which matters for a panel-sized canvas on a window drawn without a GPU.
const context2d = (canvas: HTMLCanvasElement) =>
  canvas.getContext("2d", { alpha: false });
const clampZoom = (k: number) => Math.min(4, Math.max(0.18, k));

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
  // Zero until the container is measured: a layout started or a frame drawn at a guessed size is thrown
  // away as soon as the real size comes, and for a large map each costs a long task.
  const [size, setSize] = useState({ width: 0, height: 0 });
  const measured = size.width > 0;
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
  const snapshot = useRef<GraphSnapshot<
    HTMLCanvasElement | ImageBitmap
  > | null>(null);
  const fullFrameTimer = useRef<ReturnType<typeof setTimeout> | undefined>(
    undefined,
  );
  const lastViewMove = useRef(0);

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

  // The view as a full frame is drawn from it.
  const frameView = (canvas: HTMLCanvasElement): FrameView => {
    const style = getComputedStyle(canvas);
    const token = (name: string, fallback: string) =>
      style.getPropertyValue(name).trim() || fallback;
    return {
      width: size.width,
      height: size.height,
      ratio: window.devicePixelRatio || 1,
      transform: { ...transform.current },
      background: token("--hm-editor-bg", "#ffffff"),
      accent: token("--hm-accent", "#3f7f64"),
      textColor: token("--hm-text", "#111827"),
      settings,
      activeNodeId,
      hoveredId: hovered.current?.id ?? null,
      ...(highlightedNodes ? { highlightedNodes } : {}),
    };
  };

  // A large map's full frames are drawn by its worker, one at a time: a frame asked for while one is being
  // drawn follows it with the view as it is then. Meanwhile the last frame stands, moved to the view.
  const frameWanted = useRef(false);
  const frameBusy = useRef(false);
  const frameDone = useRef(0);
  const workerDraws = useRef(true);
  const liveLayout = useRef<LayoutFeed | undefined>(undefined);
  const windowLinks = useRef<(() => SimLink[]) | undefined>(undefined);
  const workerFrame = (canvas: HTMLCanvasElement) => {
    const layout = graphData?.layout;
    if (!layout) return;
    if (frameBusy.current) {
      frameWanted.current = true;
      return;
    }
    frameBusy.current = true;
    const view = frameView(canvas);
    void layout.draw(view).then(({ bitmap, unable }) => {
      if (layout !== liveLayout.current) return bitmap?.close();
      frameBusy.current = false;
      frameDone.current = performance.now();
      if (unable) workerDraws.current = false;
      if (bitmap) {
        const previous = snapshot.current?.image;
        if (previous instanceof ImageBitmap) previous.close();
        snapshot.current = { image: bitmap, transform: view.transform };
        const context = context2d(canvas);
        if (context)
          drawSnapshot(
            context,
            snapshot.current,
            transform.current,
            view.ratio,
            view.background,
            view.width,
            view.height,
          );
      }
      if (unable || frameWanted.current) {
        frameWanted.current = false;
        drawRef.current();
      }
    });
  };

  drawRef.current = () => {
    const canvas = canvasRef.current;
    const context = canvas && context2d(canvas);
    if (!canvas || !context || !measured) return;
    const ratio = window.devicePixelRatio || 1;
    const { width, height } = size;
    const resized =
      canvas.width !== Math.round(width * ratio) ||
      canvas.height !== Math.round(height * ratio);
    if (resized) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    // A resized canvas is cleared to black: the background stands until a frame comes.
    if (resized || !graphData) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.fillStyle = frameView(canvas).background;
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    if (!graphData) return;
    if (graphData.layout && workerDraws.current) {
      workerFrame(canvas);
      return;
    }
    if (windowLinks.current) {
      simLinks.current = windowLinks.current();
      windowLinks.current = undefined;
    }
    paintFrame(context, simNodes.current, simLinks.current, frameView(canvas));
    const previous = snapshot.current?.image;
    snapshot.current = isLarge()
      ? takeSnapshot(
          canvas,
          transform.current,
          previous instanceof HTMLCanvasElement
            ? { image: previous, transform: transform.current }
            : undefined,
        )
      : null;
  };

  // Pan and zoom of a large graph move the last full frame and draw the full one once the gesture pauses.
  const redrawView = () => {
    lastViewMove.current = performance.now();
    const canvas = canvasRef.current;
    const context = canvas && context2d(canvas);
    if (!isLarge() || !snapshot.current || !canvas || !context) {
      drawRef.current();
      return;
    }
    drawSnapshot(
      context,
      snapshot.current,
      transform.current,
      window.devicePixelRatio || 1,
      getComputedStyle(canvas).getPropertyValue("--hm-editor-bg").trim() ||
        "#ffffff",
      size.width,
      size.height,
    );
    clearTimeout(fullFrameTimer.current);
    fullFrameTimer.current = setTimeout(
      () => drawRef.current(),
      fullFramePauseMs,
    );
  };
  useEffect(() => () => clearTimeout(fullFrameTimer.current), []);

  // The layout restarts when nodes, links, size or a force setting change; positions survive by id.
  useEffect(() => {
    if (!measured || !graphData) return;
    simulation.current?.stop();
    const { nodes, layout } = graphData;
    const n = nodes.length;
    const container = containerRef.current;
    const storePositions = () => {
      for (const node of simNodes.current)
        positions.current.set(node.id, { x: node.x ?? 0, y: node.y ?? 0 });
      tree.current = null;
    };
    const settled = () => {
      storePositions();
      drawRef.current();
      container?.setAttribute("data-layout", "settled");
      container?.removeAttribute("aria-busy");
    };
    frameBusy.current = false;
    frameWanted.current = false;
    liveLayout.current = layout;
    windowLinks.current = undefined;
    if (layout) {
      // A large map is laid out by its worker: the view takes its positions as they come. Its full frames
      // are costly: while it moves, one every four seconds, and none while the view is being moved.
      simulation.current = null;
      tree.current = null;
      const drawn: SimNode[] = nodes.map((node, at) => ({
        node,
        id: node.id,
        radius: nodeRadius(node, settings.nodeSize),
        x: layout.start[2 * at]!,
        y: layout.start[2 * at + 1]!,
      }));
      const { sources, targets, types, directed } = graphData.links;
      simNodes.current = drawn;
      // The links as objects only for a window that draws its own frames.
      simLinks.current = [];
      windowLinks.current = () =>
        Array.from(sources, (source, at) => ({
          source: drawn[source]!,
          target: drawn[targets[at]!]!,
          type: linkTypes[types[at]!]!,
          directed: directed[at] === 1,
        }));
      container?.setAttribute("data-layout", "running");
      container?.setAttribute("aria-busy", "true");
      let lastFrame = 0;
      return layout.listen((moved, done) => {
        drawn.forEach((node, at) => {
          // A node the user holds stays where the pointer put it.
          if (node.fx != null) return;
          node.x = moved[2 * at]!;
          node.y = moved[2 * at + 1]!;
        });
        tree.current = null;
        if (done) settled();
        else if (
          // Four seconds after the last frame was done: a frame costs the worker as much as several ticks,
          // so a layout that settles in a few seconds goes from its first frame to its settled one.
          !frameBusy.current &&
          performance.now() - Math.max(lastFrame, frameDone.current) >
            movingFramePauseMs &&
          !gesture.current &&
          performance.now() - lastViewMove.current > 1000
        ) {
          storePositions();
          drawRef.current();
          lastFrame = performance.now();
        }
      });
    }
    const links = flowLinks(nodes, graphData.links);
    const starts = initialPositions(
      nodes.map((node) => node.id),
      links,
      positions.current,
      size.width,
      size.height,
      settings.linkDistance,
    );
    simNodes.current = nodes.map((node, index) => ({
      node,
      id: node.id,
      radius: nodeRadius(node, settings.nodeSize),
      ...starts[index]!,
    }));
    simLinks.current = links.map((link) => ({
      source: link.source,
      target: link.target,
      type: link.type,
      directed: link.directed,
    }));
    tree.current = null;
    if (n === 0) {
      simulation.current = null;
      drawRef.current();
      return;
    }
    const forces = {
      linkDistance: settings.linkDistance,
      linkForce: settings.linkForce,
      repelForce: settings.repelForce,
      centerForce: settings.centerForce,
    };
    const sim = createLayout<SimNode, SimLink>(
      simNodes.current,
      simLinks.current,
      forces,
    );
    simulation.current = sim;
    container?.setAttribute("data-layout", "running");
    container?.setAttribute("aria-busy", "true");
    sim
      .on("tick", () => {
        storePositions();
        drawRef.current();
      })
      .on("end", settled)
      .restart();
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

  // Fitted to the first map as it arrives, and again on a reset or a new size.
  const hasGraph = graphData !== null;
  useEffect(() => {
    transform.current = fitTransform(simNodes.current, size.width, size.height);
    drawRef.current();
  }, [resetSignal, size, hasGraph]);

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

  const isLarge = () => graphData?.layout !== undefined;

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
      if (!isLarge()) simulation.current?.alphaTarget(0.18).restart();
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
      redrawView();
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
      if (!isLarge()) simulation.current?.alphaTarget(0.18).restart();
      else {
        // A large map is not reheated: the node alone follows, here and in the worker that draws it.
        current.node.x = point.x;
        current.node.y = point.y;
        positions.current.set(current.node.id, { x: point.x, y: point.y });
        graphData?.layout?.moved(current.node.id, point.x, point.y);
        tree.current = null;
        drawRef.current();
      }
    }
  };

  const endGesture = (
    event: PointerEvent<HTMLCanvasElement>,
    open: boolean,
  ) => {
    const current = gesture.current;
    gesture.current = null;
    if (!isLarge()) simulation.current?.alphaTarget(0);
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
    redrawView();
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
      redrawView();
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
      {graphData?.nodes.length === 0 && (
        <div className="graph-empty-state">
          <p>No graph nodes visible</p>
          <p className="hm-muted">Adjust filters or add links between notes.</p>
        </div>
      )}
    </div>
  );
}
