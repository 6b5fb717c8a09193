// The story application's root: it owns the state that outlives a panel and composes the hooks that
// open, save and route; the views receive data and callbacks.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent,
} from "react";
import { registerQuitGuard } from "../../suite/web/quitGuard";
import type { SuiteChrome } from "../../suite/web/ui/suiteChrome";
import { toggleThemeMode } from "../../suite/web/themes/themeRegistry";
import { useAppDialogs } from "../../suite/web/ui/dialogs/DialogProvider";
import { isDesktopApp } from "../../suite/web/ui/platform";
import { applyUiLanguage } from "../../suite/web/i18n/uiLanguage";
import { openExternalUrl } from "../../suite/web/hostServices";
import { InteractionTutorial } from "../chrome/InteractionTutorial";
import { StoryFeedbackDialog } from "../chrome/StoryFeedbackDialog";
import { StoryHeader } from "../chrome/StoryHeader";
import { StoryHome } from "../chrome/StoryHome";
import { StoryLoadingScreen } from "../chrome/StoryLoadingScreen";
import { StoryOnboardingGuide } from "../chrome/StoryOnboardingGuide";
import { resolveAssetUrl } from "../model/assetUrls";
import {
  buildCanonIndex,
  readStoryUniverseProfile,
  type StoryCanonIndex,
} from "../model/storyCanonIndex";
import { applyVesket } from "../model/vesketApply";
import { withTheme } from "../settings/storySettings";
import { createUniverseBridge } from "../storage/universeBridge";
import { useCanvasGraph } from "./hooks/useCanvasGraph";
import { useSessionPersistence } from "./hooks/useSessionPersistence";
import { useStartup } from "./hooks/useStartup";
import { useStoryCommands } from "./hooks/useStoryCommands";
import { useStoryDialogs } from "./hooks/useStoryDialogs";
import { useStoryGuides } from "./hooks/useStoryGuides";
import { useStorySettings } from "./hooks/useStorySettings";
import { useStoryStore } from "./hooks/useStoryStore";
import { useCanonAssetMirror } from "./hooks/useCanonAssetMirror";
import { useEventScriptWorkspace } from "./hooks/useEventScriptWorkspace";
import { useMarkdownTabs } from "./hooks/useMarkdownTabs";
import { MarkdownTabsPanel } from "./MarkdownTabsPanel";
import { errorText, useStoryUniverse } from "./hooks/useStoryUniverse";
import { fileIdForSelection } from "../model/canvas/scopeNavigation";
import type { StorySelection } from "../model/storySelection";
import type { OutlineTab } from "../panels/StoriesPanel";
import { createStoriesPanelActions } from "./storiesPanelActions";
import { useStoryFlowCallbacks } from "./hooks/useStoryFlowCallbacks";
import { PanelPicker, panelPickerPosition } from "./PanelPicker";
import { createStoryCommits } from "./storyCommits";
import { saveActiveStory } from "./saveActiveStory";
import { showProject } from "./storyRootState";
import { StoryWorkspaceView } from "./StoryWorkspaceView";
import { useInspectorDock } from "./useInspectorDock";
import { useInspectorCallbacks } from "./useInspectorCallbacks";
import { InspectorArea } from "./InspectorArea";
import { createSettingsPanelHandlers } from "./settingsPanelHandlers";
import { StorySettingsPanel } from "../settings/views/StorySettingsPanel";
// React Flow's structural rules first, so the story's own rules win over them.
import "@xyflow/react/dist/base.css";
import "../styles/brindlewick.css";
import {
  initialLayout,
  resizeStories,
  revealPanel,
  setPanelCollapsed,
  togglePanel,
  type WorkspaceLayout,
} from "./workspaceLayout";

// The shell's second row: the notices above the workspace, which takes the rest of the height.
const belowHeader = {
  display: "flex",
  flexDirection: "column",
  minHeight: 0,
} as const;

const WEB_PREVIEW_BANNER =
  "Vista web: selecciona una carpeta de universo para comprobar y guardar metadatos de Brindlewick durante esta sesión.";

export function BrindlewickApp({ suiteChrome }: { suiteChrome?: SuiteChrome }) {
  const desktop = isDesktopApp();
  const dialogs = useAppDialogs();
  const { store, state } = useStoryStore();
  const [layout, setLayoutState] = useState<WorkspaceLayout | null>(null);
  const { settings, settingsRef, setSettings } = useStorySettings(layout?.view);
  const current = layout ?? initialLayout(settings);
  const setLayout = useCallback(
    (change: (layout: WorkspaceLayout) => WorkspaceLayout) =>
      setLayoutState((layout) =>
        change(layout ?? initialLayout(settingsRef.current)),
      ),
    [settingsRef],
  );
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const [picker, setPicker] = useState<{ x: number; y: number } | null>(null);
  const shellRef = useRef<HTMLDivElement>(null);
  const suiteRef = useRef(suiteChrome);
  suiteRef.current = suiteChrome;

  const bridge = useMemo(
    () =>
      createUniverseBridge({
        readers: { buildCanonIndex, readStoryUniverseProfile, applyVesket },
      }),
    [],
  );
  const commits = useMemo(
    () =>
      createStoryCommits({
        store,
        saveActiveStory: (project, workspace, fileState) =>
          saveActiveStory(
            bridge.saveUniverseStory,
            project,
            workspace,
            fileState,
          ),
        onSaved: (path) =>
          setSettings((current) =>
            current.lastOpenedProject === path &&
            current.recentProjects[0] === path
              ? current
              : {
                  ...current,
                  lastOpenedProject: path,
                  recentProjects: [
                    path,
                    ...current.recentProjects.filter((entry) => entry !== path),
                  ].slice(0, 8),
                },
          ),
        desktop: isDesktopApp,
      }),
    [store, bridge, setSettings],
  );

  const confirmLeavingUnsaved = useCallback(
    () =>
      dialogs.confirmDialog(
        `The open story has changes that are not saved${store.get().error ? ` (${store.get().error})` : ""}. Leave it anyway?`,
        {
          title: "Unsaved story",
          confirmLabel: "Leave",
          cancelLabel: "Stay",
          destructive: true,
        },
      ),
    [dialogs, store],
  );
  const universe = useStoryUniverse({
    store,
    commits,
    bridge,
    settingsRef,
    setSettings,
    setLayout,
    desktop,
    confirmLeavingUnsaved,
    onUniverseOpened: (path) => suiteRef.current?.onUniverseOpened?.(path),
  });

  const loading = useStartup({
    inSuite: suiteChrome !== undefined,
    desktop,
    sharedUniversePath: suiteChrome?.sharedUniversePath ?? null,
    reopenPath: settings.halvenmoorBridge.connected
      ? settings.lastOpenedProject
      : undefined,
    openedPath: () => store.get().fileState.universePath,
    reopen: universe.reopenLast,
    openShared: universe.openShared,
    onReady: () => suiteRef.current?.onReady(),
    showHome: () => setLayout((layout) => ({ ...layout, view: "home" })),
  });

  const { project, workspace, fileState, selection } = state;
  const { graph, findings } = useCanvasGraph(
    project,
    settings,
    current.canvasLayerMode,
  );
  useSessionPersistence(
    fileState.universePath,
    loading,
    current,
    selection,
    project?.canvas.activeScope,
    setSettings,
  );

  const inspectorDock = useInspectorDock({
    store,
    commits,
    nodes: graph.nodes,
    session: current.inspector,
    setSession: (change) =>
      setLayout((layout) => ({
        ...layout,
        inspector: change(layout.inspector),
      })),
    settings,
    showStatus: (status) => store.set((state) => ({ ...state, status })),
    onDisableDebug: () =>
      setSettings((settings) => ({
        ...settings,
        inspectorDebugEnabled: false,
      })),
    universePath: fileState.universePath,
  });

  // Theme and language: the suite's inside the suite, the application's own alone.
  const theme = suiteChrome?.suiteSettings.style ?? settings.theme;
  useEffect(() => {
    if (!suiteChrome)
      document.documentElement.setAttribute("data-theme", theme);
  }, [suiteChrome, theme]);
  const localePreference =
    suiteChrome?.suiteSettings.localePreference ?? settings.localePreference;
  useEffect(() => {
    if (!suiteChrome) applyUiLanguage(localePreference);
  }, [suiteChrome, localePreference]);
  const toggleTheme = useCallback(() => {
    const suite = suiteRef.current;
    if (suite) suite.suiteSettings.onToggleStyleMode();
    else
      setSettings((current) =>
        withTheme(current, toggleThemeMode(current.theme)),
      );
  }, [setSettings]);

  // A story that has not reached the disk is never left behind without the user's say.
  useEffect(
    () =>
      registerQuitGuard({
        hasUnsavedWork: () => store.get().fileState.dirty,
        settle: async () => {
          await commits.enqueue(async () => undefined);
          return (
            !store.get().fileState.dirty || (await confirmLeavingUnsaved())
          );
        },
      }),
    [store, commits, confirmLeavingUnsaved],
  );
  useEffect(
    () =>
      suiteChrome?.registerUnsavedWorkCheck(() => store.get().fileState.dirty),
    [suiteChrome?.registerUnsavedWorkCheck, store],
  );

  const save = useCallback(() => {
    // The selected object's unsaved inspector draft goes first; the story is saved when there was none.
    void inspectorDock
      .saveSelectionDraft()
      .then((saved) => (saved ? undefined : commits.queueStorySave()))
      .catch((error: unknown) =>
        store.set((state) => ({ ...state, error: errorText(error) })),
      );
  }, [commits, store, inspectorDock]);
  const showView = useCallback(
    (view: "home" | "workspace") =>
      setLayout((layout) => ({ ...layout, view })),
    [setLayout],
  );
  const showStatus = useCallback(
    (status: string) => store.set((state) => ({ ...state, status })),
    [store],
  );
  const storyDialogs = useStoryDialogs({
    store,
    commits,
    universe,
    showStatus,
  });
  const guides = useStoryGuides(fileState.universePath);
  const [outlineTab, setOutlineTab] = useState<OutlineTab>("sequence");
  const select = useCallback(
    (next: StorySelection | undefined) =>
      store.set((state) => ({ ...state, selection: next })),
    [store],
  );
  const storiesActions = useMemo(
    () =>
      createStoriesPanelActions({
        store,
        commits,
        onSelect: select,
        onNavigate: (next, selectNodeId) => {
          store.set((state) => showProject(state, next));
          select(selectNodeId ? { type: "node", id: selectNodeId } : undefined);
        },
        onOutlineTabChange: setOutlineTab,
      }),
    [store, commits, select],
  );
  const flows = useStoryFlowCallbacks({
    store,
    commits,
    bridge,
    onSelect: select,
    showStatus,
    confirm: (message, title) => dialogs.confirmDialog(message, { title }),
    reopenUniverse: universe.openShared,
  });
  const panelActions = flows.panels;
  const script = useEventScriptWorkspace({
    store,
    commits,
    state,
    onSelect: select,
  });
  const markdownTabs = useMarkdownTabs({
    layout: current,
    setLayout,
    store,
    commits,
    storage: bridge,
    showStatus,
    confirmDiscard: (title) =>
      dialogs.confirmDialog(
        `Close ${title} without saving? Its unsaved text will be lost.`,
        {
          title: "Unsaved Markdown tab",
          confirmLabel: "Close",
          destructive: true,
        },
      ),
  });
  const inspectorCallbacks = useInspectorCallbacks({
    store,
    commits,
    graph,
    dock: inspectorDock,
    workingCopy: {
      ...flows.workingCopies,
      onOpenMarkdownTab: markdownTabs.onOpenById,
    },
    explorer: {
      onUpdateLogicPropertyOverride: panelActions.onUpdateLogicPropertyOverride,
      onUpdateLogicTypeOverride: panelActions.onUpdateLogicTypeOverride,
      onPublishLocalEntity: (id) =>
        void flows.localExplorer.onPublishEntity(id),
      onDeleteLocalEntity: (id) => void flows.localExplorer.onDeleteEntity(id),
    },
  });

  useCanonAssetMirror(store, bridge, desktop, fileState.universePath, project);

  const active = suiteChrome?.active ?? true;
  useStoryCommands(active, desktop && settings.halvenmoorBridge.connected, {
    openFolder: () => void universe.openFolder(),
    save,
    exportRuntime: () => void flows.exportImport.onExport("runtime"),
    undo: () => void commits.undo(),
    redo: () => void commits.redo(),
    showView,
    toggleStyleMode: toggleTheme,
    showStatus,
    reload: () =>
      suiteRef.current ? suiteRef.current.onReload() : window.location.reload(),
    menuFailed: (error) =>
      setSettings((current) => ({
        ...current,
        halvenmoorBridge: {
          ...current.halvenmoorBridge,
          connected: false,
          lastStatus: "error",
          lastMessage: errorText(error),
        },
      })),
  });

  const resolveImage = useCallback(
    (path: string) =>
      resolveAssetUrl({ universeRootPath: fileState.universePath }, path),
    [fileState.universePath],
  );
  const openStories = () =>
    setLayout((layout) => revealPanel(layout, "outline"));
  const onPanelMenu = (event: MouseEvent) => {
    event.preventDefault();
    const box = shellRef.current?.getBoundingClientRect();
    if (box)
      setPicker(
        panelPickerPosition({ x: event.clientX, y: event.clientY }, box),
      );
  };
  const header = (
    <StoryHeader
      project={project}
      fileState={fileState}
      exportOpen={current.exportOpen}
      theme={theme}
      recentActions={state.history.activity}
      suiteChrome={suiteChrome}
      panelVisibility={current.panelVisibility}
      canUndo={state.history.undo.length > 0}
      canRedo={state.history.redo.length > 0}
      onOpenSettings={() => setSettingsOpen(true)}
      onRevealUniverse={() => void universe.reveal()}
      onToggleTheme={toggleTheme}
      onExportRuntime={() =>
        setLayout((layout) =>
          revealPanel({ ...layout, exportOpen: !layout.exportOpen }, "export"),
        )
      }
      onHome={() => showView("home")}
      onFeedback={() => setFeedbackOpen(true)}
      onUndo={() => void commits.undo()}
      onRedo={() => void commits.redo()}
      onTogglePanelVisibility={(panel) =>
        setLayout((layout) => togglePanel(layout, panel))
      }
      resolveImage={resolveImage}
    />
  );
  const banner = !desktop && (
    <p className="persistence-warning" role="status">
      {WEB_PREVIEW_BANNER}
    </p>
  );
  const status = state.status && (
    <p className="story-status" role="status" aria-live="polite">
      <span key={state.status}>{state.status}</span>
    </p>
  );
  const settingsHandlers = createSettingsPanelHandlers({
    setSettings,
    currentProject: () => store.get().project,
    commitProjectChange: (label, next) =>
      commits.commitProjectChange(label, next),
  });
  const dialogLayer = (
    <>
      {storyDialogs.render()}
      {settingsOpen && (
        <StorySettingsPanel
          project={project}
          fileState={fileState}
          settings={settings}
          findings={findings}
          theme={theme}
          suiteSettings={suiteChrome?.suiteSettings}
          {...settingsHandlers}
          onToggleTheme={toggleTheme}
          onConnectBridge={() => void universe.checkBridge(true)}
          onVerifyBridge={() => void universe.checkBridge(false)}
          onDisconnectBridge={universe.disconnectBridge}
          onOpenUniverse={() => void universe.openFolder()}
          onOpenRecentUniverse={(path) => void universe.openRecent(path)}
          onRemoveRecentUniverse={universe.removeRecent}
          onSaveUniverseProfile={universe.saveCustomization}
          onResetOnboarding={guides.restartOnboarding}
          onClose={() => setSettingsOpen(false)}
        />
      )}
      {feedbackOpen && (
        <StoryFeedbackDialog
          screen="workspace"
          onClose={() => setFeedbackOpen(false)}
          onOpenExternal={(url) =>
            void openExternalUrl(url).catch(() => undefined)
          }
        />
      )}
    </>
  );
  const dirtyMark = fileState.dirty ? "true" : "false";

  let body;
  if (state.error) {
    body = (
      <div className="brindlewick-app" data-dirty={dirtyMark}>
        <div className="app-shell">
          {header}
          <div style={belowHeader}>
            {banner}
            <div className="error-state" role="alert">
              {state.error}
            </div>
          </div>
        </div>
        {dialogLayer}
      </div>
    );
  } else if (loading && !suiteChrome) {
    body = (
      <div className="brindlewick-app">
        <StoryLoadingScreen
          message={
            settings.lastOpenedProject
              ? "Opening your universe…"
              : "Preparing your dashboard…"
          }
        />
      </div>
    );
  } else if (loading) {
    body = (
      <div className="brindlewick-app">
        <div className="app-shell">
          {header}
          <div style={belowHeader}>
            {banner}
            <div className="loading-state">
              {settings.lastOpenedProject
                ? "Loading last universe..."
                : "Preparing dashboard..."}
            </div>
          </div>
        </div>
      </div>
    );
  } else if (current.view === "home" || !project) {
    body = (
      <div className="brindlewick-app" data-dirty={dirtyMark}>
        {/* The story home has no header: inside the suite the way to the other applications sits above it. */}
        {suiteChrome && (
          <div className="brindlewick-suite-bar">
            {suiteChrome.renderAppSwitcher()}
          </div>
        )}
        <StoryHome
          project={project}
          workspace={workspace}
          fileState={fileState}
          settings={settings}
          missingRecentProjects={universe.failedRecents}
          findings={findings}
          theme={theme}
          onOpenSettings={() => setSettingsOpen(true)}
          onToggleTheme={toggleTheme}
          onEnterWorkspace={() => showView("workspace")}
          onOpenDemoUniverse={
            desktop ? undefined : () => void universe.openDemo()
          }
          onOpenProject={() => void universe.openFolder()}
          onOpenRecentProject={(path) => void universe.openRecent(path)}
          onRemoveRecentProject={universe.removeRecent}
          onExportRuntime={() => void flows.exportImport.onExport("runtime")}
          onFeedback={() => setFeedbackOpen(true)}
          resolveImage={resolveImage}
        />
        {banner}
        {status}
        {dialogLayer}
      </div>
    );
  } else {
    body = (
      <div
        className="brindlewick-app"
        ref={shellRef}
        data-dirty={dirtyMark}
        style={{ position: "relative" }}
      >
        <div className="app-shell">
          {header}
          <div style={belowHeader}>
            {banner}
            {status}
            <StoryWorkspaceView
              layout={current}
              project={project}
              workspace={workspace}
              graph={graph}
              findings={findings}
              selection={selection}
              onSelect={select}
              onOpenInspector={inspectorDock.openInspector}
              inspector={
                <InspectorArea
                  dock={inspectorDock.dockProps}
                  project={project}
                  graph={graph}
                  selection={selection}
                  canvasLayerMode={current.canvasLayerMode}
                  onSelect={select}
                  onLocate={inspectorCallbacks.locate}
                  form={{
                    ...inspectorCallbacks.form,
                    confirm: (message) =>
                      dialogs.confirmDialog(message, { title: "Connections" }),
                    propertiesConfig: (
                      workspace?.canonIndex as
                        Partial<StoryCanonIndex> | undefined
                    )?.propertiesConfig,
                  }}
                />
              }
              commitProjectChange={commits.commitProjectChange}
              onPanelCollapsed={(panel, collapsed) =>
                setLayout((layout) =>
                  setPanelCollapsed(layout, panel, collapsed),
                )
              }
              onPanelMenu={onPanelMenu}
              onStoriesWidth={(width) =>
                setLayout((layout) => resizeStories(layout, width))
              }
              onOpenStories={openStories}
              panels={panelActions}
              propertiesConfig={
                // The bridge reads the universe with the story canon index, so its index carries the
                // properties configuration the workspace type does not name.
                (workspace?.canonIndex as Partial<StoryCanonIndex> | undefined)
                  ?.propertiesConfig
              }
              canvas={{
                focusRequest: state.focusRequest,
                canvasBackground: settings.canvasBackground,
                minimapOpen: settings.minimapOpen,
                keyboardActive: active,
                onMessage: showStatus,
                onShowProject: (next) =>
                  store.set((state) => showProject(state, next)),
                onToggleMinimap: () =>
                  setSettings((current) => ({
                    ...current,
                    minimapOpen: !current.minimapOpen,
                  })),
                onLayerModeChange: (mode) =>
                  setLayout((layout) => ({ ...layout, canvasLayerMode: mode })),
                placeholderStory: workspace?.createdDefaultStory ?? false,
                canvasLayout: settings.canvasLayout,
                onImportSceneImage: (eventId, dialogueId, beatId) =>
                  void flows.canvasImports.onImportSceneImage(
                    eventId,
                    dialogueId,
                    beatId,
                  ),
                onImportEventCover: (eventId) =>
                  void flows.canvasImports.onImportEventCover(eventId),
                onOpenEventScript: script.openFromNode,
              }}
              scriptWorkspace={script.view}
              markdownTabs={
                <MarkdownTabsPanel
                  tabs={current.markdownTabs}
                  {...(current.activeMarkdownTabId !== undefined
                    ? { activeId: current.activeMarkdownTabId }
                    : {})}
                  width={current.canonWidth}
                  onActivate={markdownTabs.onActivate}
                  onEdit={markdownTabs.onEdit}
                  onChangeFormat={markdownTabs.onChangeFormat}
                  onClose={(id) => void markdownTabs.onClose(id)}
                  onSave={(id) => void markdownTabs.onSave(id)}
                />
              }
              stories={{
                ...storiesActions,
                selectedId: fileIdForSelection(project, selection),
                activeOutlineTab: outlineTab,
                onStoryChange: (id) => id && void universe.switchStory(id),
                onCreateStory: storyDialogs.askCreateStory,
                onRenameStory: () => storyDialogs.askRenameStory(),
                onDeleteStory: () => storyDialogs.askDeleteStory(),
                onCreateSequence: storyDialogs.askCreateSequence,
                onRenameSequence: storyDialogs.askRenameSequence,
                onDeleteSequence: storyDialogs.askDeleteSequence,
              }}
            />
          </div>
        </div>
        {picker && (
          <PanelPicker
            position={picker}
            visibility={current.panelVisibility}
            onToggle={(panel) =>
              setLayout((layout) => togglePanel(layout, panel))
            }
            onClose={() => setPicker(null)}
          />
        )}
        {!guides.onboardingDismissed && (
          <StoryOnboardingGuide
            steps={guides.steps(current, project, workspace)}
            onDismiss={guides.dismissOnboarding}
            onRestart={guides.restartOnboarding}
            onOpenStories={openStories}
          />
        )}
        {guides.tutorialOpen && (
          <InteractionTutorial
            locale={
              localePreference === "system"
                ? navigator.language
                : localePreference
            }
            onDismiss={guides.dismissTutorial}
          />
        )}
        {dialogLayer}
      </div>
    );
  }
  return body;
}
