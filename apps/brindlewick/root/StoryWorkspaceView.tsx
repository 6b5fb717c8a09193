// The workspace grid: the visible side panels around the main area.
import { useState, type MouseEvent, type ReactNode } from "react";
import { StoryEmptyState } from "../chrome/StoryEmptyState";
import type { CanvasGraph } from "../model/canvas/canvasGraphTypes";
import { findSequence, getActiveSequenceId } from "../model/lookups";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StoryFinding } from "../model/storyFinding";
import { LogicPanel } from "../logic/LogicPanel";
import type { StoryCanonIndex } from "../model/storyCanonIndex";
import { AssetsPanel } from "../panels/AssetsPanel";
import { ConnectPanel } from "../panels/ConnectPanel";
import { ExportPanel } from "../panels/ExportPanel";
import { PlayerPanel } from "../panels/PlayerPanel";
import type { StoryPanelId } from "../settings/storySession";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import type { createSidePanelActions } from "./sidePanelActions";
import { StoriesPanel, type StoriesPanelProps } from "../panels/StoriesPanel";
import { StoryCanvasArea, type StoryCanvasAreaProps } from "./StoryCanvasArea";
import type { StoryChange } from "./storyCommits";
import { workspaceColumns, type WorkspaceLayout } from "./workspaceLayout";
import "./workspaceMain.css";

export interface StoryWorkspaceViewProps {
  readonly layout: WorkspaceLayout;
  readonly project: StoryProject;
  readonly workspace: StoryWorkspace | undefined;
  readonly graph: CanvasGraph;
  readonly findings: readonly StoryFinding[];
  readonly selection: StorySelection | undefined;
  readonly onSelect: (selection: StorySelection | undefined) => void;
  /** Opens the inspector on an object: its tab, or its event's card. */
  readonly onOpenInspector?: (selection: StorySelection) => void;
  /** The inspector dock, shown over the canvas. */
  readonly inspector?: ReactNode;
  /** An open event script, shown in place of the canvas and its inspector. */
  readonly scriptWorkspace?: ReactNode;
  /** The open Markdown tabs, beside the main area's content. */
  readonly markdownTabs?: ReactNode;
  readonly commitProjectChange: (
    label: string,
    change: StoryChange,
    selection?: StorySelection,
  ) => Promise<boolean>;
  readonly onPanelCollapsed: (panel: StoryPanelId, collapsed: boolean) => void;
  readonly onPanelMenu: (event: MouseEvent) => void;
  /** A new width of the Stories panel, or its default width when absent. */
  readonly onStoriesWidth: (width: number | undefined) => void;
  readonly onOpenStories: () => void;
  /** What the canvas needs beyond the project, graph and selection. */
  readonly canvas: Pick<
    StoryCanvasAreaProps,
    | "canvasBackground"
    | "minimapOpen"
    | "keyboardActive"
    | "onMessage"
    | "onShowProject"
    | "onToggleMinimap"
    | "onLayerModeChange"
    | "focusRequest"
    | "placeholderStory"
    | "canvasLayout"
    | "onImportSceneImage"
    | "onImportEventCover"
    | "onOpenEventScript"
  >;
  readonly propertiesConfig: StoryCanonIndex["propertiesConfig"];
  readonly panels: ReturnType<typeof createSidePanelActions>;
  readonly stories: Omit<
    StoriesPanelProps,
    | "project"
    | "stories"
    | "activeStoryId"
    | "open"
    | "onToggle"
    | "onContextMenu"
  >;
}

export function StoryWorkspaceView(props: StoryWorkspaceViewProps) {
  const { layout, project, workspace } = props;
  const { panels, template } = workspaceColumns(layout);
  const [resizing, setResizing] = useState(false);
  const activeStory = workspace?.activeStory;
  const sequence = findSequence(project, getActiveSequenceId(project));
  const main = props.scriptWorkspace ? (
    props.scriptWorkspace
  ) : !activeStory ? (
    <StoryEmptyState kind="story" onOpenStories={props.onOpenStories} />
  ) : !sequence ? (
    <StoryEmptyState kind="sequence" />
  ) : (
    <StoryCanvasArea
      {...props.canvas}
      canvasLayerMode={layout.canvasLayerMode}
      project={project}
      nodes={props.graph.nodes}
      edges={props.graph.edges}
      findings={props.findings}
      selection={props.selection}
      onSelect={props.onSelect}
      onOpenCanvasInspector={
        props.onOpenInspector &&
        ((nodeId: string) =>
          props.onOpenInspector?.({ type: "node", id: nodeId }))
      }
      commitProjectChange={props.commitProjectChange}
    />
  );
  return (
    <div
      className={resizing ? "workspace resizing" : "workspace"}
      style={{
        display: "grid",
        gridTemplateColumns: template,
        minHeight: 0,
        flex: 1,
      }}
    >
      {panels.map((panel) =>
        panel === "outline" ? (
          <StoriesPanel
            key={panel}
            {...props.stories}
            project={project}
            stories={workspace?.manifest.stories ?? []}
            activeStoryId={activeStory?.id}
            open={!layout.panelCollapsed[panel]}
            onToggle={() =>
              props.onPanelCollapsed(panel, !layout.panelCollapsed[panel])
            }
            onContextMenu={props.onPanelMenu}
            onResize={props.onStoriesWidth}
            onResetWidth={() => props.onStoriesWidth(undefined)}
            onResizeStateChange={setResizing}
          />
        ) : panel === "main" ? (
          <MainArea key="main" side={props.markdownTabs}>
            {main}
            {activeStory && sequence && !props.scriptWorkspace
              ? props.inspector
              : null}
          </MainArea>
        ) : (
          <SidePanel key={panel} panel={panel} {...props} />
        ),
      )}
    </div>
  );
}

/**
 * The main cell: its content, and beside it the Markdown tabs when any are open. The content keeps one
 * place in the tree, so opening a first tab never remounts the canvas.
 */
function MainArea({
  side,
  children,
}: {
  readonly side: ReactNode;
  readonly children: ReactNode;
}) {
  return (
    <main className="workspace-main">
      <div className="workspace-main-content">{children}</div>
      {side}
    </main>
  );
}

function SidePanel({
  panel,
  ...props
}: StoryWorkspaceViewProps & { readonly panel: StoryPanelId }) {
  const { project, panels: actions } = props;
  const frame = {
    collapsed: props.layout.panelCollapsed[panel],
    onCollapsedChange: (collapsed: boolean) =>
      props.onPanelCollapsed(panel, collapsed),
    onContextMenu: props.onPanelMenu,
  };
  switch (panel) {
    case "assets":
      return (
        <AssetsPanel
          {...frame}
          {...actions}
          project={project}
          propertiesConfig={props.propertiesConfig}
          selected={props.selection}
          onOpenInspector={props.onOpenInspector ?? actions.onSelect}
        />
      );
    case "logic":
      return (
        <LogicPanel
          {...frame}
          {...actions}
          project={project}
          propertiesConfig={props.propertiesConfig}
          selected={props.selection}
          onOpenInspector={props.onOpenInspector ?? actions.onSelect}
        />
      );
    case "player":
      return (
        <PlayerPanel {...frame} project={project} onUpdate={actions.onUpdate} />
      );
    case "export":
      return (
        <ExportPanel
          {...frame}
          project={project}
          onUpdate={actions.onUpdate}
          onExport={actions.onExport}
          onImportTwine={(html, fileName) =>
            void actions.onImportTwine(html, fileName)
          }
        />
      );
    case "connect":
      return <ConnectPanel {...frame} />;
    default:
      return null;
  }
}
