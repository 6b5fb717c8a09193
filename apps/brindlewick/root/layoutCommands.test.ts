import { describe, expect, it } from "vitest";
import type { AutoLayout } from "../model/canvas/autoLayout";
import { applyLayoutCommand } from "./layoutCommands";
import { sampleProject } from "./testing/flowHarness";

import type { CanvasPosition } from "../model/project";

const positionsOf = (nodes: Readonly<Record<string, CanvasPosition>> = {}) =>
  Object.values(nodes).map((node) => node.position);

describe("apply layout", () => {
  it.each<AutoLayout>(["branching", "branches", "timeline"])(
    "labels the %s layout and snaps every position to the grid",
    (layout) => {
      const applied = applyLayoutCommand(sampleProject, {
        canvasLayout: layout,
        canvasBackground: { snapToGrid: true, gridSize: 50 },
      });
      expect(applied.label).toBe(`Applied ${layout} layout`);
      const moved = positionsOf(applied.project.canvas.nodes);
      expect(moved.length).toBeGreaterThan(0);
      for (const point of moved)
        expect([point.x % 50, point.y % 50]).toEqual([0, 0]);
    },
  );
});
