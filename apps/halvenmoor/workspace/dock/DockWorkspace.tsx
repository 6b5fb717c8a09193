// Draws the dock tree: groups with their tab bars, splitters between split children, and the drop
// zones while a tab is dragged. It holds no layout rules: every change is reported as a callback.
import { ChevronDown, ChevronRight, Folder, Plus, X } from "lucide-react";
import {
  useRef,
  type CSSProperties,
  type KeyboardEvent,
  type PointerEvent,
  type ReactNode,
} from "react";
import {
  clampRatio,
  DOCUMENTS_GROUP,
  isDocumentTab,
  type DockGroup,
  type DockLayout,
  type DockMove,
  type DockNode,
  type DockSplit,
  type DockTab,
} from "../model/dockLayout";
import { keepShownPane } from "../model/keptPanes";
import type { DocumentTabGroup } from "../model/tabGroups";
import { KeptPane } from "./KeptPane";
import { useDockDrag, type ActiveDrag } from "./useDockDrag";

export interface DockDocumentInfo {
  readonly dirty: boolean;
  readonly folderNote?: boolean;
}

export interface DockWorkspaceProps {
  layout: DockLayout;
  documents: ReadonlyMap<string, DockDocumentInfo>;
  tabGroups: readonly DocumentTabGroup[];
  onSelectTab(groupId: string, tab: DockTab): void;
  onCloseTab(tab: DockTab): void;
  onMoveTab(move: DockMove): void;
  onResize(splitId: string, ratio: number): void;
  onToggleTabGroup(groupId: string): void;
  /** A right-click on a document tab group's label. */
  onTabGroupMenu?(groupId: string, x: number, y: number): void;
  onOpenNote(): void;
  onTabMenu(tab: DockTab, x: number, y: number): void;
  renderTab(tab: DockTab): ReactNode;
  renderEmptyDocuments(): ReactNode;
}

const zoneLabels = {
  top: "Split top",
  right: "Split right",
  bottom: "Split bottom",
  left: "Split left",
  center: "Dock as tab",
} as const;

export function DockWorkspace(props: DockWorkspaceProps) {
  const container = useRef<HTMLDivElement>(null);
  const { drag, startDrag } = useDockDrag(
    props.layout,
    container,
    props.onMoveTab,
  );
  return (
    <div
      ref={container}
      className={`dock-workspace${drag ? " is-dock-dragging" : ""}`}
    >
      <DockNodeView
        node={props.layout.root}
        props={props}
        drag={drag}
        startDrag={startDrag}
        activeGroupId={props.layout.activeGroupId}
      />
      {drag && (
        <div
          className="dock-drag-ghost"
          style={{ left: drag.x + 12, top: drag.y + 10 }}
          aria-hidden="true"
        >
          {drag.title}
        </div>
      )}
    </div>
  );
}

interface NodeViewProps {
  node: DockNode;
  props: DockWorkspaceProps;
  drag: ActiveDrag | null;
  startDrag: ReturnType<typeof useDockDrag>["startDrag"];
  activeGroupId: string;
}

function DockNodeView(view: NodeViewProps) {
  return view.node.type === "split" ? (
    <SplitView {...view} split={view.node} />
  ) : (
    <GroupView {...view} group={view.node} />
  );
}

function SplitView({ split, ...view }: NodeViewProps & { split: DockSplit }) {
  const box = useRef<HTMLDivElement>(null);
  const horizontal = split.direction === "horizontal";
  const resizeTo = (ratio: number) =>
    view.props.onResize(split.id, clampRatio(ratio));
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const element = event.currentTarget;
    element.setPointerCapture(event.pointerId);
    const move = (moveEvent: globalThis.PointerEvent) => {
      const rect = box.current?.getBoundingClientRect();
      if (!rect) return;
      resizeTo(
        horizontal
          ? (moveEvent.clientX - rect.left) / rect.width
          : (moveEvent.clientY - rect.top) / rect.height,
      );
    };
    const end = () => {
      element.removeEventListener("pointermove", move);
      element.removeEventListener("pointerup", end);
      element.removeEventListener("pointercancel", end);
    };
    element.addEventListener("pointermove", move);
    element.addEventListener("pointerup", end);
    element.addEventListener("pointercancel", end);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.shiftKey ? 0.08 : 0.03;
    const back = horizontal ? "ArrowLeft" : "ArrowUp";
    const forward = horizontal ? "ArrowRight" : "ArrowDown";
    if (event.key === back) resizeTo(split.ratio - step);
    else if (event.key === forward) resizeTo(split.ratio + step);
    else return;
    event.preventDefault();
  };
  return (
    <div
      ref={box}
      className={`dock-split dock-split-${split.direction}`}
      data-dock-split-id={split.id}
      style={{ "--dock-first-size": `${split.ratio * 100}%` } as CSSProperties}
    >
      <div className="dock-split-first">
        <DockNodeView {...view} node={split.first} />
      </div>
      <div
        className="dock-splitter"
        role="separator"
        aria-orientation={horizontal ? "vertical" : "horizontal"}
        aria-valuenow={Math.round(split.ratio * 100)}
        title="Drag to resize"
        tabIndex={0}
        onPointerDown={onPointerDown}
        onDoubleClick={() => resizeTo(0.5)}
        onKeyDown={onKeyDown}
      />
      <div className="dock-split-second">
        <DockNodeView {...view} node={split.second} />
      </div>
    </div>
  );
}

function GroupView({
  group,
  props,
  drag,
  startDrag,
  activeGroupId,
}: NodeViewProps & { group: DockGroup }) {
  const active = group.tabs.find((tab) => tab.id === group.activeTabId) ?? null;
  const documents = group.tabs.filter(isDocumentTab);
  const panels = group.tabs.filter((tab) => !isDocumentTab(tab));
  const isTarget = drag?.target?.groupId === group.id;
  // Recently shown documents stay mounted, hidden, so switching back to one is cheap. They are drawn
  // in tab order, which a switch does not change: no pane moves, so none is laid out anew.
  const kept = useRef<readonly string[]>([]);
  kept.current = keepShownPane(
    kept.current,
    active && isDocumentTab(active) ? active.id : null,
    documents.map((tab) => tab.id),
  );
  const keptTabs = documents.filter((tab) => kept.current.includes(tab.id));
  const renderTab = (tab: DockTab) => (
    <TabView
      key={tab.id}
      tab={tab}
      group={group}
      props={props}
      selected={tab.id === group.activeTabId}
      startDrag={startDrag}
    />
  );

  // Tab groups of documents are drawn once, where their first member would be.
  const documentItems: ReactNode[] = [];
  const drawnGroups = new Set<string>();
  for (const tab of documents) {
    const tabGroup = props.tabGroups.find((candidate) =>
      candidate.tabPaths.includes(tab.path as string),
    );
    if (!tabGroup) {
      documentItems.push(renderTab(tab));
      continue;
    }
    if (drawnGroups.has(tabGroup.id)) continue;
    drawnGroups.add(tabGroup.id);
    const members = tabGroup.tabPaths.flatMap((path) =>
      documents.filter((candidate) => candidate.path === path),
    );
    const dirty = members.some(
      (member) => props.documents.get(member.path as string)?.dirty,
    );
    documentItems.push(
      <span
        key={tabGroup.id}
        role="presentation"
        className="dock-tab-group dock-document-tab-group"
        style={
          { "--document-tab-group-color": tabGroup.color } as CSSProperties
        }
      >
        {/* A tab list holds only tabs: the group's label is a tab that shows or hides its members. */}
        <button
          type="button"
          role="tab"
          aria-selected={false}
          aria-expanded={!tabGroup.collapsed}
          className="dock-tab-group-label dock-document-tab-group-label"
          onClick={() => props.onToggleTabGroup(tabGroup.id)}
          onContextMenu={(event) => {
            event.preventDefault();
            event.stopPropagation();
            props.onTabGroupMenu?.(tabGroup.id, event.clientX, event.clientY);
          }}
        >
          {tabGroup.collapsed ? (
            <ChevronRight size={12} aria-hidden="true" />
          ) : (
            <ChevronDown size={12} aria-hidden="true" />
          )}
          {tabGroup.name}{" "}
          <span className="dock-tab-group-count">{members.length}</span>
          {dirty && " *"}
        </button>
        {!tabGroup.collapsed && members.map(renderTab)}
      </span>,
    );
  }

  return (
    <section
      className={`dock-group${group.id === activeGroupId ? " active" : ""}${isTarget ? " is-drop-target is-drag-over" : ""}`}
      data-dock-group-id={group.id}
      aria-label={
        group.id === DOCUMENTS_GROUP
          ? "Documents"
          : `${active?.title ?? "Panel"} group`
      }
    >
      <div
        className={`dock-tabbar dock-tab-bar dock-tab-strip ${group.id === DOCUMENTS_GROUP ? "dock-document-tabs" : "dock-panel-tabs dock-panel-tab-bar"}`}
        onPointerDown={(event) => {
          const target = event.target as Element;
          const onEmptyBar =
            target === event.currentTarget ||
            target.classList.contains("dock-tablist");
          if (onEmptyBar && active)
            startDrag(event, active.id, group.id, active.title);
        }}
      >
        {/* The tab list holds only tabs; the "+" button follows it in the bar. */}
        <div className="dock-tablist" role="tablist">
          {documentItems}
          {panels.map(renderTab)}
        </div>
        {group.id === DOCUMENTS_GROUP && (
          <button
            type="button"
            className="dock-tab-add"
            title="Open note"
            onClick={props.onOpenNote}
          >
            <Plus size={14} aria-hidden="true" />
          </button>
        )}
      </div>
      <div className="dock-group-content">
        {keptTabs.map((tab) => (
          <KeptPane key={tab.id} hidden={tab.id !== active?.id}>
            {props.renderTab(tab)}
          </KeptPane>
        ))}
        {active ? (
          !isDocumentTab(active) && props.renderTab(active)
        ) : group.id === DOCUMENTS_GROUP ? (
          props.renderEmptyDocuments()
        ) : (
          <p className="dock-empty dock-empty-group">No panel selected</p>
        )}
      </div>
      {isTarget && drag?.target && (
        <div className="dock-drop-zones dock-drop-overlay" aria-hidden="true">
          {(Object.keys(zoneLabels) as (keyof typeof zoneLabels)[]).map(
            (zone) => (
              <div
                key={zone}
                className={`dock-drop-zone dock-drop-${zone}${drag.target?.position === zone ? " chosen is-target" : ""}`}
              >
                <span>{zoneLabels[zone]}</span>
              </div>
            ),
          )}
        </div>
      )}
    </section>
  );
}

interface TabViewProps {
  tab: DockTab;
  group: DockGroup;
  props: DockWorkspaceProps;
  selected: boolean;
  startDrag: ReturnType<typeof useDockDrag>["startDrag"];
}

function TabView({ tab, group, props, selected, startDrag }: TabViewProps) {
  const info = tab.path ? props.documents.get(tab.path) : undefined;
  // The close button sits beside the tab, not inside it: a tab holds no other control.
  return (
    <div
      role="presentation"
      className={`dock-tab${selected ? " active" : ""}${isDocumentTab(tab) ? " document dock-tab-document" : " panel dock-tab-panel"}${info?.folderNote ? " dock-tab-folder-note" : ""}`}
      data-dock-tab-id={tab.id}
      title={tab.path ?? tab.title}
      onPointerDown={(event) => startDrag(event, tab.id, group.id, tab.title)}
      onClick={() => props.onSelectTab(group.id, tab)}
      onContextMenu={(event) => {
        if (!isDocumentTab(tab)) return;
        event.preventDefault();
        props.onTabMenu(tab, event.clientX, event.clientY);
      }}
    >
      <span
        role="tab"
        tabIndex={0}
        aria-selected={selected}
        className="dock-tab-label"
        onKeyDown={(event) => {
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            props.onSelectTab(group.id, tab);
          }
        }}
      >
        {info?.folderNote && (
          <Folder
            size={12}
            className="dock-tab-kind-icon"
            aria-label="Folder note"
          />
        )}
        <span className="dock-tab-title">{tab.title}</span>
        {info?.dirty && (
          <span
            className="dock-tab-dirty"
            aria-label="Unsaved changes"
            title="Unsaved changes"
          >
            *
          </span>
        )}
      </span>
      {/* For the pointer only: a tab list holds nothing but tabs, and the keyboard closes with Ctrl+W. */}
      <button
        type="button"
        className="dock-tab-close"
        title="Close tab"
        tabIndex={-1}
        aria-hidden="true"
        onClick={(event) => {
          event.stopPropagation();
          props.onCloseTab(tab);
        }}
      >
        <X size={12} aria-hidden="true" />
      </button>
    </div>
  );
}
