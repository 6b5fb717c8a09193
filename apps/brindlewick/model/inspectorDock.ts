/** The inspector dock: open event cards, inspector tabs and saved tab groups, as pure operations over values. */
import type { StoryCanvasNode } from "./canvas/canvasGraphTypes";
import type { StoryProject } from "./project";
import type { StorySelection } from "./storySelection";

export interface EventDockState {
  readonly open: boolean;
  readonly openEventIds: readonly string[];
  readonly expandedEventId?: string;
}

export interface InspectorTab {
  readonly id: string;
  readonly title: string;
  readonly selection: StorySelection;
  readonly mode: "normal" | "debug";
}

export interface InspectorTabGroup {
  readonly id: string;
  readonly name: string;
  readonly eventIds: readonly string[];
  readonly expandedEventId?: string;
  readonly createdAt: number;
  readonly updatedAt: number;
  readonly inspectorTabs: readonly InspectorTab[];
  readonly inspectorExpandedTabId?: string;
}

export const closedEventDock: EventDockState = {
  open: false,
  openEventIds: [],
};

function withEvents(
  state: EventDockState,
  ids: readonly string[],
  expanded: string | undefined,
): EventDockState {
  const same =
    ids.length === state.openEventIds.length &&
    ids.every((id, index) => id === state.openEventIds[index]) &&
    expanded === state.expandedEventId &&
    state.open === ids.length > 0;
  if (same) return state;
  return {
    open: ids.length > 0,
    openEventIds: ids,
    ...(expanded !== undefined ? { expandedEventId: expanded } : {}),
  };
}

/** Each operation answers the same state object when nothing changes, so a view can skip its update. */
export function openEvent(
  state: EventDockState,
  eventId: string,
): EventDockState {
  const ids = state.openEventIds.includes(eventId)
    ? state.openEventIds
    : [eventId, ...state.openEventIds];
  return withEvents(state, ids, eventId);
}

export function collapseEvent(
  state: EventDockState,
  eventId: string,
): EventDockState {
  return state.expandedEventId === eventId
    ? withEvents(state, state.openEventIds, undefined)
    : state;
}

export function closeEvent(
  state: EventDockState,
  eventId: string,
  selectNext: boolean,
): EventDockState {
  const index = state.openEventIds.indexOf(eventId);
  if (index < 0) return state;
  const ids = state.openEventIds.filter((id) => id !== eventId);
  let expanded = state.expandedEventId;
  if (
    expanded === eventId ||
    (expanded !== undefined && !ids.includes(expanded))
  ) {
    expanded = selectNext ? (ids[index] ?? ids[index - 1]) : undefined;
  }
  return withEvents(state, ids, expanded);
}

export function closeAllEvents(state: EventDockState): EventDockState {
  return withEvents(state, [], undefined);
}

function keepEvents(
  state: EventDockState,
  ids: readonly string[],
): EventDockState {
  const expanded =
    state.expandedEventId !== undefined && ids.includes(state.expandedEventId)
      ? state.expandedEventId
      : undefined;
  return withEvents(state, ids, expanded);
}

export function closeEventsAbove(
  state: EventDockState,
  eventId: string,
): EventDockState {
  const index = state.openEventIds.indexOf(eventId);
  return index < 0 ? state : keepEvents(state, state.openEventIds.slice(index));
}

export function closeEventsBelow(
  state: EventDockState,
  eventId: string,
): EventDockState {
  const index = state.openEventIds.indexOf(eventId);
  return index < 0
    ? state
    : keepEvents(state, state.openEventIds.slice(0, index + 1));
}

export function closeOtherEvents(
  state: EventDockState,
  eventId: string,
): EventDockState {
  return state.openEventIds.includes(eventId)
    ? withEvents(state, [eventId], eventId)
    : state;
}

export function pruneEvents(
  state: EventDockState,
  eventIds: readonly string[],
): EventDockState {
  const allowed = new Set(eventIds);
  return keepEvents(
    state,
    state.openEventIds.filter((id) => allowed.has(id)),
  );
}

const NODE_TAB_TITLES: Readonly<Record<string, string>> = {
  speechBeat: "Speech Beat",
  directionBeat: "Direction Beat",
  routeGate: "Route Gate",
  branch: "Branch",
  sequence: "Sequence",
};

const NO_TAB_KINDS = new Set(["event", "start", "boundary"]);

function nodeTabTitle(node: StoryCanvasNode): string {
  const { kind, title, details } = node.data;
  const named = title.trim();
  switch (kind) {
    case "dialogue": {
      const text =
        (details.dialogue as { text?: { content?: string } } | undefined)?.text
          ?.content ?? "";
      return named || text.slice(0, 48) || "Dialogue";
    }
    case "decision":
      return named || "Decision";
    default:
      return (
        NODE_TAB_TITLES[kind] ??
        (kind === ("outcome" as string) ? named || "Outcome" : "Inspector item")
      );
  }
}

function objectTitle(
  project: StoryProject | undefined,
  selection: StorySelection,
): string {
  switch (selection.type) {
    case "canon":
      return (
        project?.canonRefs.find((ref) => ref.id === selection.id)?.label ??
        selection.id
      );
    case "explorerEntity":
      return (
        project?.localExplorerEntities?.find(
          (entity) => entity.id === selection.id,
        )?.name ?? selection.id
      );
    case "dataObject":
      return (
        project?.projectDataObjects.find((object) => object.id === selection.id)
          ?.name ?? selection.id
      );
    default:
      return selection.id;
  }
}

/** The tab a selection opens, or none: events, start nodes, boundaries and nodes off the canvas go to the event dock. */
export function inspectorTabFor(
  project: StoryProject | undefined,
  nodes: readonly StoryCanvasNode[],
  selection: StorySelection,
): InspectorTab | undefined {
  if (selection.type === "node") {
    const node = nodes.find((candidate) => candidate.id === selection.id);
    if (!node || NO_TAB_KINDS.has(node.data.kind)) return undefined;
    return {
      id: `${node.data.kind}:${node.id}`,
      title: nodeTabTitle(node),
      selection,
      mode: "normal",
    };
  }
  if (selection.type === "edge")
    return {
      id: `edge:${selection.id}`,
      title: "Transition",
      selection,
      mode: "normal",
    };
  const id = `${selection.type}:${selection.id}${selection.source ? `:${selection.source}` : ""}`;
  return {
    id,
    title: objectTitle(project, selection),
    selection,
    mode: "normal",
  };
}

/** The event a selection belongs to: an event node, a node inside an event, or a file entry of an event. */
export function eventOfSelection(
  nodes: readonly StoryCanvasNode[],
  selection: StorySelection | undefined,
): string | undefined {
  if (!selection) return undefined;
  if (selection.type === "file")
    return selection.id.startsWith("file:event:")
      ? selection.id.slice("file:event:".length)
      : undefined;
  if (selection.type !== "node") return undefined;
  const node = nodes.find((candidate) => candidate.id === selection.id);
  if (!node) return undefined;
  if (node.data.kind === "event") return node.data.storyObjectId || node.id;
  const eventId = node.data.details.eventId;
  return typeof eventId === "string" ? eventId : undefined;
}

export interface InspectorTabsState {
  readonly tabs: readonly InspectorTab[];
  readonly expandedTabId?: string;
}

/** Opening a tab adds it in front unless one with its id is open; either way it becomes the expanded one. */
export function addInspectorTab(
  state: InspectorTabsState,
  tab: InspectorTab,
): InspectorTabsState {
  const tabs = state.tabs.some((open) => open.id === tab.id)
    ? state.tabs
    : [tab, ...state.tabs];
  return { tabs, expandedTabId: tab.id };
}

/** A second click on the expanded tab collapses it. */
export function toggleInspectorTab(
  state: InspectorTabsState,
  tabId: string,
): InspectorTabsState {
  if (!state.tabs.some((tab) => tab.id === tabId)) return state;
  return state.expandedTabId === tabId
    ? { tabs: state.tabs }
    : { tabs: state.tabs, expandedTabId: tabId };
}

export function closeInspectorTab(
  state: InspectorTabsState,
  tabId: string,
  selectNext: boolean,
): InspectorTabsState {
  const index = state.tabs.findIndex((tab) => tab.id === tabId);
  if (index < 0) return state;
  const tabs = state.tabs.filter((tab) => tab.id !== tabId);
  if (state.expandedTabId !== tabId)
    return {
      tabs,
      ...(state.expandedTabId !== undefined
        ? { expandedTabId: state.expandedTabId }
        : {}),
    };
  const next = selectNext ? (tabs[index] ?? tabs[index - 1]) : undefined;
  return { tabs, ...(next ? { expandedTabId: next.id } : {}) };
}

/** Tabs whose selection is the node close before the node is deleted. */
export function closeTabsOfNode(
  state: InspectorTabsState,
  nodeId: string,
): InspectorTabsState {
  const tabs = state.tabs.filter(
    (tab) => !(tab.selection.type === "node" && tab.selection.id === nodeId),
  );
  if (tabs.length === state.tabs.length) return state;
  const expanded = tabs.some((tab) => tab.id === state.expandedTabId)
    ? state.expandedTabId
    : undefined;
  return {
    tabs,
    ...(expanded !== undefined ? { expandedTabId: expanded } : {}),
  };
}

export const NOTHING_TO_GROUP = "Open inspector tabs before saving a group.";

export function defaultGroupName(groups: readonly InspectorTabGroup[]): string {
  return `Inspector group ${groups.length + 1}`;
}

const sameName = (a: string, b: string) =>
  a.localeCompare(b, undefined, { sensitivity: "accent" }) === 0;

function newGroupId(now: number, random: () => number): string {
  let suffix = "";
  while (suffix.length < 6) suffix += Math.floor(random() * 36).toString(36);
  return `event-tabs-${now.toString(36)}-${suffix}`;
}

/**
 * A group saved under an existing name (letters compared without case, accents kept) updates that group;
 * otherwise a new one is added. Answers the refusal text when nothing is open.
 */
export function saveTabGroup(
  groups: readonly InspectorTabGroup[],
  name: string,
  dock: EventDockState,
  tabs: InspectorTabsState,
  now: number,
  random: () => number = Math.random,
):
  | { readonly groups: readonly InspectorTabGroup[]; readonly name: string }
  | { readonly refusal: string } {
  if (dock.openEventIds.length === 0 && tabs.tabs.length === 0)
    return { refusal: NOTHING_TO_GROUP };
  const trimmed = name.trim();
  const eventExpanded =
    dock.expandedEventId !== undefined &&
    dock.openEventIds.includes(dock.expandedEventId)
      ? dock.expandedEventId
      : dock.openEventIds[0];
  const contents = {
    name: trimmed,
    eventIds: [...dock.openEventIds],
    inspectorTabs: [...tabs.tabs],
    updatedAt: now,
    ...(tabs.expandedTabId !== undefined
      ? { inspectorExpandedTabId: tabs.expandedTabId }
      : {}),
    ...(tabs.expandedTabId === undefined && eventExpanded !== undefined
      ? { expandedEventId: eventExpanded }
      : {}),
  };
  const existing = groups.find((group) => sameName(group.name, trimmed));
  if (existing) {
    const {
      expandedEventId: _event,
      inspectorExpandedTabId: _tab,
      ...kept
    } = existing;
    return {
      groups: groups.map((group) =>
        group === existing ? { ...kept, ...contents } : group,
      ),
      name: trimmed,
    };
  }
  return {
    groups: [
      ...groups,
      { id: newGroupId(now, random), createdAt: now, ...contents },
    ],
    name: trimmed,
  };
}

export function savedGroupStatus(name: string): string {
  return `Saved inspector tab group "${name}".`;
}

/** What the dock and the tabs become when a group is loaded, and which selection follows. */
export function loadTabGroup(group: InspectorTabGroup): {
  dock: EventDockState;
  tabs: InspectorTabsState;
  selection?: StorySelection;
} {
  const ids = [...new Set(group.eventIds)];
  const expandedEvent =
    group.expandedEventId !== undefined && ids.includes(group.expandedEventId)
      ? group.expandedEventId
      : ids[0];
  const dock: EventDockState =
    ids.length === 0
      ? closedEventDock
      : {
          open: true,
          openEventIds: ids,
          ...(expandedEvent ? { expandedEventId: expandedEvent } : {}),
        };
  const groupTab = group.inspectorTabs.find(
    (tab) => tab.id === group.inspectorExpandedTabId,
  );
  const expandedTab =
    groupTab ??
    (dock.expandedEventId === undefined ? group.inspectorTabs[0] : undefined);
  const tabs: InspectorTabsState = {
    tabs: group.inspectorTabs,
    ...(expandedTab ? { expandedTabId: expandedTab.id } : {}),
  };
  const selection = expandedTab
    ? expandedTab.selection
    : dock.expandedEventId
      ? ({ type: "node", id: dock.expandedEventId } as const)
      : undefined;
  // One card is expanded at a time: a group's own expanded tab wins over its first event.
  const shownDock =
    groupTab && ids.length > 0 ? { open: true, openEventIds: ids } : dock;
  return { dock: shownDock, tabs, ...(selection ? { selection } : {}) };
}

/** Groups follow the sequence's events; one left without events and without tabs is dropped. */
export function pruneTabGroups(
  groups: readonly InspectorTabGroup[],
  eventIds: readonly string[],
): readonly InspectorTabGroup[] {
  const allowed = new Set(eventIds);
  let changed = false;
  const kept: InspectorTabGroup[] = [];
  for (const group of groups) {
    const ids = group.eventIds.filter((id) => allowed.has(id));
    if (ids.length === group.eventIds.length) {
      kept.push(group);
      continue;
    }
    changed = true;
    if (ids.length === 0 && group.inspectorTabs.length === 0) continue;
    kept.push({ ...group, eventIds: ids });
  }
  return changed ? kept : groups;
}

export const DEFAULT_CARD_HEIGHT = 440;
export const MIN_CARD_HEIGHT = 240;

/** The height a card may take: the dock's height less the title bars and gaps of the other cards and the tool row. */
export function availableCardHeight(
  maximized: boolean,
  dockHeight: number | undefined,
  cardCount: number,
  hasTabs: boolean,
): number {
  if (maximized) return Number.POSITIVE_INFINITY;
  const others = Math.max(0, cardCount - 1);
  return (
    (dockHeight ?? DEFAULT_CARD_HEIGHT) -
    others * 42 -
    others * 4 -
    (hasTabs ? 36 + 6 : 0)
  );
}

export function canExpandCard(maximized: boolean, available: number): boolean {
  return maximized || available >= MIN_CARD_HEIGHT;
}

/** The event card's header: its name, category and branch as the writer reads them. */
export function eventCardHeader(
  project: StoryProject,
  eventId: string,
): { name: string; category: string; branch: string } | undefined {
  const event = project.events.find((candidate) => candidate.id === eventId);
  if (!event) return undefined;
  const category =
    project.eventCategories.find((candidate) => candidate.id === event.type)
      ?.label ?? event.type;
  const branch =
    project.branches.find((candidate) => candidate.id === event.branchRef)
      ?.title ?? "No branch";
  return { name: event.name || "Untitled event", category, branch };
}

export interface EventPreview {
  readonly name: string;
  readonly category: string;
  readonly branch: string;
  /** White space collapsed, first 120 characters; the empty text when there is none. */
  readonly description: string;
  readonly decisions: number;
  readonly outcomes: number;
  /** Dialogues and the event's own beats. */
  readonly dialogueElements: number;
}

const PREVIEW_DESCRIPTION_LENGTH = 120;

export function eventPreviewOf(
  project: StoryProject,
  eventId: string,
): EventPreview | undefined {
  const header = eventCardHeader(project, eventId);
  const event = project.events.find((candidate) => candidate.id === eventId);
  if (!header || !event) return undefined;
  return {
    ...header,
    description: (event.description ?? "")
      .replace(/\s+/g, " ")
      .trim()
      .slice(0, PREVIEW_DESCRIPTION_LENGTH),
    decisions: event.decisions.length,
    outcomes: event.decisions.reduce(
      (sum, decision) => sum + decision.outcomes.length,
      0,
    ),
    dialogueElements: event.dialogues.length + event.dialogueBeats.length,
  };
}
