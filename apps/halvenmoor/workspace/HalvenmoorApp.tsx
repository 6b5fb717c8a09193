// The notes application's root: it owns the workspace state and hands data and callbacks to the
// panels, which hold no model logic of their own.
import { useCallback, useRef, useState } from "react";
import type { SuiteChrome } from "../../suite/web/ui/suiteChrome";
import { useAppDialogs } from "../../suite/web/ui/dialogs/DialogProvider";
import {
  InheritAppearanceDialog,
  useInheritAppearanceDialog,
} from "../../suite/web/ui/dialogs/InheritAppearanceDialog";
import { useToast } from "../../suite/web/ui/toasts/ToastProvider";
import { defaultKeybindings } from "../model/editorCommands";
import { getBaseName } from "../../universe/notePath";
import {
  usePaletteShortcuts,
  type OpenPalette,
} from "../palette/paletteShortcuts";
import { defaultGraphSettings } from "../model/notesSettings";
import { DockWorkspace } from "./dock/DockWorkspace";
import { useChangeSets } from "./hooks/useChangeSets";
import { useOpenTabMarks } from "./hooks/useOpenTabMarks";
import { useSaving } from "./hooks/useSaving";
import { useTabActions } from "./hooks/useTabActions";
import { useUniverse } from "./hooks/useUniverse";
import { useStandaloneSplash } from "./hooks/useStandaloneSplash";
import { useStableHandlers } from "./hooks/stableHandlers";
import { useNativeMenu } from "./hooks/useNativeMenu";
import { useNoteVariants } from "./hooks/useNoteVariants";
import { useSelectedEntity } from "./hooks/useSelectedEntity";
import { useSharedUniverse } from "./hooks/useSharedUniverse";
import { useThemeMode } from "./hooks/useThemeMode";
import { useUnsavedWorkGuards } from "./hooks/useUnsavedWorkGuards";
import { useWorkspaceEditing } from "./hooks/useWorkspaceEditing";
import { useWorkspaceGuide } from "./hooks/useWorkspaceGuide";
import {
  useAppearanceSync,
  useUniverseServices,
} from "./hooks/useUniverseServices";
import {
  usePersistedSession,
  useWorkspaceSession,
} from "./hooks/useWorkspaceSession";
import { useWorkspaceSettings } from "./hooks/useWorkspaceSettings";
import type { LayoutPreset } from "./model/dockLayout";
import { dockLayoutEdits } from "./hooks/dockLayoutEdits";
import { universeDisplayName } from "./model/workspaceSettings";
import { CanonChangesDialog } from "./views/CanonChangesDialog";
import { ErrorBoundary } from "./views/ErrorBoundary";
import { useExplorerOperations } from "../explorer/hooks/useExplorerOperations";
import { useInspector } from "../inspector/useInspector";
import { revealUniverse } from "../universeSettings/universeFilesWrites";
import { NotesHome } from "./views/NotesHome";
import { UnsavedChangesDialog } from "./views/UnsavedChangesDialog";
import { WorkspaceTopBar } from "./views/WorkspaceTopBar";
import { PaletteLayer } from "./views/PaletteLayer";
import {
  TabContextMenus,
  type GroupMenuRequest,
  type TabMenuRequest,
} from "./views/TabContextMenus";
import { DockTabContent } from "./views/DockTabContent";
import { inspectorServicesOf } from "./hooks/inspectorServices";
import { WorkspaceSettingsDialog } from "./views/WorkspaceSettingsDialog";
import { OnboardingGuide } from "../chrome/OnboardingGuide";
import { CornerMenu } from "../chrome/CornerMenu";
import { EmptyDocuments } from "../chrome/EmptyDocuments";
import { emptyDocumentsState } from "../chrome/emptyDocuments";
import { homeMetrics } from "../chrome/homeModel";
import { LoadingScreen } from "../chrome/LoadingScreen";
import { NotesFeedbackDialog } from "../chrome/NotesFeedbackDialog";
import { openExternalUrl } from "../../suite/web/hostServices";
import { isPluginEnabled, normalizePluginSettings } from "../model/plugins";
import "../styles/notes.css";
import "./workspace.css";

export function HalvenmoorApp({ suiteChrome }: { suiteChrome?: SuiteChrome }) {
  const { showToast } = useToast();
  const dialogs = useAppDialogs();
  const [settings, setSettings] = useWorkspaceSettings();
  const [preset, setPreset] = useState<LayoutPreset>("default");
  const [selectedPath, setSelectedPathState] = useState<string | null>(null);
  const [canonOpen, setCanonOpen] = useState(false);
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const [palette, setPalette] = useState<OpenPalette>(null);
  const [graphSettings, setGraphSettings] = useState(defaultGraphSettings);
  const [tabMenu, setTabMenu] = useState<TabMenuRequest | null>(null);
  const session = useWorkspaceSession();
  const appearanceChooser = useInheritAppearanceDialog();
  // The settings dialog and the section it opens on; the dialog frame reads both.
  const [settingsRequest, setSettingsRequest] = useState<{
    section: string;
    propertiesMode: string;
  } | null>(null);
  const openSettings = useCallback(
    (section: string, propertiesMode = "template") =>
      setSettingsRequest({ section, propertiesMode }),
    [],
  );
  const settleRef = useRef<() => Promise<boolean>>(async () => true);
  const suiteRef = useRef(suiteChrome);
  suiteRef.current = suiteChrome;

  const universe = useUniverse({
    settings,
    setSettings,
    session,
    setSelectedPath: setSelectedPathState,
    setPreset,
    showToast,
    prompt: (title, placeholder) => dialogs.promptDialog(title, placeholder),
    settleUnsaved: () => settleRef.current(),
    reportUniverse: (root) => suiteRef.current?.onUniverseOpened?.(root),
    chooseAppearance: appearanceChooser.chooseAppearanceSource,
    openFirstSetup: () => openSettings("overview"),
  });
  const rootPath = universe.index?.rootPath ?? null;
  const splashDone = useStandaloneSplash(
    !suiteChrome,
    settings.recentUniverse,
    universe.openAtStartup,
  );
  usePersistedSession(
    rootPath,
    settings.editor.persistTabs,
    session,
    setSettings,
  );
  useAppearanceSync(
    settings,
    rootPath,
    universe.targetRef,
    universe.appearanceRef,
  );
  const services = useUniverseServices({
    indexRef: universe.indexRef,
    targetRef: universe.targetRef,
    replaceIndex: universe.replaceIndex,
    refreshVault: universe.refreshVault,
    reloadVault: universe.reloadVault,
    fail: universe.fail,
    showToast,
  });

  const setSelectedPath = useCallback(
    (path: string | null) => {
      setSelectedPathState(path);
      universe.trackSelection(path);
    },
    [universe.trackSelection],
  );

  const saving = useSaving({
    session,
    targetRef: universe.targetRef,
    confirmCloseDirtyTab: settings.editor.confirmCloseDirtyTab,
    showToast,
    fail: universe.fail,
    clearError: universe.clearError,
    applySavedNote: universe.applySavedNote,
    setSelectedPath,
    setPreset,
  });
  settleRef.current = saving.settleUnsaved;

  const changes = useChangeSets({
    index: universe.index,
    indexRef: universe.indexRef,
    targetRef: universe.targetRef,
    refreshVault: universe.refreshVault,
    confirm: (message) => dialogs.confirmDialog(message),
    showToast,
  });

  const { dark, toggleLightDark } = useThemeMode(
    suiteChrome,
    suiteRef,
    settings,
    setSettings,
  );

  useUnsavedWorkGuards(suiteChrome, session, settleRef);

  useSharedUniverse(suiteChrome, suiteRef, universe, rootPath);

  useNativeMenu((id: string) => {
    if (editing.runMenu(id)) return;
    if (id === "hm:file:open-universe") void universe.openUniverse();
    else if (id === "hm:view:toggle-light-dark") toggleLightDark();
    else if (id === "hm:file:new-note") {
      if (universe.indexRef.current) void explorerOps.createNote();
      else showToast("Open a universe before creating notes.", "warning");
    } else if (id === "hm:help:docs")
      showToast("Documentation is coming soon.", "info");
  });

  // Stable while no tab opens, closes or changes its dirty marker, so that neither a tab switch nor
  // a text handed to its tab redraws the explorer's rows or the dock's tab bars.
  const tabMarks = useOpenTabMarks(session.tabs);
  const {
    openPath,
    applyPreset,
    onMoveTab,
    onSelectTab,
    onCloseTab,
    documents,
    tabMenuEntries,
    tabGroupMenuEntries,
  } = useTabActions({
    universe,
    session,
    saving,
    marks: tabMarks,
    defaultMode: settings.editor.defaultMode,
    setSettings,
    setSelectedPath,
    setPreset,
    closeTabMenu: () => setTabMenu(null),
    prompt: (title, placeholder, value) =>
      dialogs.promptDialog(title, placeholder, value),
  });
  const [groupMenu, setGroupMenu] = useState<GroupMenuRequest | null>(null);

  const [iconRequest, setIconRequest] = useState<{
    path: string;
    x: number;
    y: number;
  } | null>(null);
  const liveExplorerOps = useExplorerOperations({
    indexRef: universe.indexRef,
    targetRef: universe.targetRef,
    reloadVault: universe.reloadVault,
    showToast,
    dialogs,
    fail: universe.fail,
    openPath,
    selectedPath,
    setSelectedPath,
    settings,
    setSettings,
    session,
  });
  const explorerOps = useStableHandlers(liveExplorerOps);

  const { variantOf, selectVariant } = useNoteVariants(
    settings,
    setSettings,
    rootPath,
  );
  const inspector = useInspector({
    index: universe.index,
    targetRef: universe.targetRef,
    session,
    setNoteFrontmatter: saving.setNoteFrontmatter,
    saveMetadata: saving.saveMetadata,
    refreshVault: universe.refreshVault,
    reloadVault: universe.reloadVault,
    showToast,
    confirm: (message, options) => dialogs.confirmDialog(message, options),
    openPath,
    openSettings: () => openSettings("utils", "blank"),
    requestImage: explorerOps.requestImage,
    moveSelection: (folder) => void explorerOps.moveSelection(folder),
    variantOf,
    selectVariant,
    // The editors are registered by the time anyone presses the inspector's buttons.
    insertAtCursor: (path, text, cursor) =>
      editing.insertAtCursor(path, text, cursor),
  });

  const inspectorServices = inspectorServicesOf(services);

  const { editing, updateTab } = useWorkspaceEditing({
    universe,
    session,
    settings,
    setSettings,
    settingsOpen: settingsRequest !== null,
    suiteInactive: suiteChrome ? !suiteChrome.active : false,
    saving,
    explorerOps,
    openPath,
    showToast,
    dialogs,
    variantOf,
    setPalette,
  });

  const switcher = suiteChrome?.renderAppSwitcher();
  const index = universe.index;
  const activeTab = session.tabs.find((tab) => tab.path === session.activePath);

  // Navigation: the palette and quick-switcher shortcuts.
  const inWorkspace = universe.screen !== "home" && index !== null;
  usePaletteShortcuts(inWorkspace, defaultKeybindings, setPalette);
  const { onboarding, guideSteps } = useWorkspaceGuide(
    index,
    session.activePath,
  );
  const selectedEntity = useSelectedEntity(session, index, selectedPath);
  const layoutEdits = dockLayoutEdits(session, setPreset);
  const closing = saving.queue.current
    ? session.tabs.find((tab) => tab.path === saving.queue.current)
    : undefined;

  return (
    <div
      className="halvenmoor-app"
      data-theme-mode={dark ? "dark" : "light"}
      data-status={universe.status}
    >
      <ErrorBoundary onReset={() => universe.setScreen("home")}>
        {!splashDone ? (
          <LoadingScreen
            message={
              universe.status === "loading"
                ? "Opening your universe…"
                : "Preparing your workspace…"
            }
          />
        ) : universe.screen === "home" || !index ? (
          <NotesHome
            switcher={switcher}
            dark={dark}
            status={universe.status}
            errorMessage={universe.errorMessage}
            recentUniverse={settings.recentUniverse}
            recentUniverses={settings.recentUniverses}
            profiles={settings.recentUniverseProfiles}
            missing={universe.missing}
            openUniverse={
              index && {
                name: universeDisplayName(index),
                folder: getBaseName(index.rootPath),
                profile:
                  settings.recentUniverseProfiles[index.rootPath] ?? null,
              }
            }
            metrics={homeMetrics(settings.recentUniverses, index)}
            onReturn={() => universe.setScreen("workspace")}
            onOpen={() => void universe.openUniverse()}
            onCreate={() => void universe.createUniverse()}
            onDemo={() => void universe.openDemoUniverse()}
            onOpenRecent={(path) => void universe.openRecentUniverse(path)}
            onRemoveRecent={universe.removeRecent}
            onFeedback={() => setFeedbackOpen(true)}
            onToggleTheme={toggleLightDark}
          />
        ) : (
          <main
            className="hm-workspace dock-app-shell"
            style={
              {
                "--dock-tab-scale": settings.editor.dockTabScale,
              } as React.CSSProperties
            }
          >
            <WorkspaceTopBar
              switcher={
                switcher ?? (
                  <CornerMenu
                    onOpenExternal={(url) =>
                      void openExternalUrl(url).catch(() =>
                        showToast("Could not open the link.", "error"),
                      )
                    }
                    onFeedback={() => setFeedbackOpen(true)}
                  />
                )
              }
              universeName={universeDisplayName(index)}
              universeProfile={
                settings.recentUniverseProfiles[index.rootPath] ?? null
              }
              onReveal={
                universe.targetRef.current
                  ? revealUniverse(universe.targetRef.current, showToast)
                  : undefined
              }
              showAiAdvisor={isPluginEnabled(
                normalizePluginSettings(settings.rest.plugins),
                "ai-advisor",
              )}
              onAppSettings={() => openSettings("appearance-behavior")}
              onFeedback={() => setFeedbackOpen(true)}
              universeFolder={getBaseName(index.rootPath)}
              activePath={session.activePath}
              activeDirty={activeTab?.dirty ?? false}
              preset={preset}
              dark={dark}
              panelShown={layoutEdits.panelShown}
              onHome={() =>
                suiteChrome ? suiteChrome.onHome() : universe.setScreen("home")
              }
              onPreset={applyPreset}
              onTogglePanel={layoutEdits.togglePanel}
              onReviewChanges={() => setCanonOpen(true)}
              onUniverseSettings={() => openSettings("overview")}
              onToggleTheme={toggleLightDark}
            />
            {universe.status === "error" && universe.errorMessage && (
              <p className="hm-error-banner error-banner" role="alert">
                {universe.errorMessage}
              </p>
            )}
            <DockWorkspace
              layout={session.layout}
              documents={documents}
              tabGroups={session.groups}
              onSelectTab={onSelectTab}
              onCloseTab={onCloseTab}
              onMoveTab={onMoveTab}
              onResize={layoutEdits.resize}
              onToggleTabGroup={layoutEdits.toggleTabGroup}
              onTabGroupMenu={(groupId, x, y) =>
                setGroupMenu({ groupId, x, y })
              }
              onTabMenu={(tab, x, y) =>
                tab.path && setTabMenu({ path: tab.path, x, y })
              }
              onOpenNote={layoutEdits.showExplorer}
              renderTab={(tab) => (
                <DockTabContent
                  tab={tab}
                  index={index}
                  session={session}
                  universe={universe}
                  settings={settings}
                  setSettings={setSettings}
                  editing={editing}
                  saving={saving}
                  updateTab={updateTab}
                  openPath={openPath}
                  variantOf={variantOf}
                  tabMarks={tabMarks}
                  explorerOps={explorerOps}
                  selectedPath={selectedPath}
                  setSelectedPath={setSelectedPath}
                  iconRequest={iconRequest}
                  setIconRequest={setIconRequest}
                  selectedEntity={selectedEntity}
                  graphSettings={graphSettings}
                  setGraphSettings={setGraphSettings}
                  inspector={inspector}
                  inspectorServices={inspectorServices}
                />
              )}
              renderEmptyDocuments={() => (
                <EmptyDocuments
                  universeName={universeDisplayName(index)}
                  state={emptyDocumentsState(
                    index,
                    selectedPath,
                    settings.explorer.folderNotesEnabled,
                  )}
                  onSearch={() => setPalette("commandPalette")}
                  onOpenFolderNote={openPath}
                  onCreateFolderNote={(folder) =>
                    void explorerOps.explorerAction(
                      "editFolderDescription",
                      folder,
                      "folder",
                    )
                  }
                  onNewNote={() => void explorerOps.createNote()}
                  onNewFolder={() =>
                    void explorerOps.explorerAction("newFolder", "", "empty")
                  }
                  onOpenUniverse={() => void universe.openUniverse()}
                />
              )}
            />
          </main>
        )}
      </ErrorBoundary>
      <TabContextMenus
        tabMenu={tabMenu}
        setTabMenu={setTabMenu}
        groupMenu={groupMenu}
        setGroupMenu={setGroupMenu}
        tabMenuEntries={tabMenuEntries}
        tabGroupMenuEntries={tabGroupMenuEntries}
      />
      {closing && (
        <UnsavedChangesDialog
          fileName={closing.title}
          saving={saving.queue.saving}
          onSave={() => void saving.saveAndClose()}
          onDiscard={saving.discardAndClose}
          onCancel={saving.cancelClose}
        />
      )}
      {inWorkspace && !onboarding.dismissed && (
        <OnboardingGuide
          steps={guideSteps}
          onDismiss={onboarding.dismiss}
          onRestart={onboarding.restart}
        />
      )}
      {inWorkspace && palette !== null && (
        <PaletteLayer
          palette={palette}
          setPalette={setPalette}
          index={index}
          activeTab={activeTab}
          editing={editing}
          settings={settings}
          openPath={openPath}
        />
      )}
      <InheritAppearanceDialog {...appearanceChooser.inheritAppearanceDialog} />
      {settingsRequest && (
        <WorkspaceSettingsDialog
          section={settingsRequest.section}
          settings={settings}
          setSettings={setSettings}
          index={index}
          suiteChrome={suiteChrome}
          universe={universe}
          session={session}
          saveConfig={inspectorServices.onUpdatePropertiesConfig}
          openPath={openPath}
          showToast={showToast}
          dialogs={dialogs}
          onResetOnboarding={onboarding.restart}
          onClose={() => setSettingsRequest(null)}
        />
      )}
      {feedbackOpen && (
        <NotesFeedbackDialog
          screen={inWorkspace ? "workspace" : "home"}
          onClose={() => setFeedbackOpen(false)}
          onOpenExternal={(url) =>
            void openExternalUrl(url).catch(() =>
              showToast("Could not open the link.", "error"),
            )
          }
        />
      )}
      {canonOpen && index && (
        <CanonChangesDialog
          changeSets={changes.changeSets}
          files={index.files}
          onApply={(set) => void changes.applyChangeSet(set)}
          onDismiss={(set) => void changes.dismissChangeSet(set)}
          onRefresh={() => void universe.refreshVault()}
          onClose={() => setCanonOpen(false)}
        />
      )}
    </div>
  );
}
