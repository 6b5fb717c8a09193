// A force layout without any drawing: starting positions, the forces, and the tick budget within which a large
// graph cools down. Shared by the graph canvases of the applications, the layout worker and the benchmarks.
import {
  forceCollide,
  forceLink,
  forceManyBody,
  forceSimulation,
  forceX,
  forceY,
} from "d3";
import type { Simulation, SimulationLinkDatum, SimulationNodeDatum } from "d3";

export interface LayoutNode extends SimulationNodeDatum {
  readonly id: string;
  radius: number;
}
export type LayoutLink = SimulationLinkDatum<LayoutNode>;

export interface LayoutForces {
  readonly linkDistance: number;
  readonly linkForce: number;
  readonly repelForce: number;
  readonly centerForce: number;
  /** Room kept around each node's radius by the collision force (8 when not given). */
  readonly collidePadding?: number;
}

/** Up to this many nodes the layout runs as drawn in an interactive view: every tick, no budget. */
export const smallGraphNodes = 1500;
/**
 * Ticks a large graph takes: its alpha decay is set so that it cools to the minimum alpha at the last one, so a
 * large layout always ends settled, however slow the machine (a time limit would stop it while still warm).
 */
export const largeGraphTicks = 15;

const startAlpha = 0.85;
const smallAlphaDecay = 0.05;
const alphaMin = 0.001;

/**
 * Where new nodes start. A small graph starts on a circle around the origin; a large one would start packed
 * into that circle and spend minutes pushing apart, so its nodes are laid on a spiral at about the
 * spacing the forces settle at, in breadth-first order over the links so that linked nodes start near each other.
 */
export function initialPositions(
  ids: readonly string[],
  links: readonly { readonly source: string; readonly target: string }[],
  known: ReadonlyMap<string, { x: number; y: number }>,
  width: number,
  height: number,
  linkDistance: number,
): { x: number; y: number }[] {
  const n = ids.length;
  if (n <= smallGraphNodes)
    return ids.map((id, at) => {
      const kept = known.get(id);
      if (kept) return kept;
      const angle = (at / Math.max(n, 1)) * Math.PI * 2;
      const radius = Math.min(width, height) * 0.24 + (at % 7) * 8;
      return { x: Math.cos(angle) * radius, y: Math.sin(angle) * radius };
    });

  const position = new Map(ids.map((id, at) => [id, at]));
  const sources: number[] = [];
  const targets: number[] = [];
  for (const link of links) {
    const source = position.get(link.source);
    const target = position.get(link.target);
    if (source === undefined || target === undefined) continue;
    sources.push(source);
    targets.push(target);
  }
  const start = spiralPositions(ids, sources, targets, known, linkDistance);
  return ids.map((_, at) => ({ x: start[2 * at]!, y: start[2 * at + 1]! }));
}

/**
 * The start of a large graph (see `initialPositions`) with its links given by node positions, as x0, y0,
 * x1, y1 ...
 */
export function spiralPositions(
  ids: readonly string[],
  sources: ArrayLike<number>,
  targets: ArrayLike<number>,
  known: ReadonlyMap<string, { x: number; y: number }>,
  linkDistance: number,
): Float64Array {
  const n = ids.length;
  const degree = new Uint32Array(n);
  for (let at = 0; at < sources.length; at++) {
    degree[sources[at]!]! += 1;
    degree[targets[at]!]! += 1;
  }
  // Every node's neighbours in one list: `neighbours[first[node] ... first[node + 1]]`.
  const first = new Uint32Array(n + 1);
  for (let node = 0; node < n; node++)
    first[node + 1] = first[node]! + degree[node]!;
  const filled = first.slice(0, n);
  const neighbours = new Uint32Array(first[n]!);
  for (let at = 0; at < sources.length; at++) {
    const source = sources[at]!;
    const target = targets[at]!;
    neighbours[filled[source]!++] = target;
    neighbours[filled[target]!++] = source;
  }
  // Breadth-first from the best connected node of each component, best connected components first.
  const byDegree = Array.from(ids, (_, at) => at).sort(
    (a, b) => degree[b]! - degree[a]! || a - b,
  );
  const order = new Uint32Array(n);
  let placed = 0;
  const seen = new Uint8Array(n);
  for (const start of byDegree) {
    if (seen[start]) continue;
    seen[start] = 1;
    order[placed++] = start;
    for (let head = placed - 1; head < placed; head++) {
      const node = order[head]!;
      for (let at = first[node]!; at < first[node + 1]!; at++) {
        const next = neighbours[at]!;
        if (!seen[next]) {
          seen[next] = 1;
          order[placed++] = next;
        }
      }
    }
  }
  // An Archimedean spiral walked at even steps: consecutive nodes and consecutive turns lie `spacing` apart.
  const spacing = Math.max(20, linkDistance * 0.5);
  const result = new Float64Array(2 * n);
  order.forEach((node, rank) => {
    const kept = known.get(ids[node]!);
    const angle = Math.sqrt(4 * Math.PI * (rank + 1));
    const radius = (spacing * angle) / (2 * Math.PI);
    result[2 * node] = kept ? kept.x : radius * Math.cos(angle);
    result[2 * node + 1] = kept ? kept.y : radius * Math.sin(angle);
  });
  return result;
}

export interface LayoutPlan {
  readonly alphaDecay: number;
  readonly theta: number;
  /** Node pairs further apart than this do not repel each other. */
  readonly reach: number;
  readonly collideIterations: number;
  /** Ticks after which the layout has cooled (a large graph only). */
  readonly maxTicks: number;
}

export function layoutPlan(nodeCount: number): LayoutPlan {
  if (nodeCount <= smallGraphNodes)
    return {
      alphaDecay: smallAlphaDecay,
      theta: 0.9,
      reach: 500,
      collideIterations: 2,
      maxTicks: Infinity,
    };
  return {
    // Cooled (to within rounding) at the last tick of the budget.
    alphaDecay: 1 - Math.pow(alphaMin / startAlpha, 1 / largeGraphTicks),
    // The many-body force is most of a tick's time: a coarse approximation over a shorter reach, which
    // a map of thousands of nodes does not show at the zoom it is seen at, costs a third of the finer one.
    theta: 2.5,
    reach: 300,
    collideIterations: 0,
    maxTicks: largeGraphTicks,
  };
}

/** The simulation, stopped: the caller ticks it (a worker, a benchmark) or restarts it (the canvas view). */
export function createLayout<
  Node extends LayoutNode,
  Link extends SimulationLinkDatum<Node>,
>(nodes: Node[], links: Link[], forces: LayoutForces): Simulation<Node, Link> {
  const plan = layoutPlan(nodes.length);
  return forceSimulation<Node, Link>(nodes)
    .force(
      "link",
      forceLink<Node, Link>(links)
        .id((node) => node.id)
        .distance(forces.linkDistance)
        .strength(forces.linkForce),
    )
    .force(
      "charge",
      forceManyBody<Node>()
        .strength(-forces.repelForce)
        .distanceMax(plan.reach)
        .theta(plan.theta),
    )
    .force("x", forceX<Node>(0).strength(forces.centerForce))
    .force("y", forceY<Node>(0).strength(forces.centerForce))
    .force(
      "collide",
      // In a large graph collisions cost more than all other forces together and are not seen at its zoom.
      plan.collideIterations > 0
        ? forceCollide<Node>(
            (node) => node.radius + (forces.collidePadding ?? 8),
          ).iterations(plan.collideIterations)
        : null,
    )
    .alpha(startAlpha)
    .alphaMin(alphaMin)
    .alphaDecay(plan.alphaDecay)
    .stop();
}

/** Where a layout run is: the ticks it has taken. */
export interface LayoutRun {
  ticks: number;
}

/**
 * Advances a large graph's layout for at most `sliceMs` (at least one tick); true once it has settled: cooled
 * below the minimum alpha or through its tick budget, whose alpha decay brings it there.
 */
export function tickLayoutSlice<Node extends LayoutNode>(
  simulation: Simulation<Node, SimulationLinkDatum<Node>>,
  run: LayoutRun,
  sliceMs: number,
  now: () => number,
): boolean {
  const plan = layoutPlan(simulation.nodes().length);
  const sliceStart = now();
  for (let inSlice = 0; ; inSlice++) {
    if (
      simulation.alpha() < simulation.alphaMin() ||
      run.ticks >= plan.maxTicks
    )
      return true;
    if (inSlice > 0 && now() - sliceStart >= sliceMs) return false;
    simulation.tick();
    run.ticks++;
  }
}
