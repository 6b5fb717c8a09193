/** The story canvas's grid lines and dots. At rest they are React Flow's pattern backgrounds, but lines so
 *  close that they run together, which are the even coat they make; while the view moves they are CSS
 *  gradient layers that follow it, or an even tint where the lines are too close to tell apart. A pattern
 *  is rebuilt and repainted tile by tile on every step, which in a window drawn without a GPU costs most of
 *  a frame (a 2D canvas fares no better: it is copied into the page on every step); gradients cost less, a
 *  tint that stays put nothing, and the pattern comes back once the view is at rest, so the canvas at rest
 *  looks as it always has. */
import { Background, BackgroundVariant, useStore } from "@xyflow/react";
import { useRef } from "react";
import {
  gridBackground,
  linesTint,
  restsAsCoat,
  TINTED_LINES,
  type GridSettings,
} from "./gridPaint";

/** The grid as CSS layers that follow the view, or the even tint of lines too close to tell apart. */
function PaintedGrid({
  moving,
  ...props
}: GridSettings & { readonly moving: boolean }) {
  const x = useStore((state) => state.transform[0]);
  const y = useStore((state) => state.transform[1]);
  const zoom = useStore((state) => state.transform[2]);
  // A change of tint repaints the whole pane, so a gesture keeps the tint it first drew until the
  // view is at rest; lines far enough apart to be drawn as lines drop it, and the next tint is the
  // lines' own again. Rendering again with the same view gives the same tint.
  const tint = useRef<number | undefined>(undefined);
  const step = props.gap * zoom;
  if (!moving || step >= TINTED_LINES) tint.current = undefined;
  tint.current ??= linesTint(step);
  return (
    <div
      className="react-flow__background canvas-grid"
      style={gridBackground({ x, y, zoom }, props, tint.current)}
      aria-hidden="true"
    />
  );
}

export function CanvasGrid({
  moving,
  ...props
}: GridSettings & { readonly moving: boolean }) {
  const coat = useStore((state) => restsAsCoat(props, state.transform[2]));
  // The same element at rest and in motion when the lines are a coat: starting or ending a gesture
  // then changes nothing on screen.
  if (moving || coat) return <PaintedGrid moving={moving} {...props} />;
  return (
    <>
      {props.lines && (
        <Background
          id="grid"
          variant={BackgroundVariant.Lines}
          gap={props.gap}
          lineWidth={1}
          color={props.color}
        />
      )}
      {props.dots && (
        <Background
          id="dots"
          variant={BackgroundVariant.Dots}
          gap={props.gap}
          size={props.dotSize}
          color={props.color}
        />
      )}
    </>
  );
}
