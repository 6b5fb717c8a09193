import { describe, expect, it } from "vitest";
import {
  gridBackground,
  MERGED_LINES,
  restsAsCoat,
  SPARSE_DOTS,
  TINTED_LINES,
  type GridSettings,
  type GridView,
} from "./gridPaint";

const settings = (overrides: Partial<GridSettings> = {}): GridSettings => ({
  gap: 24,
  lines: true,
  dots: false,
  dotSize: 1.2,
  color: "red",
  ...overrides,
});

const pixels = (list: string) =>
  list
    .split(", ")
    .map((pair) => pair.split(" ").map((value) => parseFloat(value)));

/** The background for a view: its gradient layers and, per layer, the tile size and position in pixels. */
function layers(view: GridView, grid: GridSettings) {
  const style = gridBackground(view, grid);
  const sizes = pixels(style.backgroundSize);
  const positions = pixels(style.backgroundPosition);
  return {
    style,
    images:
      style.backgroundImage === "none"
        ? []
        : style.backgroundImage.split(/, (?=[a-z-]+-gradient)/),
    sizes,
    positions,
  };
}

const onGrid = (screen: number, offset: number, zoom: number, gap: number) => {
  const units = (screen - offset) / zoom / gap;
  return Math.abs(units - Math.round(units)) < 1e-3;
};

describe("grid lines", () => {
  it.each([
    { name: "at rest", x: 0, y: 0, zoom: 1 },
    { name: "panned left and up", x: -1037.3, y: -55.5, zoom: 1 },
    { name: "panned right, zoomed out", x: 413.7, y: 92.25, zoom: 0.3 },
    { name: "zoomed in", x: -20, y: 7, zoom: 1.7 },
  ])("are centred on whole multiples of the gap, $name", ({ x, y, zoom }) => {
    const { style, images, sizes, positions } = layers(
      { x, y, zoom },
      settings(),
    );
    expect(images).toHaveLength(2);
    expect(images[0]).toContain("to right");
    expect(images[1]).toContain("to bottom");
    // One tile per line, spanning the pane along it.
    expect(sizes[0][0]).toBeCloseTo(24 * zoom, 2);
    expect(style.backgroundSize.split(", ")[0]).toMatch(/ 100%$/);
    expect(sizes[1][1]).toBeCloseTo(24 * zoom, 2);
    expect(style.backgroundSize.split(", ")[1]).toMatch(/^100% /);
    // Each tile's line is a pixel in from its start, and tiles start within one step of the pane's edge.
    const [[vertical], [, horizontal]] = positions;
    expect(vertical).toBeGreaterThanOrEqual(0);
    expect(vertical).toBeLessThan(24 * zoom);
    expect(onGrid(vertical + 1, x, zoom, 24)).toBe(true);
    expect(horizontal).toBeGreaterThanOrEqual(0);
    expect(onGrid(horizontal + 1, y, zoom, 24)).toBe(true);
  });

  it.each([
    {
      name: "closer than a pixel and a half",
      step: MERGED_LINES - 0.1,
      fill: "red",
      count: 1,
    },
    {
      name: "a pixel and a half apart",
      step: MERGED_LINES,
      fill: "color-mix(in srgb, red 75%, transparent)",
      count: 1,
    },
    {
      name: "three pixels apart",
      step: 3,
      fill: "color-mix(in srgb, red 25%, transparent)",
      count: 1,
    },
    {
      name: "far enough apart",
      step: TINTED_LINES,
      fill: "transparent",
      count: 2,
    },
    { name: "at a zero zoom", step: 0, fill: "transparent", count: 0 },
  ])("$name: fill $fill, $count layers", ({ step, fill, count }) => {
    const { style, images } = layers(
      { x: 0, y: 0, zoom: step / 24 },
      settings(),
    );
    expect(style.backgroundColor).toBe(fill);
    expect(images).toHaveLength(count);
    if (fill !== "transparent")
      expect(images).toEqual([`linear-gradient(${fill}, ${fill})`]);
  });

  it("tint the pane as much as the lines do, in a few levels", () => {
    const fills = new Set<string>();
    for (let step = MERGED_LINES; step < TINTED_LINES; step += 0.01) {
      const { backgroundColor } = gridBackground(
        { x: step * 7, y: -step, zoom: step / 24 },
        settings(),
      );
      const share = Number(backgroundColor.match(/red ([\d.]+)%/)![1]) / 100;
      // One pixel in `step` lies on a line, in each direction.
      expect(Math.abs(share - 1 / step)).toBeLessThanOrEqual(1 / 8);
      fills.add(backgroundColor);
    }
    // A zoom across the whole range repaints the pane only a handful of times.
    expect(fills.size).toBeLessThanOrEqual(3);
  });
});

describe("the tint of dense lines", () => {
  it.each([
    {
      name: "lines that run together",
      zoom: 1.2 / 24,
      lines: true,
      coat: true,
    },
    {
      name: "lines just apart",
      zoom: MERGED_LINES / 24,
      lines: true,
      coat: false,
    },
    { name: "dots alone", zoom: 1.2 / 24, lines: false, coat: false },
  ])("$name rest as the coat: $coat", ({ zoom, lines, coat }) => {
    expect(restsAsCoat(settings({ lines, dots: true }), zoom)).toBe(coat);
  });

  it("is drawn at the kept share", () => {
    const { backgroundColor, backgroundImage } = gridBackground(
      { x: 0, y: 0, zoom: 2 / 24 },
      settings(),
      0.75,
    );
    expect(backgroundColor).toBe("color-mix(in srgb, red 75%, transparent)");
    expect(backgroundImage).toBe(
      `linear-gradient(${backgroundColor}, ${backgroundColor})`,
    );
  });
});

describe("grid dots", () => {
  it("sit in the middle of the cells, shifted by their radius, over the lines", () => {
    const view = { x: 10, y: -3, zoom: 2 };
    const { images, positions, sizes } = layers(view, settings({ dots: true }));
    expect(images).toHaveLength(3);
    expect(images[0]).toMatch(/^radial-gradient/);
    const [dx, dy] = positions[0];
    expect(sizes[0][0]).toBeCloseTo(48);
    // The tile's centre is the dot's, at x + (k + 1/2) * step + r (step 48, radius 1.2).
    const centre = (origin: number) => origin + 48 / 2;
    expect(onGrid(centre(dx) - 48 / 2 - 1.2, view.x, 2, 24)).toBe(true);
    expect(onGrid(centre(dy) - 48 / 2 - 1.2, view.y, 2, 24)).toBe(true);
    expect(dx).toBeGreaterThanOrEqual(0);
    expect(dy).toBeGreaterThanOrEqual(0);
  });

  it.each([
    {
      name: "a dot over a pixel across keeps the full colour",
      zoom: 2,
      colour: /^radial-gradient\(circle, red 0\.7px, transparent 1\.7px\)$/,
    },
    {
      name: "a smaller one fades to the colour it covers",
      zoom: 0.5,
      colour: /color-mix\(in srgb, red 27%, transparent\) 0, transparent 1px/,
    },
  ])("$name", ({ zoom, colour }) => {
    const { images } = layers(
      { x: 0, y: 0, zoom },
      settings({ dots: true, lines: false }),
    );
    expect(images).toHaveLength(1);
    expect(images[0]).toMatch(colour);
  });

  it("are left out where they are fractions of a pixel a few pixels apart", () => {
    const sparse = layers(
      { x: 0, y: 0, zoom: SPARSE_DOTS / 24 },
      settings({ dots: true, lines: false }),
    );
    expect(sparse.images).toHaveLength(1);
    const dense = layers(
      { x: 0, y: 0, zoom: (SPARSE_DOTS - 0.1) / 24 },
      settings({ dots: true, lines: false }),
    );
    expect(dense.images).toHaveLength(0);
  });
});

describe("lines run together", () => {
  it("lay the colour twice in one tile, as the pattern shows them", () => {
    const { style, images, sizes, positions } = layers(
      { x: 0, y: 0, zoom: 0.05 },
      settings({ dots: true }),
    );
    expect(style.backgroundColor).toBe("red");
    expect(images).toEqual(["linear-gradient(red, red)"]);
    expect(sizes).toEqual([[100, 100]]);
    expect(positions).toEqual([[0, 0]]);
    expect(layers({ x: 0, y: 0, zoom: 1 }, settings()).images).not.toContain(
      "linear-gradient(red, red)",
    );
  });
});
