// The notes application's root: it owns the workspace state and hands data and callbacks to the
// panels, which hold no model logic of their own.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { listenToHost } from "../../suite/web/hostServices";
import { registerQuitGuard } from "../../suite/web/quitGuard";
import type { SuiteChrome } from "../../suite/web/shell/suiteChrome";
import {
  isDarkTheme,
  toggleThemeMode,
} from "../../suite/web/themes/themeRegistry";
import { useAppDialogs } from "../../suite/web/ui/dialogs/DialogProvider";
import {
  ContextMenu,
  type ContextMenuEntry,
} from "../../suite/web/ui/menus/ContextMenu";
import { useToast } from "../../suite/web/ui/toasts/ToastProvider";
import { getBaseName } from "../model/notePath";
import { isFolderNote } from "../model/fileTree";
import { DockWorkspace, type DockDocumentInfo } from "./dock/DockWorkspace";
import { useChangeSets } from "./hooks/useChangeSets";
import { useSaving } from "./hooks/useSaving";
import { useUniverse } from "./hooks/useUniverse";
import {
  usePersistedSession,
  useWorkspaceSession,
} from "./hooks/useWorkspaceSession";
import { useWorkspaceSettings } from "./hooks/useWorkspaceSettings";
import {
  activateDockTab,
  hasDockPanel,
  isDocumentTab,
  moveDockTab,
  openDocumentTab,
  orderTabsByLayout,
  presetLayout,
  removeDockTab,
  resizeSplit,
  toggleDockPanel,
  type DockMove,
  type DockTab,
  type LayoutPreset,
} from "./model/dockLayout";
import {
  createTab,
  setTabMode,
  updateTabText,
  type DocumentTab,
} from "./model/documentTabs";
import { useNoteEditing } from "../editor/useNoteEditing";
import {
  groupOfPath,
  newGroupFromTab,
  removeTabFromGroup,
  toggleTabGroup,
} from "./model/tabGroups";
import {
  recordFileAccess,
  rememberRecentFile,
  universeDisplayName,
} from "./model/workspaceSettings";
import { CanonChangesDialog } from "./views/CanonChangesDialog";
import { DocumentPane } from "./views/DocumentPane";
import { ExplorerList } from "./views/ExplorerList";
import { NotesHome } from "./views/NotesHome";
import { UnsavedChangesDialog } from "./views/UnsavedChangesDialog";
import { WorkspaceTopBar } from "./views/WorkspaceTopBar";
import "./workspace.css";

export function HalvenmoorApp({ suiteChrome }: { suiteChrome?: SuiteChrome }) {
  const { showToast } = useToast();
  const dialogs = useAppDialogs();
  const [settings, setSettings] = useWorkspaceSettings();
  const [preset, setPreset] = useState<LayoutPreset>("default");
  const [selectedPath, setSelectedPathState] = useState<string | null>(null);
  const [canonOpen, setCanonOpen] = useState(false);
  const [tabMenu, setTabMenu] = useState<{
    path: string;
    x: number;
    y: number;
  } | null>(null);
  const session = useWorkspaceSession();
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
  });
  const rootPath = universe.index?.rootPath ?? null;
  usePersistedSession(
    rootPath,
    settings.editor.persistTabs,
    session,
    setSettings,
  );

  const setSelectedPath = useCallback(
    (path: string | null) => {
      setSelectedPathState(path);
      universe.trackSelection(path);
    },
    [universe],
  );

  const saving = useSaving({
    session,
    targetRef: universe.targetRef,
    confirmCloseDirtyTab: settings.editor.confirmCloseDirtyTab,
    showToast,
    fail: universe.fail,
    clearError: universe.clearError,
    refreshVault: universe.refreshVault,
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

  // Theme: the suite's style when inside the suite, else the application's own.
  const theme = suiteChrome?.suiteSettings.style ?? settings.theme;
  const dark = isDarkTheme(theme);
  useEffect(() => {
    if (!suiteChrome)
      document.documentElement.setAttribute("data-theme", settings.theme);
  }, [suiteChrome, settings.theme]);
  const toggleLightDark = useCallback(() => {
    const suite = suiteRef.current;
    if (suite) suite.suiteSettings.onToggleStyleMode();
    else
      setSettings((current) => ({
        ...current,
        theme: toggleThemeMode(current.theme),
      }));
  }, [setSettings]);

  // Nothing typed is lost on quit, reload or a relaunch without the user's say.
  useEffect(
    () =>
      registerQuitGuard({
        hasUnsavedWork: () => session.tabsRef.current.some((tab) => tab.dirty),
        settle: () => settleRef.current(),
      }),
    [session.tabsRef],
  );
  useEffect(
    () =>
      suiteChrome?.registerUnsavedWorkCheck(() =>
        session.tabsRef.current.some((tab) => tab.dirty),
      ),
    [suiteChrome?.registerUnsavedWorkCheck, session.tabsRef],
  );

  // The suite's shared universe; the application reports ready once it has been read (or failed).
  const sharedPath = suiteChrome?.sharedUniversePath ?? null;
  const hasSuite = suiteChrome !== undefined;
  useEffect(() => {
    if (!hasSuite) return;
    const ready = () => suiteRef.current?.onReady();
    if (!sharedPath || universe.indexRef.current?.rootPath === sharedPath) {
      ready();
      return;
    }
    void universe.openShared(sharedPath, ready);
    // Only a new shared path opens anything: the application's own opens are reported to the suite.
  }, [hasSuite, sharedPath]);

  // The workspace is usable once the new universe's explorer and tabs are on screen.
  useEffect(() => {
    if (rootPath) performance.mark("hm:open:usable");
  }, [rootPath]);

  const openPath = useCallback(
    (path: string) => {
      const index = universe.indexRef.current;
      const file = index?.files.find(
        (candidate) => candidate.relativePath === path,
      );
      if (!index || !file) return;
      setSelectedPath(path);
      if (!session.tabsRef.current.some((tab) => tab.path === path)) {
        session.setTabs((tabs) => [
          ...tabs,
          createTab(file, settings.editor.defaultMode),
        ]);
        setPreset("custom");
      }
      session.setActivePath(path);
      session.setLayout((layout) => openDocumentTab(layout, path));
      setSettings((current) =>
        recordFileAccess(
          rememberRecentFile(current, path),
          index.rootPath,
          path,
          Date.now(),
        ),
      );
    },
    [
      universe.indexRef,
      session,
      settings.editor.defaultMode,
      setSettings,
      setSelectedPath,
    ],
  );

  const updateTab = (path: string, change: (tab: DocumentTab) => DocumentTab) =>
    session.setTabs((tabs) =>
      tabs.map((tab) => (tab.path === path ? change(tab) : tab)),
    );
  const editing = useNoteEditing({
    index: universe.index,
    activePath: session.activePath,
    storedSettings: settings.rest,
    // Without an open universe there is nothing to act on: keys stay with the native menu.
    suspended: !universe.index || (suiteChrome ? !suiteChrome.active : false),
    openPath,
    showToast,
    requestUrl: () =>
      dialogs.promptDialog("Insert link", "https://example.com", "https://"),
    workspace: {
      save: () => void saving.saveActiveTab(),
      openPanel: () => {},
      toggleOutline: () =>
        setSettings((current) => ({
          ...current,
          editor: {
            ...current.editor,
            outlineGuideEnabled: !current.editor.outlineGuideEnabled,
          },
        })),
      collapseExplorerFolders: () => session.setExpanded(new Set()),
      switchMode: () => {
        const path = session.activePath;
        if (path)
          updateTab(path, (tab) =>
            setTabMode(tab, tab.mode === "write" ? "source" : "write"),
          );
      },
      closeTab: () => {
        if (session.activePath) saving.closeTab(session.activePath);
      },
      activateAdjacentTab: ({ direction }) => {
        const tabs = session.tabsRef.current;
        const at = tabs.findIndex((tab) => tab.path === session.activePath);
        const next = tabs[(at + direction + tabs.length) % tabs.length];
        if (next && at >= 0) openPath(next.path);
      },
    },
  });

  const menuHandler = useRef<(id: string) => void>(() => {});
  menuHandler.current = (id: string) => {
    if (editing.runMenu(id)) return;
    else if (id === "hm:file:open-universe") void universe.openUniverse();
    else if (id === "hm:view:toggle-light-dark") toggleLightDark();
  };
  useEffect(
    () =>
      listenToHost<unknown>("halvenmoor-menu", (payload) =>
        menuHandler.current(String(payload)),
      ),
    [],
  );

  const applyPreset = (next: LayoutPreset) => {
    setPreset(next);
    session.setLayout(
      presetLayout(next, session.tabsRef.current, session.activePath),
    );
  };

  const onMoveTab = (move: DockMove) => {
    const next = moveDockTab(session.layout, move);
    if (!move.tabId.startsWith("document:")) setPreset("custom");
    session.setLayout(next);
    session.setTabs((tabs) => orderTabsByLayout(tabs, next));
  };

  const onSelectTab = (_groupId: string, tab: DockTab) => {
    session.setLayout((layout) => activateDockTab(layout, tab.id));
    if (isDocumentTab(tab) && tab.path) {
      session.setActivePath(tab.path);
      setSelectedPath(tab.path);
    }
  };

  const onCloseTab = (tab: DockTab) => {
    if (isDocumentTab(tab) && tab.path) {
      saving.closeTab(tab.path);
      return;
    }
    setPreset("custom");
    session.setLayout((layout) => removeDockTab(layout, tab.id));
  };

  const documents = useMemo(() => {
    const info = new Map<string, DockDocumentInfo>();
    const index = universe.index;
    for (const tab of session.tabs) {
      const file = index?.files.find(
        (candidate) => candidate.relativePath === tab.path,
      );
      const folder = tab.path.includes("/")
        ? tab.path.slice(0, tab.path.lastIndexOf("/"))
        : "";
      info.set(tab.path, {
        dirty: tab.dirty,
        folderNote:
          file && folder ? isFolderNote(file, getBaseName(folder)) : false,
      });
    }
    return info;
  }, [session.tabs, universe.index]);

  const tabMenuEntries = (path: string): ContextMenuEntry[] => {
    const item = (label: string, run: () => void): ContextMenuEntry => ({
      kind: "item",
      label,
      onSelect: () => {
        setTabMenu(null);
        run();
      },
    });
    const grouped = groupOfPath(session.groups, path) !== undefined;
    return [
      item("Close tab", () => saving.closeTab(path)),
      item("Close other tabs", () =>
        saving.bulkClose({ kind: "others", path }),
      ),
      item("Close tabs to the right", () =>
        saving.bulkClose({ kind: "right", path }),
      ),
      item("Close saved tabs", () => saving.bulkClose({ kind: "saved" })),
      item("Close all tabs", () => saving.bulkClose({ kind: "all" })),
      { kind: "separator" },
      grouped
        ? item("Remove from group", () =>
            session.setGroups((groups) => removeTabFromGroup(groups, path)),
          )
        : item("New group from tab", () =>
            session.setGroups((groups) =>
              newGroupFromTab(groups, path, Date.now()),
            ),
          ),
    ];
  };

  const switcher = suiteChrome?.renderAppSwitcher();
  const index = universe.index;
  const activeTab = session.tabs.find((tab) => tab.path === session.activePath);
  const closing = saving.queue.current
    ? session.tabs.find((tab) => tab.path === saving.queue.current)
    : undefined;

  return (
    <div
      className="halvenmoor-app"
      data-theme-mode={dark ? "dark" : "light"}
      data-status={universe.status}
    >
      {universe.screen === "home" || !index ? (
        <NotesHome
          switcher={switcher}
          dark={dark}
          status={universe.status}
          errorMessage={universe.errorMessage}
          recentUniverse={settings.recentUniverse}
          recentUniverses={settings.recentUniverses}
          profiles={settings.recentUniverseProfiles}
          missing={universe.missing}
          openUniverseName={index ? universeDisplayName(index) : null}
          onReturn={() => universe.setScreen("workspace")}
          onOpen={() => void universe.openUniverse()}
          onCreate={() => void universe.createUniverse()}
          onOpenRecent={(path) => void universe.openRecentUniverse(path)}
          onToggleTheme={toggleLightDark}
        />
      ) : (
        <main
          className="hm-workspace"
          style={
            {
              "--dock-tab-scale": settings.editor.dockTabScale,
            } as React.CSSProperties
          }
        >
          <WorkspaceTopBar
            switcher={switcher}
            universeName={universeDisplayName(index)}
            universeFolder={getBaseName(index.rootPath)}
            activePath={session.activePath}
            activeDirty={activeTab?.dirty ?? false}
            preset={preset}
            dark={dark}
            panelShown={(kind) => hasDockPanel(session.layout, kind)}
            onHome={() =>
              suiteChrome ? suiteChrome.onHome() : universe.setScreen("home")
            }
            onPreset={applyPreset}
            onTogglePanel={(kind) => {
              setPreset("custom");
              session.setLayout((layout) => toggleDockPanel(layout, kind));
            }}
            onReviewChanges={() => setCanonOpen(true)}
            onToggleTheme={toggleLightDark}
          />
          {universe.status === "error" && universe.errorMessage && (
            <p className="hm-error-banner" role="alert">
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
            onResize={(splitId, ratio) =>
              session.setLayout((layout) => {
                const next = resizeSplit(layout, splitId, ratio);
                if (next !== layout) setPreset("custom");
                return next;
              })
            }
            onToggleTabGroup={(id) =>
              session.setGroups((groups) => toggleTabGroup(groups, id))
            }
            onTabMenu={(tab, x, y) =>
              tab.path && setTabMenu({ path: tab.path, x, y })
            }
            onOpenNote={() =>
              session.setLayout((layout) =>
                hasDockPanel(layout, "explorer")
                  ? activateDockTab(layout, "panel:explorer")
                  : toggleDockPanel(layout, "explorer"),
              )
            }
            renderTab={(tab) =>
              isDocumentTab(tab) ? (
                <DocumentPane
                  tab={session.tabs.find(
                    (candidate) => candidate.path === tab.path,
                  )}
                  onReopen={() => tab.path && openPath(tab.path)}
                  active={tab.path === session.activePath}
                  editorSettings={settings.editor}
                  editing={editing}
                  canSave={index !== null}
                  readOnly={index === null}
                  onChange={(path, text) =>
                    updateTab(path, (candidate) =>
                      updateTabText(candidate, text),
                    )
                  }
                  onChooseMode={(path, choice) =>
                    updateTab(path, (candidate) =>
                      setTabMode(candidate, choice),
                    )
                  }
                  onSourceView={(path, sourceView) =>
                    updateTab(path, (candidate) => ({
                      ...setTabMode(candidate, "source"),
                      sourceView,
                    }))
                  }
                  onSave={(path) => void saving.saveTab(path)}
                  onActivate={(path) => {
                    if (path !== session.activePath)
                      session.setActivePath(path);
                  }}
                />
              ) : tab.kind === "explorer" ? (
                <ExplorerList
                  index={index}
                  selectedPath={selectedPath}
                  onOpen={openPath}
                />
              ) : (
                <p className="dock-empty">{tab.title}</p>
              )
            }
            renderEmptyDocuments={() => (
              <div className="hm-empty-documents">
                <h2>No document selected</h2>
                <p>Select a file from the explorer or start a new note.</p>
              </div>
            )}
          />
        </main>
      )}
      {tabMenu && (
        <ContextMenu
          x={tabMenu.x}
          y={tabMenu.y}
          label="Tab menu"
          entries={tabMenuEntries(tabMenu.path)}
          onClose={() => setTabMenu(null)}
        />
      )}
      {closing && (
        <UnsavedChangesDialog
          fileName={closing.title}
          saving={saving.queue.saving}
          onSave={() => void saving.saveAndClose()}
          onDiscard={saving.discardAndClose}
          onCancel={saving.cancelClose}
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
