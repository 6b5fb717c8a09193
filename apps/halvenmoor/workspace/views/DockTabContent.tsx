// One tab of the dock: a note, or one of the workspace's panels.
import { lazy, Suspense, type Dispatch, type SetStateAction } from "react";
import type { NoteEditing } from "../../editor/useNoteEditing";
import type { ExplorerOperations } from "../../explorer/hooks/useExplorerOperations";
import { ExplorerPanel as ExplorerPanelView } from "../../explorer/views/ExplorerPanel";
import { InspectorPanel as InspectorPanelView } from "../../inspector/InspectorPanel";
import type { useInspector } from "../../inspector/useInspector";
import { loadFlowMapPanel } from "../../flowMap/loadFlowMapPanel";
import { normalizeAiAdvisorSettings } from "../../model/aiAdvisorSettings";
import type { GraphSettings } from "../../model/notesSettings";
import type { VaultIndex } from "../../model/vaultIndex";
import { withStableHandlers } from "../hooks/stableHandlers";
import type { InspectorServices } from "../hooks/inspectorServices";
import type { OpenTabMarks } from "../hooks/useOpenTabMarks";
import type { useSaving } from "../hooks/useSaving";
import type { useSelectedEntity } from "../hooks/useSelectedEntity";
import type { useUniverse } from "../hooks/useUniverse";
import type { WorkspaceSessionState } from "../hooks/useWorkspaceSession";
import { isDocumentTab, type DockTab } from "../model/dockLayout";
import { setTabMode, type DocumentTab } from "../model/documentTabs";
import type { WorkspaceSettings } from "../model/workspaceSettings";
import { DocumentPane as DocumentPaneView } from "./DocumentPane";
import { LazyPanelFallback } from "./ErrorBoundary";

// Navigation panels load on first use.
const LinksPanel = lazy(() =>
  import("../../panels/LinkPanels").then((module) => ({
    default: module.LinksPanel,
  })),
);
const BacklinksPanel = lazy(() =>
  import("../../panels/LinkPanels").then((module) => ({
    default: module.BacklinksPanel,
  })),
);
const AiAdvisorPanel = lazy(() =>
  import("../../panels/AiAdvisorPanel").then((module) => ({
    default: module.AiAdvisorPanel,
  })),
);
const FlowMapPanel = lazy(() =>
  loadFlowMapPanel().then((module) => ({
    default: module.FlowMapPanel,
  })),
);

// The panels redraw only when their data changes, not on every change of the workspace's state.
const DocumentPane = withStableHandlers(DocumentPaneView);
const ExplorerPanel = withStableHandlers(ExplorerPanelView);
const InspectorPanel = withStableHandlers(InspectorPanelView);

type IconRequest = { path: string; x: number; y: number } | null;

export function DockTabContent({
  tab,
  index,
  session,
  universe,
  settings,
  setSettings,
  editing,
  saving,
  updateTab,
  openPath,
  variantOf,
  tabMarks,
  explorerOps,
  selectedPath,
  setSelectedPath,
  iconRequest,
  setIconRequest,
  selectedEntity,
  graphSettings,
  setGraphSettings,
  inspector,
  inspectorServices,
}: {
  tab: DockTab;
  index: VaultIndex;
  session: WorkspaceSessionState;
  universe: Pick<ReturnType<typeof useUniverse>, "target">;
  settings: WorkspaceSettings;
  setSettings: Dispatch<SetStateAction<WorkspaceSettings>>;
  editing: NoteEditing;
  saving: ReturnType<typeof useSaving>;
  updateTab: (path: string, change: (tab: DocumentTab) => DocumentTab) => void;
  openPath: (path: string) => void;
  variantOf: (path: string) => string;
  tabMarks: OpenTabMarks;
  explorerOps: ExplorerOperations;
  selectedPath: string | null;
  setSelectedPath: (path: string | null) => void;
  iconRequest: IconRequest;
  setIconRequest: (request: IconRequest) => void;
  selectedEntity: ReturnType<typeof useSelectedEntity>;
  graphSettings: GraphSettings;
  setGraphSettings: (settings: GraphSettings) => void;
  inspector: ReturnType<typeof useInspector>;
  inspectorServices: InspectorServices;
}) {
  return isDocumentTab(tab) ? (
    <DocumentPane
      tab={session.tabs.find((candidate) => candidate.path === tab.path)}
      onReopen={() => tab.path && openPath(tab.path)}
      index={index}
      variantId={tab.path ? variantOf(tab.path) : "base"}
      active={tab.path === session.activePath}
      editorSettings={settings.editor}
      editing={editing}
      canSave={index !== null}
      readOnly={index === null}
      onChange={updateTab}
      onChooseMode={(path, choice) =>
        updateTab(path, (candidate) => setTabMode(candidate, choice))
      }
      onSourceView={(path, sourceView) =>
        updateTab(path, (candidate) => ({
          ...setTabMode(candidate, "source"),
          sourceView,
        }))
      }
      onSave={(path) => void saving.saveTab(path)}
      onActivate={(path) => {
        if (path !== session.activePath) session.setActivePath(path);
      }}
    />
  ) : tab.kind === "explorer" ? (
    <ExplorerPanel
      index={index}
      settings={settings}
      setSettings={setSettings}
      expanded={session.expanded}
      setExpanded={session.setExpanded}
      selectedPath={selectedPath}
      activePath={session.activePath}
      openPaths={tabMarks.openPaths}
      dirtyPaths={tabMarks.dirtyPaths}
      browser={universe.target?.kind === "browser"}
      operations={explorerOps}
      onSelectFile={openPath}
      onSelectFolder={setSelectedPath}
      iconRequest={iconRequest}
      setIconRequest={setIconRequest}
    />
  ) : tab.kind === "links" ? (
    <Suspense fallback={<LazyPanelFallback text="Loading links..." />}>
      <LinksPanel
        entity={selectedEntity}
        index={index}
        onOpenEntity={openPath}
      />
    </Suspense>
  ) : tab.kind === "backlinks" ? (
    <Suspense fallback={<LazyPanelFallback text="Loading backlinks..." />}>
      <BacklinksPanel
        entity={selectedEntity}
        allEntities={index.entities}
        onOpenEntity={openPath}
      />
    </Suspense>
  ) : tab.kind === "graph" ? (
    <Suspense fallback={<LazyPanelFallback text="Loading graph..." />}>
      <FlowMapPanel
        index={index}
        settings={graphSettings}
        activePath={
          session.activePath ??
          (selectedPath?.endsWith(".md") ? selectedPath : null)
        }
        onSettingsChange={setGraphSettings}
        onOpenNote={openPath}
      />
    </Suspense>
  ) : tab.kind === "ai-advisor" ? (
    <Suspense fallback={<LazyPanelFallback text="Loading AI Advisor..." />}>
      <AiAdvisorPanel
        settings={normalizeAiAdvisorSettings(settings.rest.aiAdvisor)}
        onChange={(aiAdvisor) =>
          setSettings((current) => ({
            ...current,
            rest: { ...current.rest, aiAdvisor },
          }))
        }
      />
    </Suspense>
  ) : tab.kind === "inspector" ? (
    <InspectorPanel
      {...inspector}
      {...inspectorServices}
      selectionCount={explorerOps.selection.length}
    />
  ) : (
    <p className="dock-empty">{tab.title}</p>
  );
}
