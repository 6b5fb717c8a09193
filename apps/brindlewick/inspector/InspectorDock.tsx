import "./inspectorDock.css";
import {
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
} from "react";
import {
  Bug,
  ChevronDown,
  ChevronUp,
  Crosshair,
  FileText,
  GitBranch,
  Layers,
  Maximize2,
  Minimize2,
  X,
} from "lucide-react";
import {
  availableCardHeight,
  canExpandCard,
  DEFAULT_CARD_HEIGHT,
  eventCardHeader,
  type EventDockState,
  type InspectorTab,
  type InspectorTabGroup,
} from "../model/inspectorDock";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";

export interface InspectorDockProps {
  readonly project: StoryProject;
  readonly selection: StorySelection | undefined;
  readonly eventInspector: EventDockState;
  /** The selected event when the selection belongs to one; offered by the collapsed launcher. */
  readonly selectedEventId?: string;
  readonly tabGroups: readonly InspectorTabGroup[];
  readonly inspectorTabs: readonly InspectorTab[];
  readonly expandedInspectorTabId?: string;
  readonly inspectorMaximized: boolean;
  readonly onOpenEvent: (eventId: string) => void;
  readonly onCollapseEvent: (eventId: string) => void;
  readonly onCloseEvent: (eventId: string) => void;
  readonly onCloseAllEvents: () => void;
  readonly onCloseEventsAbove: (eventId: string) => void;
  readonly onCloseEventsBelow: (eventId: string) => void;
  readonly onCloseOtherEvents: (eventId: string) => void;
  readonly onSaveGroup: () => void;
  readonly onLoadGroup: (groupId: string) => void;
  readonly onDeleteGroup: (groupId: string) => void;
  readonly onLocate: (selection: StorySelection) => void;
  readonly onOpenInspectorTab: (tabId: string) => void;
  readonly onCloseInspectorTab: (tabId: string) => void;
  readonly onCloseAllInspectorTabs: () => void;
  readonly onCloseInspectorTabsAbove: (tabId: string) => void;
  readonly onCloseInspectorTabsBelow: (tabId: string) => void;
  readonly onCloseOtherInspectorTabs: (tabId: string) => void;
  readonly onDisableInspectorDebug: () => void;
  readonly onToggleInspectorMaximized: () => void;
  /** The form for a card's selection; the dock passes each tab card its own selection. */
  readonly renderForm: (selection: StorySelection) => ReactNode;
  /** The debug view of the debug tab. */
  readonly renderDebug?: (selection: StorySelection) => ReactNode;
}

interface MenuState {
  readonly x: number;
  readonly y: number;
  readonly items: readonly (readonly [string, () => void])[];
}

function ContextMenu({
  menu,
  onClose,
}: {
  menu: MenuState;
  onClose: () => void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onPointer = (event: PointerEvent) => {
      if (!ref.current?.contains(event.target as Node)) onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("pointerdown", onPointer);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("pointerdown", onPointer);
      document.removeEventListener("keydown", onKey);
    };
  }, [onClose]);
  const left = Math.max(0, Math.min(menu.x, window.innerWidth - 200));
  const top = Math.max(0, Math.min(menu.y, window.innerHeight - 160));
  return (
    <div
      ref={ref}
      className="canvas-menu tab-context-menu"
      role="menu"
      style={{ position: "fixed", left, top }}
    >
      {menu.items.map(([label, action]) => (
        <button
          key={label}
          type="button"
          role="menuitem"
          onClick={() => {
            onClose();
            action();
          }}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

function GroupMenu({
  groups,
  inStack,
  canSave,
  onSave,
  onLoad,
  onDelete,
}: {
  groups: readonly InspectorTabGroup[];
  inStack: boolean;
  canSave: boolean;
  onSave: () => void;
  onLoad: (id: string) => void;
  onDelete: (id: string) => void;
}) {
  const [open, setOpen] = useState(false);
  const [chosen, setChosen] = useState<string>("");
  const current = groups.some((group) => group.id === chosen)
    ? chosen
    : (groups[0]?.id ?? "");
  return (
    <div className="inspector-group-menu">
      <button
        type="button"
        aria-label="Inspector tab groups"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <Layers size={14} />
      </button>
      {open ? (
        <div
          className="inspector-group-popover"
          role="dialog"
          aria-label="Tab groups"
        >
          <strong>{`Tab groups (${groups.length})`}</strong>
          {inStack ? (
            <button type="button" disabled={!canSave} onClick={() => onSave()}>
              Save current group
            </button>
          ) : null}
          <select
            aria-label="Saved inspector tab groups"
            value={current}
            onChange={(event) => setChosen(event.target.value)}
          >
            {groups.length === 0 ? (
              <option value="">No saved groups</option>
            ) : null}
            {groups.map((group) => (
              <option key={group.id} value={group.id}>
                {group.name}
              </option>
            ))}
          </select>
          <button
            type="button"
            disabled={!current}
            onClick={() => onLoad(current)}
          >
            Load
          </button>
          {inStack ? (
            <button
              type="button"
              disabled={!current}
              onClick={() => onDelete(current)}
            >
              Delete
            </button>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

const cardStyle = (index: number, height: number) =>
  ({
    "--stack-index": index,
    "--inspector-card-height": `${height}px`,
  }) as CSSProperties;

/** Event cards and inspector tab cards stacked beside the canvas; one card is expanded at a time. */
export function InspectorDock(props: InspectorDockProps) {
  const {
    project,
    eventInspector,
    inspectorTabs,
    expandedInspectorTabId,
    inspectorMaximized: maximized,
  } = props;
  const [menu, setMenu] = useState<MenuState | undefined>(undefined);
  const [heights, setHeights] = useState<Readonly<Record<string, number>>>({});
  const [dockHeight, setDockHeight] = useState<number | undefined>(undefined);
  const dock = useRef<HTMLElement>(null);
  useEffect(() => {
    const element = dock.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() =>
      setDockHeight(element.clientHeight || undefined),
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const events = eventInspector.open ? eventInspector.openEventIds : [];
  const cardCount = events.length + inspectorTabs.length;
  const hasTabs = inspectorTabs.length > 0;
  const available = availableCardHeight(
    maximized,
    dockHeight,
    cardCount,
    hasTabs,
  );
  const expandable = canExpandCard(maximized, available);
  const heightOf = (id: string) =>
    Math.min(heights[id] ?? DEFAULT_CARD_HEIGHT, available);
  const openMenu = (event: ReactMouseEvent, items: MenuState["items"]) => {
    event.preventDefault();
    setMenu({ x: event.clientX, y: event.clientY, items });
  };

  const startResize = (id: string, event: React.PointerEvent) => {
    if (maximized) return;
    const startY = event.clientY;
    const startHeight = heightOf(id);
    const onMove = (move: PointerEvent) => {
      const wanted = startHeight + (startY - move.clientY);
      const limit = Math.min(available, window.innerHeight - 70);
      setHeights((current) => ({
        ...current,
        [id]: Math.max(Math.min(240, available), Math.min(limit, wanted)),
      }));
    };
    const onUp = () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onUp);
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
  };

  const toolRow = (inStack: boolean) => (
    <div className="inspector-dock-tools">
      <GroupMenu
        groups={props.tabGroups}
        inStack={inStack}
        canSave={cardCount > 0}
        onSave={props.onSaveGroup}
        onLoad={props.onLoadGroup}
        onDelete={props.onDeleteGroup}
      />
      <button
        type="button"
        aria-label={maximized ? "Restore inspector" : "Expand inspector"}
        title={maximized ? "Restore inspector" : "Expand inspector"}
        onClick={() => props.onToggleInspectorMaximized()}
      >
        {maximized ? <Minimize2 size={14} /> : <Maximize2 size={14} />}
      </button>
    </div>
  );

  const tabCards = inspectorTabs.map((tab, index) => {
    const expanded = tab.id === expandedInspectorTabId;
    const debug = tab.mode === "debug";
    const height = heightOf(tab.id);
    return (
      <div
        key={tab.id}
        role="listitem"
        className={`event-editor-panel event-inspector-card ${expanded ? "expanded" : "minimized"}`}
        data-inspector-kind={tab.selection.type}
        data-active={expanded ? "true" : undefined}
        style={cardStyle(index, height)}
      >
        {expanded && !maximized ? (
          <div
            className="inspector-resize"
            title="Drag top border to resize"
            onPointerDown={(event) => startResize(tab.id, event)}
          />
        ) : null}
        <header className="event-inspector-card-header">
          <button
            type="button"
            className="event-inspector-card-title"
            title={tab.title.startsWith("Route Gate") ? undefined : tab.title}
            onClick={() => {
              if (expanded || expandable) props.onOpenInspectorTab(tab.id);
            }}
          >
            {debug ? (
              <Bug size={14} />
            ) : tab.selection.type === "edge" ? (
              <GitBranch size={14} />
            ) : (
              <FileText size={14} />
            )}
            <span>{tab.title}</span>
          </button>
          <button
            type="button"
            aria-label="Locate on canvas"
            title="Locate on canvas"
            onClick={() => props.onLocate(tab.selection)}
          >
            <Crosshair size={14} />
          </button>
          <button
            type="button"
            aria-label={expanded ? "Minimize inspector" : "Expand inspector"}
            onClick={() => {
              if (expanded || expandable) props.onOpenInspectorTab(tab.id);
            }}
          >
            {expanded ? <ChevronDown size={14} /> : <ChevronUp size={14} />}
          </button>
          <button
            type="button"
            aria-label={debug ? "Disable Inspector Debug" : "Close inspector"}
            onClick={() =>
              debug
                ? props.onDisableInspectorDebug()
                : props.onCloseInspectorTab(tab.id)
            }
            onContextMenu={(event) =>
              openMenu(event, [
                [
                  "Close tabs above",
                  () => props.onCloseInspectorTabsAbove(tab.id),
                ],
                [
                  "Close tabs below",
                  () => props.onCloseInspectorTabsBelow(tab.id),
                ],
                [
                  "Close other tabs",
                  () => props.onCloseOtherInspectorTabs(tab.id),
                ],
                ["Close all inspector tabs", props.onCloseAllInspectorTabs],
              ])
            }
          >
            <X size={14} />
          </button>
        </header>
        {expanded ? (
          <div className="event-inspector-card-body">
            {debug
              ? (props.renderDebug?.(tab.selection) ?? <p>Debug</p>)
              : props.renderForm(tab.selection)}
          </div>
        ) : null}
      </div>
    );
  });

  const eventCards = events.map((eventId, index) => {
    const header = eventCardHeader(project, eventId);
    if (!header) return null;
    const expanded = eventInspector.expandedEventId === eventId;
    const selection: StorySelection = { type: "node", id: eventId };
    return (
      <div
        key={eventId}
        role="listitem"
        className={`event-editor-panel event-inspector-card ${expanded ? "expanded" : "minimized"}`}
        data-inspector-kind="event"
        data-active={expanded ? "true" : undefined}
        style={cardStyle(inspectorTabs.length + index, heightOf(eventId))}
      >
        {expanded && !maximized ? (
          <div
            className="inspector-resize"
            title="Drag top border to resize"
            onPointerDown={(event) => startResize(eventId, event)}
          />
        ) : null}
        <header className="event-inspector-card-header">
          {expanded ? (
            <strong className="event-inspector-card-title">
              {header.name}
            </strong>
          ) : (
            <button
              type="button"
              className="event-inspector-card-title"
              aria-label={`Open ${header.name}`}
              onClick={() => expandable && props.onOpenEvent(eventId)}
            >
              <span>{header.name}</span>
              <span className="event-inspector-tag" title="Event type">
                {header.category}
              </span>
              <span className="event-inspector-tag" title="Branch">
                {header.branch}
              </span>
            </button>
          )}
          <button
            type="button"
            aria-label="Locate on canvas"
            onClick={() => props.onLocate(selection)}
          >
            <Crosshair size={14} />
          </button>
          <button
            type="button"
            aria-label={expanded ? "Minimize inspector" : "Expand inspector"}
            onClick={() =>
              expanded
                ? props.onCollapseEvent(eventId)
                : expandable && props.onOpenEvent(eventId)
            }
          >
            {expanded ? <ChevronDown size={14} /> : <ChevronUp size={14} />}
          </button>
          <button
            type="button"
            aria-label="Close inspector"
            onClick={() => props.onCloseEvent(eventId)}
            onContextMenu={(event) =>
              openMenu(event, [
                ["Close tabs above", () => props.onCloseEventsAbove(eventId)],
                ["Close tabs below", () => props.onCloseEventsBelow(eventId)],
                ["Close other tabs", () => props.onCloseOtherEvents(eventId)],
                ["Close all tabs", props.onCloseAllEvents],
              ])
            }
          >
            <X size={14} />
          </button>
        </header>
        {expanded ? (
          <div className="event-inspector-card-body">
            {props.renderForm(selection)}
          </div>
        ) : null}
      </div>
    );
  });

  const menuView = menu ? (
    <ContextMenu menu={menu} onClose={() => setMenu(undefined)} />
  ) : null;
  const maxClass = maximized ? " maximized" : "";

  if (events.length === 0) {
    if (hasTabs) {
      return (
        <aside
          ref={dock}
          aria-label="Inspector dock"
          className={`event-authoring-dock explorer-inspector-dock${maxClass}`}
        >
          {toolRow(false)}
          <div role="list">{tabCards}</div>
          {menuView}
        </aside>
      );
    }
    const launchable = eventInspector.openEventIds[0] ?? props.selectedEventId;
    if (launchable === undefined && props.tabGroups.length === 0) return null;
    return (
      <aside
        ref={dock}
        aria-label="Event authoring dock"
        className="event-authoring-dock collapsed"
      >
        <button
          type="button"
          disabled={launchable === undefined}
          onClick={() => launchable && props.onOpenEvent(launchable)}
        >
          Open inspector
        </button>
        <GroupMenu
          groups={props.tabGroups}
          inStack={false}
          canSave={false}
          onSave={props.onSaveGroup}
          onLoad={props.onLoadGroup}
          onDelete={props.onDeleteGroup}
        />
      </aside>
    );
  }
  return (
    <aside
      ref={dock}
      aria-label="Event inspector stack"
      className={`event-authoring-dock${maxClass}`}
    >
      {toolRow(true)}
      <div role="list">
        {tabCards}
        {eventCards}
      </div>
      {menuView}
    </aside>
  );
}
