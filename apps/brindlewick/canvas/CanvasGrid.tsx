/** The story canvas's grid lines and dots, drawn on one bitmap that follows the view. An SVG pattern
 *  background is repainted tile by tile on every pan and zoom step, which in a window drawn without a GPU
 *  cost most of a frame; this bitmap is redrawn in well under a millisecond and copied once. */
import { useStore } from "@xyflow/react";
import { useEffect, useLayoutEffect, useReducer, useRef } from "react";
import {
  gridDots,
  gridLines,
  type GridPaint,
  type GridView,
} from "./gridPaint";

export interface CanvasGridProps {
  /** Grid spacing in flow units. */
  readonly gap: number;
  readonly lines: boolean;
  readonly dots: boolean;
  /** Dot diameter in flow units. */
  readonly dotSize: number;
  /** Any CSS colour (variables and `color-mix` included). */
  readonly color: string;
}

function draw(
  context: CanvasRenderingContext2D,
  paint: GridPaint,
  view: GridView,
) {
  if (paint.kind === "none") return;
  if (paint.kind === "tint") {
    context.globalAlpha = paint.coverage;
    context.fillRect(0, 0, view.width, view.height);
    context.globalAlpha = 1;
    return;
  }
  // One path per layer: crossings are covered once, as a stroked pattern covers them.
  const path = new Path2D();
  if (paint.kind === "lines") {
    for (const x of paint.xs) path.rect(x - 0.5, 0, 1, view.height);
    for (const y of paint.ys) path.rect(0, y - 0.5, view.width, 1);
  } else {
    for (const y of paint.ys)
      for (const x of paint.xs) {
        path.moveTo(x + paint.radius, y);
        path.arc(x, y, paint.radius, 0, 2 * Math.PI);
      }
  }
  context.fill(path);
}

export function CanvasGrid({
  gap,
  lines,
  dots,
  dotSize,
  color,
}: CanvasGridProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const x = useStore((state) => state.transform[0]);
  const y = useStore((state) => state.transform[1]);
  const zoom = useStore((state) => state.transform[2]);
  const width = useStore((state) => state.width);
  const height = useStore((state) => state.height);
  // The colour may name theme variables: a theme change redraws with the colour they now resolve to.
  const [theme, themeChanged] = useReducer((count: number) => count + 1, 0);
  useEffect(() => {
    const observer = new MutationObserver(themeChanged);
    observer.observe(document.documentElement, { attributes: true });
    observer.observe(document.body, { attributes: true });
    return () => observer.disconnect();
  }, []);
  useLayoutEffect(() => {
    const element = canvas.current;
    // A pane not laid out yet has nothing to draw.
    if (!element || width <= 0 || height <= 0) return;
    const context = element.getContext("2d");
    if (!context) return;
    const ratio = window.devicePixelRatio || 1;
    const pixelWidth = Math.round(width * ratio);
    const pixelHeight = Math.round(height * ratio);
    if (element.width !== pixelWidth) element.width = pixelWidth;
    if (element.height !== pixelHeight) element.height = pixelHeight;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.clearRect(0, 0, width, height);
    context.fillStyle = getComputedStyle(element).color;
    const view = { x, y, zoom, width, height };
    if (lines) draw(context, gridLines(view, gap), view);
    if (dots) draw(context, gridDots(view, gap, dotSize), view);
  }, [x, y, zoom, width, height, gap, lines, dots, dotSize, color, theme]);
  return (
    <canvas
      ref={canvas}
      className="react-flow__background canvas-grid"
      style={{ color }}
      aria-hidden="true"
    />
  );
}
