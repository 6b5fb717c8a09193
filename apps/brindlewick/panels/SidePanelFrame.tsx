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

/** A folded panel: a narrow rail whose one button opens the panel and shows its label. */
export function SideRail({
  title,
  label = title,
  side,
  onOpen,
  onContextMenu,
}: {
  readonly title: string;
  readonly label?: string;
  readonly side: "left" | "right";
  readonly onOpen: () => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
}) {
  return (
    <aside
      className={`side-rail side-rail-${side}`}
      aria-label={title}
      onContextMenu={onContextMenu}
    >
      <button
        type="button"
        aria-label={`Open ${title}`}
        title={`Open ${title}`}
        onClick={() => onOpen()}
      >
        <span className="side-rail-label">{label}</span>
      </button>
    </aside>
  );
}

/** The header of an open panel: its title and the button that folds it toward its side. */
export function PanelTitle({
  title,
  side,
  onCollapse,
}: {
  readonly title: string;
  readonly side: "left" | "right";
  readonly onCollapse: () => void;
}) {
  const Chevron = side === "left" ? ChevronLeft : ChevronRight;
  return (
    <header className="panel-title">
      <h2>{title}</h2>
      <button
        type="button"
        className="panel-collapse-button"
        aria-label={`Collapse ${title}`}
        title={`Collapse ${title}`}
        onClick={() => onCollapse()}
      >
        <Chevron size={14} aria-hidden="true" />
      </button>
    </header>
  );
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
  if (collapsed)
    return (
      <SideRail
        title={title}
        side={side}
        onOpen={() => onCollapsedChange(false)}
        onContextMenu={onContextMenu}
      />
    );
  return (
    <aside
      className={`side-panel workspace-side-panel side-panel-${side}`}
      aria-label={title}
      onContextMenu={onContextMenu}
    >
      <PanelTitle
        title={title}
        side={side}
        onCollapse={() => onCollapsedChange(true)}
      />
      <div className="panel-scroll">{children}</div>
    </aside>
  );
}
