import { describe, expect, it } from "vitest";
import { clipSegment, labelThinningFrom, thinLabels } from "./canvasFrames";
import {
  createLayout,
  initialPositions,
  largeGraphTicks,
  smallGraphNodes,
  tickLayoutSlice,
} from "./forceLayout";

const forces = {
  linkDistance: 110,
  linkForce: 0.45,
  repelForce: 240,
  centerForce: 0.08,
};

describe("large graph layout", () => {
  const n = smallGraphNodes + 500;
  const ids = Array.from({ length: n }, (_, at) => `note-${at}.md`);
  const links = ids
    .slice(1)
    .map((id, at) => ({ source: ids[at]!, target: id }));

  it("keeps known positions and spreads new nodes apart instead of stacking them on one circle", () => {
    const known = new Map([["note-3.md", { x: 5, y: 7 }]]);
    const starts = initialPositions(ids, links, known, 800, 600, 110);
    expect(starts[3]).toEqual({ x: 5, y: 7 });
    const distinct = new Set(
      starts.map((p) => `${Math.round(p.x)},${Math.round(p.y)}`),
    );
    expect(distinct.size).toBe(n);
    // Linked nodes start near each other: the chain's neighbours are far closer than the spread.
    const gap = Math.hypot(
      starts[100]!.x - starts[101]!.x,
      starts[100]!.y - starts[101]!.y,
    );
    const spread = Math.max(...starts.map((p) => Math.hypot(p.x, p.y)));
    expect(gap).toBeLessThan(spread / 10);
  });

  // However slow the machine, the run goes on in slices until it has cooled: it never stops warm.
  it.each([
    ["a clock that never advances", () => () => 0],
    [
      "a clock a second slower at every reading",
      () => {
        let clock = 0;
        return () => (clock += 1000);
      },
    ],
  ])("ends cooled within its tick budget with %s", (_, makeClock) => {
    const starts = initialPositions(ids, links, new Map(), 800, 600, 110);
    const nodes = ids.map((id, at) => ({ id, radius: 6, ...starts[at]! }));
    const simulation = createLayout(
      nodes,
      links.map((link) => ({ ...link })),
      forces,
    );
    const now = makeClock();
    const run = { ticks: 0 };
    let slices = 1;
    while (!tickLayoutSlice(simulation, run, 10, now)) slices++;
    expect(run.ticks).toBe(largeGraphTicks);
    expect(slices).toBeLessThanOrEqual(largeGraphTicks + 1);
    expect(simulation.alpha()).toBeLessThan(simulation.alphaMin() * 1.01);
    // Nothing is left to move: the last tick barely shifts a node.
    const before = nodes.map((node) => [node.x!, node.y!] as const);
    simulation.tick();
    const largestShift = Math.max(
      ...nodes.map((node, at) =>
        Math.hypot(node.x! - before[at]![0], node.y! - before[at]![1]),
      ),
    );
    expect(largestShift).toBeLessThan(forces.linkDistance / 20);
  });
});

describe("segments cut to the view", () => {
  const box = { left: 0, top: 0, right: 10, bottom: 10 };
  it.each([
    ["inside", [1, 1, 9, 9], [1, 1, 9, 9]],
    ["crossing the left edge", [-10, 5, 5, 5], [0, 5, 5, 5]],
    ["through the box", [-5, -5, 15, 15], [0, 0, 10, 10]],
    ["vertical through", [5, -20, 5, 20], [5, 0, 5, 10]],
    ["beside it", [11, 0, 20, 10], null],
    ["passing a corner", [-5, 6, 6, 17], null],
  ] as const)("%s", (_, [x0, y0, x1, y1], expected) => {
    expect(clipSegment(x0, y0, x1, y1, box)).toEqual(expected);
  });
});

describe("label thinning", () => {
  const place = (item: { x: number; y: number }) => item;
  const weight = (item: { weight: number }) => item.weight;
  const cell = { width: 10, height: 10 };

  it("keeps every label up to the threshold, even overlapping ones", () => {
    const items = Array.from({ length: labelThinningFrom }, () => ({
      x: 1,
      y: 1,
      weight: 0,
    }));
    expect(thinLabels(items, place, weight, cell)).toHaveLength(
      labelThinningFrom,
    );
  });

  it("beyond it keeps the heaviest label of each cell and none in a reserved one", () => {
    const crowd = Array.from({ length: labelThinningFrom }, (_, at) => ({
      x: 5 + (at % 3),
      y: 5,
      weight: at,
    }));
    const apart = { x: 25, y: 5, weight: -1 };
    const reservedCell = { x: 45, y: 5, weight: 99 };
    const reserved = { x: 41, y: 9, weight: 0 };
    const kept = thinLabels(
      [...crowd, apart, reservedCell],
      place,
      weight,
      cell,
      [reserved],
    );
    expect(kept).toEqual([crowd[labelThinningFrom - 1], apart]);
  });
});
