/** The story canvas's grid lines and dots. At rest they are React Flow's pattern backgrounds; while the
 *  view pans or zooms they are CSS gradient layers that follow it. A pattern is rebuilt and repainted
 *  tile by tile on every step, which in a window drawn without a GPU costs most of a frame (a 2D canvas
 *  fares no better: it is copied into the page on every step); gradients cost next to nothing, and the
 *  pattern comes back once the view stops, so the canvas at rest looks as it always has. */
import {
  Background,
  BackgroundVariant,
  useOnViewportChange,
  useStore,
} from "@xyflow/react";
import { useCallback, useEffect, useRef, useState } from "react";
import { gridBackground, type GridSettings } from "./gridPaint";

/** How long the view must stay still before the pattern grid comes back. */
export const REST_MS = 400;

function MovingGrid(props: GridSettings) {
  const x = useStore((state) => state.transform[0]);
  const y = useStore((state) => state.transform[1]);
  const zoom = useStore((state) => state.transform[2]);
  return (
    <div
      className="react-flow__background canvas-grid"
      style={gridBackground({ x, y, zoom }, props)}
      aria-hidden="true"
    />
  );
}

export function CanvasGrid(props: GridSettings) {
  const [moving, setMoving] = useState(false);
  // A wheel gesture ends whenever its events pause briefly (and a slow frame is such a pause): the
  // pattern comes back only once the view has been still a while, not between two steps of one zoom.
  const rest = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(rest.current), []);
  useOnViewportChange({
    onStart: useCallback(() => {
      window.clearTimeout(rest.current);
      setMoving(true);
    }, []),
    onEnd: useCallback(() => {
      window.clearTimeout(rest.current);
      rest.current = window.setTimeout(() => setMoving(false), REST_MS);
    }, []),
  });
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
