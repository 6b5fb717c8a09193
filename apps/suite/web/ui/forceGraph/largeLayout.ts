// Lays out a large graph in a worker, copying its positions into the drawn nodes as they arrive; where no
// worker can start, the same budgeted run goes in short slices between the window's frames.
import type { Simulation, SimulationLinkDatum } from "d3";
import {
  tickLayoutSlice,
  type LayoutForces,
  type LayoutNode,
} from "./forceLayout";
import type { LayoutProgress, LayoutRequest } from "./layoutWorker";

/** Longest slice of layout work between two frames when it runs in the window. */
const windowSliceMs = 12;

function requestFor<Node extends LayoutNode>(
  nodes: readonly Node[],
  links: readonly SimulationLinkDatum<Node>[],
  forces: LayoutForces,
): LayoutRequest {
  const position = new Map(nodes.map((node, at) => [node, at]));
  // The simulation has resolved every link's ends to its node objects.
  const end = (value: SimulationLinkDatum<Node>["source"]) =>
    position.get(value as Node) ?? 0;
  return {
    x: Float64Array.from(nodes, (node) => node.x ?? 0),
    y: Float64Array.from(nodes, (node) => node.y ?? 0),
    radius: Float64Array.from(nodes, (node) => node.radius),
    sources: Uint32Array.from(links, (link) => end(link.source)),
    targets: Uint32Array.from(links, (link) => end(link.target)),
    forces,
  };
}

export function runLargeLayout<Node extends LayoutNode>(
  simulation: Simulation<Node, SimulationLinkDatum<Node>>,
  links: readonly SimulationLinkDatum<Node>[],
  forces: LayoutForces,
  onProgress: (done: boolean) => void,
): () => void {
  const nodes = simulation.nodes();
  let stopped = false;
  let worker: Worker | undefined;
  let frame = 0;

  const inWindow = () => {
    if (stopped) return;
    const run = { ticks: 0 };
    const step = () => {
      if (stopped) return;
      const done = tickLayoutSlice(simulation, run, windowSliceMs, () =>
        performance.now(),
      );
      onProgress(done);
      if (!done) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
  };

  try {
    // A classic worker: the desktop web view does not start module workers from the application's scheme.
    worker = new Worker(new URL("./layoutWorker.ts", import.meta.url));
  } catch {
    worker = undefined;
  }
  if (!worker) inWindow();
  else {
    let heard = false;
    worker.onmessage = (event: MessageEvent<LayoutProgress>) => {
      heard = true;
      if (stopped) return;
      const { positions, done } = event.data;
      nodes.forEach((node, at) => {
        node.x = positions[2 * at]!;
        node.y = positions[2 * at + 1]!;
        node.vx = 0;
        node.vy = 0;
      });
      onProgress(done);
      if (done) worker?.terminate();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker?.terminate();
      if (!heard) inWindow();
    };
    worker.postMessage(requestFor(nodes, links, forces));
  }
  return () => {
    stopped = true;
    worker?.terminate();
    cancelAnimationFrame(frame);
  };
}
