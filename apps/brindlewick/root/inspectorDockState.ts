// What the root does with the inspector dock: open cards for a selection, close them as the settings say,
// keep the debug tab and the tab groups, all as pure steps over the dock's part of the workspace session.
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import {
  addInspectorTab,
  closeAllEvents,
  closedEventDock,
  closeEvent,
  closeEventsAbove,
  closeEventsBelow,
  closeInspectorTab,
  closeOtherEvents,
  closeTabsOfNode,
  collapseEvent,
  eventOfSelection,
  inspectorTabFor,
  loadTabGroup,
  openEvent,
  pruneEvents,
  pruneTabGroups,
  saveTabGroup,
  toggleInspectorTab,
  type EventDockState,
  type InspectorTab,
  type InspectorTabGroup,
  type InspectorTabsState,
} from "../model/inspectorDock";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { InspectorSession } from "./workspaceLayout";

export interface InspectorDockModel {
  readonly dock: EventDockState;
  readonly tabs: InspectorTabsState;
  readonly groups: readonly InspectorTabGroup[];
  readonly maximized: boolean;
}

/** A step of the dock and, when the step moves it, the selection that follows. */
export interface DockStep {
  readonly model: InspectorDockModel;
  readonly selection?: StorySelection;
}

export const DEBUG_TAB_ID = "debug:active";

export function dockModelOf(session: InspectorSession): InspectorDockModel {
  const ids = [...(session.eventInspectorOpenEventIds ?? [])];
  const expanded = session.eventInspectorExpandedEventId;
  const dock: EventDockState =
    session.eventInspectorOpen === false || ids.length === 0
      ? ids.length === 0
        ? closedEventDock
        : { open: false, openEventIds: ids }
      : {
          open: true,
          openEventIds: ids,
          ...(expanded !== undefined && ids.includes(expanded)
            ? { expandedEventId: expanded }
            : {}),
        };
  const tabList = session.inspectorTabs ?? [];
  const expandedTab = session.inspectorExpandedTabId;
  return {
    dock,
    tabs: {
      tabs: tabList,
      ...(expandedTab !== undefined &&
      tabList.some((tab) => tab.id === expandedTab)
        ? { expandedTabId: expandedTab }
        : {}),
    },
    groups: session.eventInspectorTabGroups ?? [],
    maximized: session.inspectorMaximized === true,
  };
}

export function sessionOfDock(model: InspectorDockModel): InspectorSession {
  const { dock, tabs } = model;
  return {
    eventInspectorOpen: dock.open,
    eventInspectorOpenEventIds: dock.openEventIds,
    // Named even when nothing is expanded: the session is merged over the previous one, which must
    // lose its expanded card.
    eventInspectorExpandedEventId: dock.expandedEventId,
    eventInspectorTabGroups: model.groups,
    inspectorTabs: tabs.tabs,
    inspectorExpandedTabId: tabs.expandedTabId,
    inspectorMaximized: model.maximized,
  };
}

const withoutExpandedTab = (tabs: InspectorTabsState): InspectorTabsState =>
  tabs.expandedTabId === undefined ? tabs : { tabs: tabs.tabs };
const withoutExpandedEvent = (dock: EventDockState): EventDockState =>
  dock.expandedEventId === undefined
    ? dock
    : { open: dock.open, openEventIds: dock.openEventIds };

/** The event a selection belongs to, also for an event that is not drawn in the scope shown (its own inner scope). */
export function eventOfSelectionIn(
  project: StoryProject | undefined,
  nodes: readonly StoryCanvasNode[],
  selection: StorySelection | undefined,
): string | undefined {
  const found = eventOfSelection(nodes, selection);
  if (found !== undefined || selection?.type !== "node") return found;
  return project?.events.some((event) => event.id === selection.id)
    ? selection.id
    : undefined;
}

/**
 * A selection opens its own tab in front (expanded, events collapsed); a selection inside an event opens
 * that event's card instead; anything else only becomes the selection.
 */
export function openInspectorFor(
  model: InspectorDockModel,
  project: StoryProject | undefined,
  nodes: readonly StoryCanvasNode[],
  selection: StorySelection,
): DockStep {
  const tab = inspectorTabFor(project, nodes, selection);
  if (tab) {
    return {
      model: {
        ...model,
        tabs: addInspectorTab(model.tabs, tab),
        dock: withoutExpandedEvent(model.dock),
      },
      selection,
    };
  }
  const eventId = eventOfSelectionIn(project, nodes, selection);
  if (eventId === undefined) return { model, selection };
  return { model: openEventCard(model, eventId), selection };
}

export function openEventCard(
  model: InspectorDockModel,
  eventId: string,
): InspectorDockModel {
  return {
    ...model,
    tabs: withoutExpandedTab(model.tabs),
    dock: openEvent(model.dock, eventId),
  };
}

export function collapseEventCard(
  model: InspectorDockModel,
  eventId: string,
): InspectorDockModel {
  const dock = collapseEvent(model.dock, eventId);
  return dock === model.dock ? model : { ...model, dock };
}

/** With "Open next tab on close" on, closing the last expanded event hands the dock to the first tab. */
export function closeEventCard(
  model: InspectorDockModel,
  eventId: string,
  selectNext: boolean,
): DockStep {
  const wasOnlyExpanded =
    model.dock.openEventIds.length === 1 &&
    model.dock.openEventIds[0] === eventId &&
    model.dock.expandedEventId === eventId;
  const dock = closeEvent(model.dock, eventId, selectNext);
  const first = model.tabs.tabs[0];
  if (selectNext && wasOnlyExpanded && first) {
    return {
      model: {
        ...model,
        dock,
        tabs: { ...model.tabs, expandedTabId: first.id },
      },
      selection: first.selection,
    };
  }
  const next = dock.expandedEventId;
  return {
    model: { ...model, dock },
    ...(selectNext && next !== undefined && next !== model.dock.expandedEventId
      ? { selection: { type: "node", id: next } as const }
      : {}),
  };
}

export type EventCloseKind = "above" | "below" | "others" | "all";

export function closeEventCards(
  model: InspectorDockModel,
  kind: EventCloseKind,
  eventId: string,
): InspectorDockModel {
  if (kind === "all") {
    // Everything closes but the debug view, which follows the setting alone.
    const tabs = model.tabs.tabs.filter((tab) => tab.mode === "debug");
    return { ...model, dock: closeAllEvents(model.dock), tabs: { tabs } };
  }
  const step =
    kind === "above"
      ? closeEventsAbove
      : kind === "below"
        ? closeEventsBelow
        : closeOtherEvents;
  const dock = step(model.dock, eventId);
  return dock === model.dock
    ? model
    : {
        ...model,
        dock,
        tabs: kind === "others" ? withoutExpandedTab(model.tabs) : model.tabs,
      };
}

/** Expanding another tab collapses the events and selects the tab's object; the expanded tab folds when opened again. */
export function toggleTabCard(
  model: InspectorDockModel,
  tabId: string,
): DockStep {
  const tabs = toggleInspectorTab(model.tabs, tabId);
  if (tabs === model.tabs) return { model };
  const opened = tabs.tabs.find((tab) => tab.id === tabs.expandedTabId);
  if (!opened) return { model: { ...model, tabs } };
  return {
    model: { ...model, tabs, dock: withoutExpandedEvent(model.dock) },
    selection: opened.selection,
  };
}

export function closeTabCard(
  model: InspectorDockModel,
  tabId: string,
  selectNext: boolean,
): DockStep {
  const tabs = closeInspectorTab(model.tabs, tabId, selectNext);
  if (tabs === model.tabs) return { model };
  const next = tabs.tabs.find((tab) => tab.id === tabs.expandedTabId);
  if (next && next.id !== model.tabs.expandedTabId)
    return { model: { ...model, tabs }, selection: next.selection };
  const firstEvent = model.dock.openEventIds[0];
  if (tabs.tabs.length === 0 && firstEvent !== undefined && selectNext) {
    return {
      model: { ...model, tabs, dock: openEvent(model.dock, firstEvent) },
      selection: { type: "node", id: firstEvent },
    };
  }
  return { model: { ...model, tabs } };
}

/** Closes the given tabs one after another, as the dock's menu does, keeping debug tabs for "other". */
export function closeTabCards(
  model: InspectorDockModel,
  kind: "above" | "below" | "others" | "all",
  tabId: string,
): InspectorDockModel {
  const list = model.tabs.tabs;
  const index = list.findIndex((tab) => tab.id === tabId);
  const doomed = list.filter((tab, at) => {
    if (kind === "all") return true;
    if (index < 0) return false;
    if (kind === "above") return at < index;
    if (kind === "below") return at > index;
    return at !== index && tab.mode !== "debug";
  });
  let tabs = model.tabs;
  for (const tab of doomed) tabs = closeInspectorTab(tabs, tab.id, false);
  return tabs === model.tabs ? model : { ...model, tabs };
}

export function closeTabsOfNodeCard(
  model: InspectorDockModel,
  nodeId: string,
): InspectorDockModel {
  const tabs = closeTabsOfNode(model.tabs, nodeId);
  return tabs === model.tabs ? model : { ...model, tabs };
}

/** While debugging is on, one debug tab for the current selection sits last; without the setting there is none. */
export function withDebugTab(
  model: InspectorDockModel,
  enabled: boolean,
  hasProject: boolean,
  selection: StorySelection | undefined,
): InspectorDockModel {
  const others = model.tabs.tabs.filter((tab) => tab.mode !== "debug");
  const current = model.tabs.tabs.find((tab) => tab.mode === "debug");
  if (!enabled || !hasProject || !selection) {
    if (!current) return model;
    const expanded =
      model.tabs.expandedTabId === DEBUG_TAB_ID
        ? undefined
        : model.tabs.expandedTabId;
    return {
      ...model,
      tabs: { tabs: others, ...(expanded ? { expandedTabId: expanded } : {}) },
    };
  }
  const last = model.tabs.tabs.at(-1);
  if (
    current &&
    last === current &&
    JSON.stringify(current.selection) === JSON.stringify(selection)
  )
    return model;
  const debug: InspectorTab = {
    id: DEBUG_TAB_ID,
    title: "Debug",
    selection,
    mode: "debug",
  };
  const nothingExpanded =
    model.tabs.expandedTabId === undefined &&
    model.dock.expandedEventId === undefined;
  const expandedTabId = nothingExpanded
    ? DEBUG_TAB_ID
    : model.tabs.expandedTabId;
  return {
    ...model,
    tabs: {
      tabs: [...others, debug],
      ...(expandedTabId !== undefined ? { expandedTabId } : {}),
    },
  };
}

export function saveGroupStep(
  model: InspectorDockModel,
  name: string,
  now: number,
  random?: () => number,
): { model: InspectorDockModel; status: string; saved: boolean } {
  const saved = saveTabGroup(
    model.groups,
    name,
    model.dock,
    model.tabs,
    now,
    random,
  );
  if ("refusal" in saved) return { model, status: saved.refusal, saved: false };
  return {
    model: { ...model, groups: saved.groups },
    status: `Saved inspector tab group "${saved.name}".`,
    saved: true,
  };
}

export function loadGroupStep(
  model: InspectorDockModel,
  groupId: string,
): DockStep {
  const group = model.groups.find((candidate) => candidate.id === groupId);
  if (!group) return { model };
  const loaded = loadTabGroup(group);
  return {
    model: { ...model, dock: loaded.dock, tabs: loaded.tabs },
    ...(loaded.selection ? { selection: loaded.selection } : {}),
  };
}

export function deleteGroupStep(
  model: InspectorDockModel,
  groupId: string,
): InspectorDockModel {
  const groups = model.groups.filter((group) => group.id !== groupId);
  return groups.length === model.groups.length ? model : { ...model, groups };
}

/** Event cards and groups follow the current sequence's events. */
export function pruneToEvents(
  model: InspectorDockModel,
  eventIds: readonly string[],
): InspectorDockModel {
  const dock = pruneEvents(model.dock, eventIds);
  const groups = pruneTabGroups(model.groups, eventIds);
  return dock === model.dock && groups === model.groups
    ? model
    : { ...model, dock, groups };
}
