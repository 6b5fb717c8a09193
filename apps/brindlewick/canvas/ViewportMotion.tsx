/** Whether the canvas view is moving: from the start of a pan or zoom, by hand, through the minimap or by a
 *  fit or locate (all go through the same pan and zoom handler), until the view has been still a while.
 *  While it moves, the flow's root element carries `data-viewport-motion`: "moving", or "far" when the
 *  view is also zoomed out past reading, so the stylesheet can draw the nodes more cheaply for the
 *  gesture's frames and the canvas at rest is drawn exactly as always. */
import { useOnViewportChange, useStore, type Viewport } from "@xyflow/react";
import {
  createContext,
  useCallback,
  useEffect,
  useRef,
  useState,
  type ReactNode,
} from "react";

/** How long the view must stay still before the canvas is drawn at rest again. */
export const REST_MS = 400;

/** The zoom below which a node's text is too small to read, so a moving view draws titles only. */
export const READABLE_ZOOM = 0.5;

export type ViewportMotionState = "moving" | "far";

export const motionState = (zoom: number): ViewportMotionState =>
  zoom < READABLE_ZOOM ? "far" : "moving";

/** The motion as the nodes see it when they mount, without rendering them again when it changes. */
export interface MotionWatch {
  readonly state: () => ViewportMotionState | undefined;
  /** Calls `listener` once the view is at rest; answers the call that stops listening. */
  readonly onRest: (listener: () => void) => () => void;
  /** Nodes drawn in a cheaper form while moving, whose handles React Flow may have read from it. */
  readonly sketched: Set<string>;
}

export interface MotionSource extends MotionWatch {
  readonly set: (state: ViewportMotionState | undefined) => void;
}

export function createMotionSource(): MotionSource {
  let current: ViewportMotionState | undefined;
  const listeners = new Set<() => void>();
  return {
    state: () => current,
    onRest: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    sketched: new Set(),
    set: (state) => {
      current = state;
      if (state !== undefined) return;
      for (const listener of [...listeners]) listener();
      listeners.clear();
    },
  };
}

export const MotionWatchContext = createContext<MotionWatch | undefined>(
  undefined,
);

export function ViewportMotion({
  children,
  source,
}: {
  children: (moving: boolean) => ReactNode;
  /** Told of every change of the motion state, for the nodes. */
  source?: MotionSource;
}) {
  const root = useStore((state) => state.domNode);
  const [moving, setMoving] = useState(false);
  // A wheel gesture ends whenever its events pause briefly (and a slow frame is such a pause): the
  // view is at rest only once it has been still a while, not between two steps of one zoom.
  const rest = useRef<number | undefined>(undefined);
  // Set by the handlers, outside React's rendering: a class or style React owns would be overwritten.
  const mark = useCallback(
    (state: ViewportMotionState | undefined) => {
      source?.set(state);
      if (!root) return;
      if (state === undefined) delete root.dataset.viewportMotion;
      else if (root.dataset.viewportMotion !== state)
        root.dataset.viewportMotion = state;
    },
    [root, source],
  );
  useEffect(
    () => () => {
      window.clearTimeout(rest.current);
      mark(undefined);
    },
    [mark],
  );
  useOnViewportChange({
    onStart: useCallback(
      (viewport: Viewport) => {
        window.clearTimeout(rest.current);
        mark(motionState(viewport.zoom));
        setMoving(true);
      },
      [mark],
    ),
    onChange: useCallback(
      (viewport: Viewport) => mark(motionState(viewport.zoom)),
      [mark],
    ),
    onEnd: useCallback(
      (viewport: Viewport) => {
        window.clearTimeout(rest.current);
        mark(motionState(viewport.zoom));
        rest.current = window.setTimeout(() => {
          mark(undefined);
          setMoving(false);
        }, REST_MS);
      },
      [mark],
    ),
  });
  return <>{children(moving)}</>;
}
