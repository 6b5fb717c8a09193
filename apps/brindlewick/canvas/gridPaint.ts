/** What the canvas background draws for a view: grid lines and dots in screen pixels, or an even tint. */

/** The visible pane: flow point (fx, fy) shows at (x + zoom * fx, y + zoom * fy); width and height in pixels. */
export interface GridView {
  readonly x: number;
  readonly y: number;
  readonly zoom: number;
  readonly width: number;
  readonly height: number;
}

export type GridPaint =
  | { readonly kind: "none" }
  /** Lines one pixel wide centred on these screen positions, across the whole pane. */
  | {
      readonly kind: "lines";
      readonly xs: readonly number[];
      readonly ys: readonly number[];
    }
  /** A dot of `radius` pixels centred on every (x, y) pair of these positions. */
  | {
      readonly kind: "dots";
      readonly xs: readonly number[];
      readonly ys: readonly number[];
      readonly radius: number;
    }
  /** Marks too dense to tell apart: the pane takes the colour at this share of its alpha. */
  | { readonly kind: "tint"; readonly coverage: number };

/** Line spacing, in pixels, below which the grid shows as an even fill. */
export const MERGED_LINES = 1.5;

/** Above this many dots the dots are drawn as the tint they blend into (each is then a fraction of a pixel). */
export const MAX_DOTS = 20_000;

/** Screen positions `start + k * step` from `reach` before 0 to `reach` past `extent`: a mark centred just
 *  outside the pane still shows its edge. */
function positions(
  start: number,
  step: number,
  extent: number,
  reach: number,
): number[] {
  const result: number[] = [];
  for (let k = Math.ceil((-reach - start) / step); ; k += 1) {
    const at = start + k * step;
    if (at > extent + reach) return result;
    result.push(at);
  }
}

/** Lines on flow coordinates that are whole multiples of `gap`, one pixel wide at every zoom. */
export function gridLines(view: GridView, gap: number): GridPaint {
  const step = gap * view.zoom;
  if (!(step > 0) || view.width <= 0 || view.height <= 0)
    return { kind: "none" };
  // Lines under a pixel and a half apart run together into an even fill of the line colour.
  if (step < MERGED_LINES) return { kind: "tint", coverage: 1 };
  return {
    kind: "lines",
    xs: positions(view.x, step, view.width, 1),
    ys: positions(view.y, step, view.height, 1),
  };
}

/** Dots of diameter `size` (flow units) in the middle of the grid's cells, shifted by their radius, as the
 *  canvas has always shown them. */
export function gridDots(view: GridView, gap: number, size: number): GridPaint {
  const step = gap * view.zoom;
  const radius = (size * view.zoom) / 2;
  if (!(step > 0) || !(radius > 0) || view.width <= 0 || view.height <= 0)
    return { kind: "none" };
  const count =
    Math.ceil(view.width / step + 2) * Math.ceil(view.height / step + 2);
  if (count > MAX_DOTS)
    return {
      kind: "tint",
      coverage: Math.min(1, (Math.PI * radius * radius) / (step * step)),
    };
  const shift = step / 2 + radius;
  return {
    kind: "dots",
    xs: positions(view.x + shift, step, view.width, radius + 1),
    ys: positions(view.y + shift, step, view.height, radius + 1),
    radius,
  };
}
