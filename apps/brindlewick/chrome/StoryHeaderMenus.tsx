// The header's three popovers. The header holds which one is open, so that at most one is; presses
// inside a popover or on its button never reach the document, where a press closes them.
import {
  Eye,
  EyeOff,
  Github,
  History,
  MessageSquareText,
  PanelsTopLeft,
  Redo2,
  Undo2,
} from "lucide-react";
import type { MouseEvent, ReactNode } from "react";
import {
  storyPanelIds,
  type PanelFlags,
  type StoryPanelId,
} from "../settings/storySession";
import { SuiteMark } from "../../suite/web/ui/SuiteMark";

export const storyPanelLabels: Readonly<Record<StoryPanelId, string>> = {
  assets: "Assets",
  logic: "Logic",
  player: "Player",
  outline: "Stories",
  export: "Export & Import",
  connect: "Connect",
};

interface PopoverState {
  open: boolean;
  onToggle(): void;
  onClose(): void;
}

function Popover({
  className,
  trigger,
  open,
  onToggle,
  menuLabel,
  children,
}: {
  className: string;
  trigger: { label: string; title: string; icon: ReactNode };
  open: boolean;
  onToggle(): void;
  menuLabel: string;
  children: ReactNode;
}) {
  return (
    <span
      className={`topbar-menu-anchor ${className}`}
      onMouseDown={(event: MouseEvent) => event.stopPropagation()}
    >
      <button
        type="button"
        className="topbar-menu-trigger"
        aria-label={trigger.label}
        title={trigger.title}
        aria-expanded={open}
        onClick={onToggle}
      >
        {trigger.icon}
      </button>
      {open && (
        <div className="topbar-menu-popover" role="menu" aria-label={menuLabel}>
          {children}
        </div>
      )}
    </span>
  );
}

/** The application's own menu when it runs outside the suite; entries without an address are left out. */
export function StoryCornerMenu({
  open,
  onToggle,
  onClose,
  onOpenSourcePage,
  onFeedback,
  markTone,
}: PopoverState & {
  onOpenSourcePage?(): void;
  onFeedback?(): void;
  /** The suite mark's variant that reads on the current background. */
  markTone: "dark" | "light";
}) {
  if (!onOpenSourcePage && !onFeedback) return null;
  const choose = (action: () => void) => () => {
    onClose();
    action();
  };
  return (
    <Popover
      className="brindlewick-corner"
      trigger={{
        label: "Open Orvanel menu",
        title: "Orvanel menu",
        icon: <SuiteMark size={18} tone={markTone} />,
      }}
      open={open}
      onToggle={onToggle}
      menuLabel="Orvanel menu"
    >
      {onOpenSourcePage && (
        <button
          type="button"
          role="menuitem"
          onClick={choose(onOpenSourcePage)}
        >
          <Github size={14} aria-hidden="true" /> Github
        </button>
      )}
      {onFeedback && (
        <button type="button" role="menuitem" onClick={choose(onFeedback)}>
          <MessageSquareText size={14} aria-hidden="true" /> Enviar feedback
        </button>
      )}
    </Popover>
  );
}

export function StoryHistoryMenu({
  open,
  onToggle,
  onClose,
  canUndo,
  canRedo,
  onUndo,
  onRedo,
  recentActions,
}: PopoverState & {
  canUndo: boolean;
  canRedo: boolean;
  onUndo(): void;
  onRedo(): void;
  recentActions: readonly string[];
}) {
  const choose = (action: () => void) => () => {
    onClose();
    action();
  };
  return (
    <Popover
      className="history-menu"
      trigger={{
        label: "History",
        title: "History",
        icon: <History size={16} aria-hidden="true" />,
      }}
      open={open}
      onToggle={onToggle}
      menuLabel="History"
    >
      <p className="topbar-history-label">History</p>
      <button
        type="button"
        role="menuitem"
        disabled={!canUndo}
        onClick={choose(onUndo)}
      >
        <Undo2 size={14} aria-hidden="true" /> Undo
      </button>
      <button
        type="button"
        role="menuitem"
        disabled={!canRedo}
        onClick={choose(onRedo)}
      >
        <Redo2 size={14} aria-hidden="true" /> Redo
      </button>
      <p className="topbar-history-label">Recent actions</p>
      {recentActions.length > 0 ? (
        <ol className="recent-actions">
          {recentActions.map((action, index) => (
            <li key={index}>{action}</li>
          ))}
        </ol>
      ) : (
        <p className="topbar-history-empty">No actions yet.</p>
      )}
    </Popover>
  );
}

/** A panel missing from the map counts as visible. */
export function StoryPanelsMenu({
  open,
  onToggle,
  panelVisibility,
  onTogglePanelVisibility,
}: Omit<PopoverState, "onClose"> & {
  panelVisibility: PanelFlags;
  onTogglePanelVisibility(panel: StoryPanelId): void;
}) {
  return (
    <Popover
      className="view-menu"
      trigger={{
        label: "View",
        title: "View panels",
        icon: <PanelsTopLeft size={16} aria-hidden="true" />,
      }}
      open={open}
      onToggle={onToggle}
      menuLabel="Panels"
    >
      <p className="topbar-history-label">Panels</p>
      {storyPanelIds.map((panel) => {
        const visible = panelVisibility[panel] !== false;
        return (
          <button
            key={panel}
            type="button"
            role="menuitemcheckbox"
            aria-checked={visible}
            onClick={() => onTogglePanelVisibility(panel)}
          >
            <span
              className={visible ? "panel-eye visible" : "panel-eye hidden"}
              aria-hidden="true"
            >
              {visible ? <Eye size={14} /> : <EyeOff size={14} />}
            </span>
            {storyPanelLabels[panel]}
          </button>
        );
      })}
    </Popover>
  );
}
