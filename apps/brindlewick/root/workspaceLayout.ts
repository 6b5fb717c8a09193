// The workspace's panels and view state, restored from the universe's session when it opens and written
// back as that session.
import type { CanvasScope, StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import {
  clampCanonWidth,
  clampStoriesWidth,
  DEFAULT_CANON_WIDTH,
  DEFAULT_STORIES_WIDTH,
  MAX_MARKDOWN_TABS,
  storyPanelIds,
  type StoryPanelId,
  type StoryWorkspaceSession,
} from "../settings/storySession";
import type { StorySettings, StoryView } from "../settings/storySettings";
import type { MarkdownTab, MarkdownTabs } from "./markdownTabs";

export type PanelMap = Readonly<Record<StoryPanelId, boolean>>;
export type OutlineTab = "sequence" | "branches" | "paths";

/** What the inspector dock keeps between runs; carried through unchanged until the dock lands here. */
export type InspectorSession = Pick<
  StoryWorkspaceSession,
  | "eventInspectorOpen"
  | "eventInspectorOpenEventIds"
  | "eventInspectorExpandedEventId"
  | "eventInspectorTabGroups"
  | "inspectorTabs"
  | "inspectorExpandedTabId"
  | "inspectorMaximized"
>;

export interface WorkspaceLayout {
  readonly view: StoryView;
  readonly panelVisibility: PanelMap;
  readonly panelCollapsed: PanelMap;
  readonly canonOpen: boolean;
  readonly filesOpen: boolean;
  readonly canonWidth: number;
  readonly storiesWidth: number;
  readonly exportOpen: boolean;
  readonly exportMode: string;
  readonly dataOpen: boolean;
  readonly storyOutlineTab: OutlineTab;
  readonly canvasMode: "branching" | "focus";
  readonly canvasLayerMode: "visual" | "logic";
  readonly focusNodeId?: string;
  readonly markdownTabs: readonly MarkdownTab[];
  readonly activeMarkdownTabId?: string;
  readonly inspector: InspectorSession;
}

const allPanels = (value: boolean): PanelMap =>
  Object.fromEntries(storyPanelIds.map((id) => [id, value])) as Record<
    StoryPanelId,
    boolean
  >;

export const layerModeOf = (
  settings: Pick<StorySettings, "authoringDisplay">,
) => (settings.authoringDisplay.logicMode ? "logic" : "visual");

export function initialLayout(
  settings: Pick<StorySettings, "lastView" | "authoringDisplay">,
): WorkspaceLayout {
  return {
    view: settings.lastView,
    panelVisibility: allPanels(true),
    panelCollapsed: allPanels(true),
    canonOpen: true,
    filesOpen: true,
    canonWidth: DEFAULT_CANON_WIDTH,
    storiesWidth: DEFAULT_STORIES_WIDTH,
    exportOpen: false,
    exportMode: "runtime",
    dataOpen: false,
    storyOutlineTab: "sequence",
    canvasMode: "branching",
    canvasLayerMode: layerModeOf(settings),
    markdownTabs: [],
    inspector: {},
  };
}

/** The layout of a universe that just opened: its session over the defaults, the project's panels after that. */
export function layoutForUniverse(
  settings: Pick<StorySettings, "authoringDisplay">,
  session: StoryWorkspaceSession,
  project: Pick<StoryProject, "panels">,
  createdDefaultStory: boolean,
  hasSession: boolean,
): WorkspaceLayout {
  const canonOpen = session.canonOpen ?? project.panels?.canonOpen ?? true;
  const filesOpen = session.filesOpen ?? project.panels?.filesOpen ?? true;
  // A universe met for the first time with only the default story starts with every panel folded away.
  const collapsedBase: PanelMap =
    !hasSession && createdDefaultStory
      ? allPanels(true)
      : { ...allPanels(true), assets: !canonOpen, outline: !filesOpen };
  // A restored tab is never mid-save; its active id must name one of the tabs, else the newest is shown.
  const tabs: MarkdownTab[] = (session.markdownTabs ?? [])
    .slice(-MAX_MARKDOWN_TABS)
    .map((tab) => ({ ...tab, dirty: tab.dirty ?? false, saving: false }));
  const activeMarkdownTabId = tabs.some(
    (tab) => tab.id === session.activeMarkdownTabId,
  )
    ? session.activeMarkdownTabId
    : tabs.at(-1)?.id;
  return {
    view: "workspace",
    panelVisibility: { ...allPanels(true), ...session.panelVisibility },
    panelCollapsed: { ...collapsedBase, ...session.panelCollapsed },
    canonOpen,
    filesOpen,
    canonWidth: clampCanonWidth(session.canonWidth),
    storiesWidth: clampStoriesWidth(session.storiesWidth),
    exportOpen: session.exportOpen ?? false,
    exportMode: "runtime",
    dataOpen: session.dataOpen ?? false,
    storyOutlineTab: session.storyOutlineTab ?? "sequence",
    canvasMode: session.canvasMode ?? "branching",
    canvasLayerMode: session.canvasLayerMode ?? layerModeOf(settings),
    ...(session.focusNodeId !== undefined
      ? { focusNodeId: session.focusNodeId }
      : {}),
    markdownTabs: tabs,
    ...(activeMarkdownTabId !== undefined ? { activeMarkdownTabId } : {}),
    inspector: {
      ...(session.eventInspectorOpen !== undefined
        ? { eventInspectorOpen: session.eventInspectorOpen }
        : {}),
      ...(session.eventInspectorOpenEventIds
        ? { eventInspectorOpenEventIds: session.eventInspectorOpenEventIds }
        : {}),
      ...(session.eventInspectorExpandedEventId
        ? {
            eventInspectorExpandedEventId:
              session.eventInspectorExpandedEventId,
          }
        : {}),
      ...(session.eventInspectorTabGroups
        ? { eventInspectorTabGroups: session.eventInspectorTabGroups }
        : {}),
      ...(session.inspectorTabs
        ? { inspectorTabs: session.inspectorTabs }
        : {}),
      ...(session.inspectorExpandedTabId
        ? { inspectorExpandedTabId: session.inspectorExpandedTabId }
        : {}),
      ...(session.inspectorMaximized !== undefined
        ? { inspectorMaximized: session.inspectorMaximized }
        : {}),
    },
  };
}

/** The session stored for the open universe. */
export function sessionOf(
  layout: WorkspaceLayout,
  selection: StorySelection | undefined,
  activeScope: CanvasScope | undefined,
): StoryWorkspaceSession {
  return {
    view: layout.view,
    ...(selection ? { selection } : {}),
    canonOpen: layout.canonOpen,
    filesOpen: layout.filesOpen,
    canonWidth: layout.canonWidth,
    storiesWidth: layout.storiesWidth,
    exportOpen: layout.exportOpen,
    dataOpen: layout.dataOpen,
    ...layout.inspector,
    ...(activeScope ? { activeScope } : {}),
    canvasMode: layout.canvasMode,
    canvasLayerMode: layout.canvasLayerMode,
    ...(layout.focusNodeId !== undefined
      ? { focusNodeId: layout.focusNodeId }
      : {}),
    markdownTabs: layout.markdownTabs
      .slice(-MAX_MARKDOWN_TABS)
      .map((tab) => ({ ...tab, saving: false as const })),
    ...(layout.activeMarkdownTabId !== undefined
      ? { activeMarkdownTabId: layout.activeMarkdownTabId }
      : {}),
    storyOutlineTab: layout.storyOutlineTab,
    panelVisibility: layout.panelVisibility,
    panelCollapsed: layout.panelCollapsed,
  };
}

/** Folding the Stories panel also says whether the story files are open. */
export function setPanelCollapsed(
  layout: WorkspaceLayout,
  panel: StoryPanelId,
  collapsed: boolean,
): WorkspaceLayout {
  return {
    ...layout,
    panelCollapsed: { ...layout.panelCollapsed, [panel]: collapsed },
    ...(panel === "outline" ? { filesOpen: !collapsed } : {}),
  };
}

/** Hides or shows a panel; a panel that becomes visible opens expanded. */
export function togglePanel(
  layout: WorkspaceLayout,
  panel: StoryPanelId,
): WorkspaceLayout {
  const visible = !layout.panelVisibility[panel];
  const shown = {
    ...layout,
    panelVisibility: { ...layout.panelVisibility, [panel]: visible },
  };
  return visible ? setPanelCollapsed(shown, panel, false) : shown;
}

/** Shows a panel, expanded. */
export function revealPanel(
  layout: WorkspaceLayout,
  panel: StoryPanelId,
): WorkspaceLayout {
  return setPanelCollapsed(
    {
      ...layout,
      panelVisibility: { ...layout.panelVisibility, [panel]: true },
    },
    panel,
    false,
  );
}

/** The grid's columns: the visible panels around the main area. */
export function workspaceColumns(layout: WorkspaceLayout): {
  readonly panels: readonly (StoryPanelId | "main")[];
  readonly template: string;
} {
  const order: readonly (StoryPanelId | "main")[] = [
    "assets",
    "logic",
    "outline",
    "main",
    "player",
    "export",
    "connect",
  ];
  const panels = order.filter(
    (id) => id === "main" || layout.panelVisibility[id],
  );
  const width = (id: StoryPanelId | "main") =>
    id === "main"
      ? "minmax(0, 1fr)"
      : layout.panelCollapsed[id]
        ? "36px"
        : id === "outline"
          ? `${layout.storiesWidth}px`
          : "282px";
  return { panels, template: panels.map(width).join(" ") };
}

/** The Stories panel's width after a drag (kept within its limits), or the default one when `width` is absent. */
export function resizeStories(
  layout: WorkspaceLayout,
  width: number | undefined,
): WorkspaceLayout {
  return {
    ...layout,
    storiesWidth: clampStoriesWidth(width ?? DEFAULT_STORIES_WIDTH),
  };
}

/** The open Markdown tabs, as their functions take them. */
export const markdownTabsOf = (layout: WorkspaceLayout): MarkdownTabs =>
  layout.activeMarkdownTabId === undefined
    ? { tabs: layout.markdownTabs }
    : { tabs: layout.markdownTabs, activeId: layout.activeMarkdownTabId };

export function withMarkdownTabs(
  layout: WorkspaceLayout,
  { tabs, activeId }: MarkdownTabs,
): WorkspaceLayout {
  const { activeMarkdownTabId: _old, ...rest } = layout;
  return {
    ...rest,
    markdownTabs: tabs,
    ...(activeId !== undefined ? { activeMarkdownTabId: activeId } : {}),
  };
}
