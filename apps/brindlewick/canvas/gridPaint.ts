/** The canvas grid as CSS background layers for a view: lines on whole multiples of the gap, dots in the
 *  middle of the cells. Gradients are drawn by the page's own painter, with no pattern or bitmap to
 *  rebuild or copy when the view moves. */

/** The view: flow point (fx, fy) shows at (x + zoom * fx, y + zoom * fy), in pixels. */
export interface GridView {
  readonly x: number;
  readonly y: number;
  readonly zoom: number;
}

export interface GridSettings {
  /** Spacing in flow units. */
  readonly gap: number;
  readonly lines: boolean;
  readonly dots: boolean;
  /** Dot diameter in flow units. */
  readonly dotSize: number;
  /** Any CSS colour. */
  readonly color: string;
}

export interface GridBackground {
  readonly backgroundColor: string;
  readonly backgroundImage: string;
  readonly backgroundSize: string;
  readonly backgroundPosition: string;
}

/** Line spacing, in pixels, below which the lines run together into an even fill. */
export const MERGED_LINES = 1.5;

/** Line spacing, in pixels, below which moving lines are drawn as the even tint they make. Lines that
 *  move repaint the whole pane on every step, which costs a window drawn without a GPU more than the
 *  nodes do; a tint stays put, so only the nodes are repainted, and lines this close read as a tint. */
export const TINTED_LINES = 4;

/** Tint levels per full coat. */
const TINT_LEVELS = 4;

/** The share of the line colour that lines `step` pixels apart tint the pane with, in each direction:
 *  one pixel in `step` lies on a line, and every pixel once they run together. */
export function linesTint(step: number): number {
  const share = step < MERGED_LINES ? 1 : 1 / step;
  return Math.round(share * TINT_LEVELS) / TINT_LEVELS;
}

/** Whether the grid is the even coat at rest too: lines that run together show as one even fill
 *  however they are drawn, and a coat already there need not be swapped in when the view starts to
 *  move (each swap repaints the whole pane). Dots that close are fractions of a pixel: left out. */
export const restsAsCoat = (grid: GridSettings, zoom: number): boolean =>
  grid.lines && grid.gap * zoom < MERGED_LINES;

/** Dot spacing, in pixels, below which the dots are left out: the page draws every tile of a layer, and
 *  hundreds of thousands of tiles cost a frame, while dots this close are fractions of a pixel that tint the
 *  pane by a few thousandths. */
export const SPARSE_DOTS = 8;

const px = (value: number) => `${Number(value.toFixed(3))}px`;
/** `value` brought into [0, step). */
const phase = (value: number, step: number) => ((value % step) + step) % step;
/** The colour at a share of its own alpha. */
const faded = (color: string, share: number) =>
  share >= 1
    ? color
    : `color-mix(in srgb, ${color} ${Number((share * 100).toFixed(2))}%, transparent)`;

interface Layer {
  readonly image: string;
  readonly size: string;
  readonly x: number;
  readonly y: number;
}

/** `tint`, when given, is the share dense lines are drawn at (see `linesTint`). */
export function gridBackground(
  view: GridView,
  grid: GridSettings,
  tint?: number,
): GridBackground {
  const step = grid.gap * view.zoom;
  const layers: Layer[] = [];
  let fill = "transparent";
  if (step >= SPARSE_DOTS && grid.dots && grid.dotSize > 0) {
    // A dot of radius r centred on the tile, its edge spread over a pixel as a drawn circle's is; a dot
    // under a pixel across becomes a faint pixel-wide spot of the same amount of colour.
    const radius = (grid.dotSize * view.zoom) / 2;
    const image =
      radius >= 0.5
        ? `radial-gradient(circle, ${grid.color} ${px(radius - 0.5)}, transparent ${px(radius + 0.5)})`
        : `radial-gradient(circle, ${faded(grid.color, 3 * radius * radius)} 0, transparent 1px)`;
    // Tiles start at x + r + k * step, so dots sit at x + (k + 1/2) * step + r.
    layers.push({
      image,
      size: `${px(step)} ${px(step)}`,
      x: phase(view.x + radius, step),
      y: phase(view.y + radius, step),
    });
  }
  if (step > 0 && grid.lines) {
    if (step < TINTED_LINES) {
      // The colour at the lines' share, laid once for each direction: as the background colour and
      // as one image over the whole pane (the window draws no inset shadow that large).
      fill = faded(grid.color, tint ?? linesTint(step));
      layers.push({
        image: `linear-gradient(${fill}, ${fill})`,
        size: "100% 100%",
        x: 0,
        y: 0,
      });
    } else {
      // A one-pixel line centred on the grid position, sampled as a box-filtered line is: full colour on
      // the line, nothing a pixel away. Tiles start a pixel before the line.
      const ramp = (side: string) =>
        `linear-gradient(to ${side}, transparent 0, ${grid.color} 1px, transparent 2px)`;
      // A line's tile spans the pane along the line: one tile per line, not one per cell.
      layers.push({
        image: ramp("right"),
        size: `${px(step)} 100%`,
        x: phase(view.x - 1, step),
        y: 0,
      });
      layers.push({
        image: ramp("bottom"),
        size: `100% ${px(step)}`,
        x: 0,
        y: phase(view.y - 1, step),
      });
    }
  }
  return {
    backgroundColor: fill,
    backgroundImage:
      layers.length > 0
        ? layers.map((layer) => layer.image).join(", ")
        : "none",
    backgroundSize: layers.map((layer) => layer.size).join(", "),
    backgroundPosition: layers
      .map((layer) => `${px(layer.x)} ${px(layer.y)}`)
      .join(", "),
  };
}
