/** The story canvas's grid lines and dots. At rest they are React Flow's pattern backgrounds; while the
 *  view moves they are CSS gradient layers that follow it, or an even tint where the lines are too close
 *  to tell apart. A pattern is rebuilt and repainted tile by tile on every step, which in a window drawn
 *  without a GPU costs most of a frame (a 2D canvas fares no better: it is copied into the page on every
 *  step); gradients cost less, a tint that stays put nothing, and the pattern comes back once the view is
 *  at rest, so the canvas at rest looks as it always has. */
import { Background, BackgroundVariant, useStore } from "@xyflow/react";
import { useRef } from "react";
import { gridBackground, linesTint, type GridSettings } from "./gridPaint";

function MovingGrid(props: GridSettings) {
  const x = useStore((state) => state.transform[0]);
  const y = useStore((state) => state.transform[1]);
  const zoom = useStore((state) => state.transform[2]);
  // The tint of dense lines drawn so far in this gesture: a change repaints the whole pane. Rendering
  // again with the same view gives the same tint, so keeping it across renders is safe.
  const tint = useRef<number | undefined>(undefined);
  tint.current = linesTint(props.gap * zoom, tint.current);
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
  if (moving) return <MovingGrid {...props} />;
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
