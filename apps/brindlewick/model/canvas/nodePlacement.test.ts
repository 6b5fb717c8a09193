import { describe, expect, it } from "vitest";
import type { StoryCanvasNode } from "./canvasGraphTypes";
import { nodeRect } from "./canvasNodes";
import {
  findFreeSpot,
  placeBesideNode,
  viewportRevealing,
} from "./nodePlacement";

const box = (
  id: string,
  x: number,
  y: number,
  width = 230,
  height = 126,
  kind = "event",
): StoryCanvasNode =>
  ({
    id,
    type: "story",
    position: { x, y },
    width,
    height,
    data: { kind, details: {} },
  }) as unknown as StoryCanvasNode;

const clear = (
  nodes: readonly StoryCanvasNode[],
  spot: { x: number; y: number },
  size: { width: number; height: number },
) =>
  nodes
    .filter((node) => node.data.kind !== "workspace")
    .every((node) => {
      const r = nodeRect(node);
      return (
        spot.x >= r.x + r.width + 24 ||
        spot.x + size.width <= r.x - 24 ||
        spot.y >= r.y + r.height + 24 ||
        spot.y + size.height <= r.y - 24
      );
    });

describe("findFreeSpot", () => {
  const size = { width: 230, height: 126 };
  const area = box("workspace:event:e", 0, 0, 1000, 600, "workspace");

  it("keeps a free point, ignoring the working area it lies in", () => {
    expect(
      findFreeSpot([area, box("a", 600, 400)], { x: 100, y: 100 }, size),
    ).toEqual({ x: 100, y: 100 });
  });

  it("moves off a taken point to the nearest free ring, 24 clear of every node", () => {
    const nodes = [area, box("a", 100, 100), box("b", 360, 100)];
    const spot = findFreeSpot(nodes, { x: 100, y: 100 }, size);
    expect(spot).not.toEqual({ x: 100, y: 100 });
    expect(clear(nodes, spot, size)).toBe(true);
    expect(findFreeSpot(nodes, { x: 100, y: 100 }, size)).toEqual(spot);
  });

  it("stays inside the working area when asked to, on grid steps when snapping", () => {
    const nodes = [area, box("a", 100, 100)];
    const spot = findFreeSpot(nodes, { x: 100, y: 100 }, size, {
      constrainToWorkspace: true,
      snapToGrid: true,
      gridSize: 50,
    });
    expect(clear(nodes, spot, size)).toBe(true);
    expect(
      spot.x >= 24 &&
        spot.y >= 24 &&
        spot.x + 230 <= 976 &&
        spot.y + 126 <= 576,
    ).toBe(true);
    expect([(spot.x - 100) % 50, (spot.y - 100) % 50]).toEqual([0, 0]);
  });

  it("gives the point itself when nothing is free", () => {
    const tiny = box("workspace:event:e", 0, 0, 100, 100, "workspace");
    expect(
      findFreeSpot([tiny], { x: 10, y: 10 }, size, {
        constrainToWorkspace: true,
      }),
    ).toEqual({ x: 10, y: 10 });
  });
});

describe("placeBesideNode", () => {
  it.each([
    [
      "right of the node, centred on it",
      [box("a", 0, 0)],
      {},
      { x: 302, y: 13 },
    ],
    [
      "past a node in the way",
      [box("a", 0, 0), box("b", 320, 0)],
      {},
      { x: 622, y: 13 },
    ],
    [
      "snapped: x up to the grid, y to the nearest line",
      [box("a", 0, 0)],
      { snapToGrid: true, gridSize: 24 },
      { x: 312, y: 24 },
    ],
  ])("%s", (_case, nodes, options, expected) => {
    expect(
      placeBesideNode(nodes, nodes[0], { width: 230, height: 100 }, options),
    ).toEqual(expected);
  });
});

describe("viewportRevealing", () => {
  const view = { width: 800, height: 600 };

  it("leaves the view alone when the node is well inside it", () => {
    expect(
      viewportRevealing(view, { x: 0, y: 0, zoom: 1 }, box("a", 100, 100)),
    ).toBeUndefined();
  });

  it("zooms out, never in, to show both what was visible and the node", () => {
    const node = box("a", 2000, 100);
    const next = viewportRevealing(view, { x: 0, y: 0, zoom: 1 }, node)!;
    expect(next.zoom).toBeLessThan(1);
    const left = -next.x / next.zoom;
    const right = left + view.width / next.zoom;
    expect(left).toBeLessThanOrEqual(0);
    expect(right).toBeGreaterThanOrEqual(2230);
    const far = viewportRevealing(
      view,
      { x: 0, y: 0, zoom: 1 },
      box("b", 1e7, 0),
    )!;
    expect(far.zoom).toBe(0.05);
  });
});
