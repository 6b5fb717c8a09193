import { ChevronLeft, ChevronRight } from "lucide-react";
import type { MouseEvent, ReactNode } from "react";

export interface SidePanelFrameProps {
  readonly title: string;
  readonly side: "left" | "right";
  readonly collapsed: boolean;
  readonly onCollapsedChange: (collapsed: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
  readonly children: ReactNode;
}

/** The frame of every side panel of the story editor: a narrow rail when collapsed, a titled scrolling panel when open. */
export function SidePanelFrame({
  title,
  side,
  collapsed,
  onCollapsedChange,
  onContextMenu,
  children,
}: SidePanelFrameProps) {
  if (collapsed) {
    return (
      <aside
        className={`side-rail side-rail-${side}`}
        onContextMenu={onContextMenu}
      >
        <button
          type="button"
          aria-label={`Open ${title}`}
          title={`Open ${title}`}
          onClick={() => onCollapsedChange(false)}
        >
          <span className="side-rail-title">{title}</span>
        </button>
      </aside>
    );
  }
  // The chevron points toward the side the panel folds into.
  const Chevron = side === "left" ? ChevronLeft : ChevronRight;
  return (
    <aside
      className={`side-panel workspace-side-panel side-panel-${side}`}
      onContextMenu={onContextMenu}
    >
      <header className="side-panel-header">
        <h2 className="side-panel-title">{title}</h2>
        <button
          type="button"
          aria-label={`Collapse ${title}`}
          title={`Collapse ${title}`}
          onClick={() => onCollapsedChange(true)}
        >
          <Chevron size={14} aria-hidden="true" />
        </button>
      </header>
      <div className="panel-scroll">{children}</div>
    </aside>
  );
}
