import { describe, expect, it } from "vitest";
import { gridDots, gridLines, MAX_DOTS, type GridView } from "./gridPaint";

const view = (overrides: Partial<GridView> = {}): GridView => ({
  x: 0,
  y: 0,
  zoom: 1,
  width: 200,
  height: 100,
  ...overrides,
});

// Flow coordinate of a screen position along one axis.
const flowAt = (screen: number, offset: number, zoom: number) =>
  (screen - offset) / zoom;

describe("grid lines", () => {
  it.each([
    { name: "at rest", x: 0, y: 0, zoom: 1 },
    { name: "panned left and up", x: -1037.3, y: -55.5, zoom: 1 },
    { name: "panned right, zoomed out", x: 413.7, y: 92.25, zoom: 0.3 },
    { name: "zoomed in", x: -20, y: 7, zoom: 1.7 },
  ])("fall on whole multiples of the gap, $name", ({ x, y, zoom }) => {
    const paint = gridLines(view({ x, y, zoom }), 24);
    if (paint.kind !== "lines") throw new Error(paint.kind);
    for (const at of paint.xs) {
      const units = flowAt(at, x, zoom) / 24;
      expect(units).toBeCloseTo(Math.round(units), 6);
    }
    for (const at of paint.ys) {
      const units = flowAt(at, y, zoom) / 24;
      expect(units).toBeCloseTo(Math.round(units), 6);
    }
  });

  it("cover the pane edge to edge with one line per gap and none beyond", () => {
    const paint = gridLines(view({ x: -5, y: 30, zoom: 0.5 }), 24);
    if (paint.kind !== "lines") throw new Error(paint.kind);
    // Every 12 pixels from x = 7 (flow 24): -5 lies more than a pixel off screen.
    expect(paint.xs[0]).toBeCloseTo(7);
    expect(paint.xs.at(-1)).toBeCloseTo(199);
    expect(paint.xs).toHaveLength(17);
    expect(paint.ys[0]).toBeCloseTo(6);
    expect(paint.ys.at(-1)).toBeCloseTo(90);
    // A line centred half a pixel outside still shows its edge.
    const edge = gridLines(view({ x: -0.5, zoom: 1 }), 10);
    if (edge.kind !== "lines") throw new Error(edge.kind);
    expect(edge.xs[0]).toBeCloseTo(-0.5);
  });

  it.each([
    { name: "lines closer than a pixel and a half", zoom: 0.05, kind: "tint" },
    { name: "lines a pixel and a half apart", zoom: 0.0625, kind: "lines" },
    { name: "a zero zoom", zoom: 0, kind: "none" },
  ])("$name: $kind", ({ zoom, kind }) => {
    expect(gridLines(view({ zoom }), 24).kind).toBe(kind);
  });

  it("draw nothing in a pane with no size", () => {
    expect(gridLines(view({ width: 0 }), 24).kind).toBe("none");
  });
});

describe("grid dots", () => {
  it("sit in the middle of the cells, shifted by their radius", () => {
    const paint = gridDots(view({ x: 10, y: -3, zoom: 2 }), 24, 1.2);
    if (paint.kind !== "dots") throw new Error(paint.kind);
    expect(paint.radius).toBeCloseTo(1.2);
    for (const at of paint.xs) {
      const units = (flowAt(at, 10, 2) - 12 - 0.6) / 24;
      expect(units).toBeCloseTo(Math.round(units), 6);
    }
    for (const at of paint.ys) {
      const units = (flowAt(at, -3, 2) - 12 - 0.6) / 24;
      expect(units).toBeCloseTo(Math.round(units), 6);
    }
    expect(Math.min(...paint.xs)).toBeGreaterThanOrEqual(-2.2);
    expect(Math.max(...paint.xs)).toBeLessThanOrEqual(202.2);
  });

  it("too many to draw one by one become the tint they blend into", () => {
    const dense = view({ zoom: 0.05, width: 1200, height: 800 });
    const paint = gridDots(dense, 24, 1.2);
    expect(paint.kind).toBe("tint");
    if (paint.kind !== "tint") return;
    // A dot's area over its cell's.
    const radius = 0.03;
    expect(paint.coverage).toBeCloseTo(
      (Math.PI * radius * radius) / (1.2 * 1.2),
      8,
    );
    // Just under the limit they are still dots.
    const side = Math.floor(Math.sqrt(MAX_DOTS)) - 3;
    expect(
      gridDots(view({ width: side * 24, height: side * 24 }), 24, 1.2).kind,
    ).toBe("dots");
  });
});
