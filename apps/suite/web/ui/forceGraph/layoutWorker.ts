// Runs a large graph's layout off the window's thread and reports positions while it moves.
import {
  createLayout,
  tickLayoutSlice,
  type LayoutForces,
  type LayoutLink,
  type LayoutNode,
} from "./forceLayout";

export interface LayoutRequest {
  readonly x: Float64Array;
  readonly y: Float64Array;
  readonly radius: Float64Array;
  readonly sources: Uint32Array;
  readonly targets: Uint32Array;
  readonly forces: LayoutForces;
}

export interface LayoutProgress {
  readonly positions: Float64Array;
  readonly ticks: number;
  readonly done: boolean;
}

/** Positions as x0, y0, x1, y1 ... */
export function packPositions(nodes: readonly LayoutNode[]): Float64Array {
  const packed = new Float64Array(nodes.length * 2);
  nodes.forEach((node, at) => {
    packed[2 * at] = node.x ?? 0;
    packed[2 * at + 1] = node.y ?? 0;
  });
  return packed;
}

/** The request's nodes and links as the simulation takes them, node ids being their positions in the list. */
export function layoutNodesFor(request: LayoutRequest): {
  nodes: LayoutNode[];
  links: LayoutLink[];
} {
  const nodes: LayoutNode[] = Array.from(request.x, (x, at) => ({
    id: String(at),
    x,
    y: request.y[at]!,
    radius: request.radius[at]!,
  }));
  const links: LayoutLink[] = Array.from(request.sources, (source, at) => ({
    source: String(source),
    target: String(request.targets[at]!),
  }));
  return { nodes, links };
}

interface WorkerScope {
  onmessage: ((event: MessageEvent<LayoutRequest>) => void) | null;
  postMessage(message: LayoutProgress, transfer: Transferable[]): void;
}

const scope = globalThis as unknown as WorkerScope;
if (typeof window === "undefined" && "postMessage" in globalThis)
  scope.onmessage = (event) => {
    const { nodes, links } = layoutNodesFor(event.data);
    const simulation = createLayout(nodes, links, event.data.forces);
    const run = { ticks: 0 };
    for (;;) {
      const done = tickLayoutSlice(simulation, run, 100, () =>
        performance.now(),
      );
      const positions = packPositions(nodes);
      scope.postMessage({ positions, ticks: run.ticks, done }, [
        positions.buffer,
      ]);
      if (done) return;
    }
  };
