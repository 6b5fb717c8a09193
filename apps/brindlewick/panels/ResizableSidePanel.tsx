import {
  useRef,
  type MouseEvent,
  type PointerEvent,
  type ReactNode,
} from "react";
import { PanelTitle, SideRail } from "./SidePanelFrame";

/** The width a drag starts from when the panel cannot be measured. */
export const DEFAULT_SIDE_PANEL_WIDTH = 282;

export interface ResizableSidePanelProps {
  readonly title: string;
  readonly open: boolean;
  readonly railLabel: string;
  readonly onToggle: () => void;
  readonly resizable?: boolean;
  readonly onResize?: (width: number) => void;
  readonly onResetWidth?: () => void;
  readonly onResizeStateChange?: (active: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
  readonly dataOnboardingTarget?: string;
  readonly children: ReactNode;
}

/** A left side panel whose right edge can be dragged to widen or narrow it; a double click there asks for the default width. */
export function ResizableSidePanel(props: ResizableSidePanelProps) {
  const panel = useRef<HTMLElement>(null);
  const drag = useRef<{ pointer: number; startX: number; width: number }>(
    undefined,
  );
  if (!props.open)
    return (
      <SideRail
        title={props.title}
        label={props.railLabel}
        side="left"
        onOpen={props.onToggle}
        onContextMenu={props.onContextMenu}
      />
    );

  const startDrag = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const measured = panel.current?.getBoundingClientRect().width;
    drag.current = {
      pointer: event.pointerId,
      startX: event.clientX,
      width: measured ? measured : DEFAULT_SIDE_PANEL_WIDTH,
    };
    // Captured so the drag goes on when the pointer runs ahead of the handle.
    event.currentTarget.setPointerCapture?.(event.pointerId);
    props.onResizeStateChange?.(true);
  };
  const moveDrag = (event: PointerEvent<HTMLDivElement>) => {
    const active = drag.current;
    if (!active || active.pointer !== event.pointerId) return;
    props.onResize?.(active.width + event.clientX - active.startX);
  };
  const endDrag = (event: PointerEvent<HTMLDivElement>) => {
    if (drag.current?.pointer !== event.pointerId) return;
    drag.current = undefined;
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    props.onResizeStateChange?.(false);
  };

  return (
    <aside
      ref={panel}
      className="side-panel workspace-side-panel side-panel-left"
      aria-label={props.title}
      data-onboarding-target={props.dataOnboardingTarget}
      onContextMenu={props.onContextMenu}
    >
      <PanelTitle title={props.title} side="left" onCollapse={props.onToggle} />
      <div className="panel-scroll">{props.children}</div>
      {props.resizable && (
        <div
          className="resize-handle"
          role="separator"
          aria-orientation="vertical"
          aria-label={`Resize ${props.title}`}
          title={`Resize ${props.title}`}
          onPointerDown={startDrag}
          onPointerMove={moveDrag}
          onPointerUp={endDrag}
          onPointerCancel={endDrag}
          onDoubleClick={() => props.onResetWidth?.()}
        />
      )}
    </aside>
  );
}
