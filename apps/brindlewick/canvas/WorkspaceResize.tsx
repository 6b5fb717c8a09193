/** The eight resize handles of a nested scope's working area. */
import { useReactFlow } from "@xyflow/react";
import { useRef, type PointerEvent } from "react";
import { CONTROL, type Bounds, type WorkspaceEditor } from "./nodeEditors";
import {
  RESIZE_DIRECTIONS,
  resizeBounds,
  type ResizeDirection,
} from "./workspaceResize";

export function WorkspaceResize({ editor }: { editor: WorkspaceEditor }) {
  const flow = useReactFlow();
  const drag = useRef<{
    direction: ResizeDirection;
    x: number;
    y: number;
    last: Bounds;
  }>(undefined);
  const begin = (direction: ResizeDirection, event: PointerEvent) => {
    event.stopPropagation();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drag.current = {
      direction,
      x: event.clientX,
      y: event.clientY,
      last: editor.bounds,
    };
  };
  const move = (event: PointerEvent) => {
    const current = drag.current;
    if (!current) return;
    // Pointer travel is in screen pixels; the rectangle is in flow units.
    const zoom = flow.getZoom() || 1;
    current.last = resizeBounds(
      editor.bounds,
      current.direction,
      (event.clientX - current.x) / zoom,
      (event.clientY - current.y) / zoom,
      editor.minBounds,
    );
    editor.onPreview(current.last);
  };
  const end = () => {
    const current = drag.current;
    if (!current) return;
    drag.current = undefined;
    editor.onCommit(current.last);
  };
  return (
    <>
      {RESIZE_DIRECTIONS.map((direction) => (
        <span
          key={direction}
          role="separator"
          className={`workspace-resize-handle ${direction} ${CONTROL}`}
          aria-label={`Resize working area ${direction}`}
          onPointerDown={(event) => begin(direction, event)}
          onPointerMove={move}
          onPointerUp={end}
          onPointerCancel={end}
        />
      ))}
    </>
  );
}
