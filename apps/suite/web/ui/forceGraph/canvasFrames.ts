// Drawing a large graph on a canvas that the window's processor rasterises: batched paths, segments cut to the
// view, and pan and zoom frames that move a bitmap of the last full frame instead of drawing the graph again.

/** A view transform: a graph point (gx, gy) is drawn at (x + k gx, y + k gy) in CSS pixels. */
export interface Transform {
  x: number;
  y: number;
  k: number;
}

/** How long a pan or zoom must pause before the full frame replaces the moved bitmap. */
export const fullFramePauseMs = 150;

export interface Batch {
  paths: Path2D[];
  count: number;
  color: string;
  alpha: number;
}

/** Shapes per path: the rasteriser's cost grows faster than the shape count in one very large path. */
export const shapesPerPath = 512;

export function batchFor(
  batches: Map<string, Batch>,
  color: string,
  alpha: number,
): Path2D {
  const key = `${color}|${alpha}`;
  let batch = batches.get(key);
  if (!batch) {
    batch = { paths: [new Path2D()], count: 0, color, alpha };
    batches.set(key, batch);
  }
  if (batch.count++ >= shapesPerPath) {
    batch.paths.push(new Path2D());
    batch.count = 1;
  }
  return batch.paths[batch.paths.length - 1]!;
}

/** The part of a segment inside a rectangle (Liang-Barsky), or null when none is. */
export function clipSegment(
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  box: { left: number; top: number; right: number; bottom: number },
): [number, number, number, number] | null {
  const dx = x1 - x0;
  const dy = y1 - y0;
  let low = 0;
  let high = 1;
  for (const [p, q] of [
    [-dx, x0 - box.left],
    [dx, box.right - x0],
    [-dy, y0 - box.top],
    [dy, box.bottom - y0],
  ] as const) {
    if (p === 0) {
      if (q < 0) return null;
      continue;
    }
    const t = q / p;
    if (p < 0) {
      if (t > high) return null;
      if (t > low) low = t;
    } else {
      if (t < low) return null;
      if (t < high) high = t;
    }
  }
  return [x0 + low * dx, y0 + low * dy, x0 + high * dx, y0 + high * dy];
}

/** A 2D context in the window or in a worker. */
export type Context2D =
  CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/** A finished frame kept as a bitmap, with the view transform it was drawn at. */
export interface GraphSnapshot<
  Image extends HTMLCanvasElement | ImageBitmap = HTMLCanvasElement,
> {
  readonly image: Image;
  readonly transform: Transform;
}

export function takeSnapshot(
  canvas: HTMLCanvasElement,
  transform: Transform,
  previous?: GraphSnapshot,
): GraphSnapshot {
  const image = previous?.image ?? document.createElement("canvas");
  if (image.width !== canvas.width) image.width = canvas.width;
  if (image.height !== canvas.height) image.height = canvas.height;
  const context = image.getContext("2d");
  context?.clearRect(0, 0, image.width, image.height);
  context?.drawImage(canvas, 0, 0);
  return { image, transform: { ...transform } };
}

/**
 * A pan or zoom frame of a large graph: the last full frame moved and scaled to the new view, which costs one
 * bitmap copy whatever the graph's size; the full frame follows once the gesture pauses.
 */
export function drawSnapshot(
  context: CanvasRenderingContext2D,
  snapshot: GraphSnapshot<HTMLCanvasElement | ImageBitmap>,
  transform: Transform,
  ratio: number,
  background: string,
  width: number,
  height: number,
): void {
  const scale = transform.k / snapshot.transform.k;
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.fillStyle = background;
  context.fillRect(0, 0, width, height);
  context.setTransform(
    ratio * scale,
    0,
    0,
    ratio * scale,
    ratio * (transform.x - snapshot.transform.x * scale),
    ratio * (transform.y - snapshot.transform.y * scale),
  );
  context.drawImage(
    snapshot.image,
    0,
    0,
    snapshot.image.width / ratio,
    snapshot.image.height / ratio,
  );
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
}

/** Strokes or fills every path of the batches, each batch in its own colour and opacity. */
export function paintBatches(
  context: Context2D,
  batches: ReadonlyMap<string, Batch>,
  paint: "stroke" | "fill",
): void {
  for (const batch of batches.values()) {
    context.globalAlpha = batch.alpha;
    if (paint === "stroke") context.strokeStyle = batch.color;
    else context.fillStyle = batch.color;
    for (const path of batch.paths)
      if (paint === "stroke") context.stroke(path);
      else context.fill(path);
  }
}

/** More labels than this in view are thinned so that none overlaps another; fewer are all drawn. */
export const labelThinningFrom = 400;

/**
 * The labels worth drawing among `candidates`: all of them up to `labelThinningFrom`; beyond, on a grid of
 * label-sized cells, the heaviest candidate of each cell not already taken by a `reserved` label.
 */
export function thinLabels<T>(
  candidates: readonly T[],
  place: (item: T) => { x: number; y: number },
  weight: (item: T) => number,
  cell: { width: number; height: number },
  reserved: readonly T[] = [],
): T[] {
  if (candidates.length <= labelThinningFrom) return [...candidates];
  const taken = new Set<number>();
  const key = (item: T) => {
    const { x, y } = place(item);
    return Math.floor(x / cell.width) * 1_000_003 + Math.floor(y / cell.height);
  };
  for (const item of reserved) taken.add(key(item));
  return [...candidates]
    .sort((a, b) => weight(b) - weight(a))
    .filter((item) => {
      const at = key(item);
      if (taken.has(at)) return false;
      taken.add(at);
      return true;
    });
}
