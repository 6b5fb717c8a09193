// What the dock and the tab menu do: open, select, move and close tabs, presets, and the tab menu.
import {
  useCallback,
  useMemo,
  useRef,
  type Dispatch,
  type SetStateAction,
} from "react";
import type { ContextMenuEntry } from "../../../suite/web/ui/menus/ContextMenu";
import { isFolderNote } from "../../model/fileTree";
import { getBaseName } from "../../../universe/notePath";
import type { DockDocumentInfo } from "../dock/DockWorkspace";
import {
  activateDockTab,
  DOCUMENTS_GROUP,
  documentTabId,
  findGroupOfTab,
  isDocumentTab,
  moveDockTab,
  openDocumentTab,
  orderTabsByLayout,
  presetLayout,
  removeDockTab,
  type DockMove,
  type DockTab,
  type LayoutPreset,
} from "../model/dockLayout";
import { createTab, type RequestedMode } from "../model/documentTabs";
import {
  addTabToGroup,
  cycleTabGroupColor,
  groupOfPath,
  newGroupFromTab,
  removeTabFromGroup,
  renameTabGroup,
  toggleTabGroup,
  ungroupTabs,
} from "../model/tabGroups";
import {
  recordFileAccess,
  rememberRecentFile,
  type WorkspaceSettings,
} from "../model/workspaceSettings";
import type { OpenTabMarks } from "./useOpenTabMarks";
import type { useSaving } from "./useSaving";
import type { useUniverse } from "./useUniverse";
import type { WorkspaceSessionState } from "./useWorkspaceSession";

interface TabActionOptions {
  readonly universe: ReturnType<typeof useUniverse>;
  readonly session: WorkspaceSessionState;
  readonly saving: ReturnType<typeof useSaving>;
  /** Which tabs are open and dirty; the dock's tab bars follow these, not each tab's text. */
  readonly marks: OpenTabMarks;
  readonly defaultMode: RequestedMode;
  readonly setSettings: Dispatch<SetStateAction<WorkspaceSettings>>;
  readonly setSelectedPath: (path: string | null) => void;
  readonly setPreset: (preset: LayoutPreset) => void;
  readonly closeTabMenu: () => void;
  readonly prompt: (
    title: string,
    placeholder: string,
    defaultValue: string,
  ) => Promise<string | null>;
}

export function useTabActions({
  universe,
  session,
  saving,
  marks,
  defaultMode,
  setSettings,
  setSelectedPath,
  setPreset,
  closeTabMenu,
  prompt,
}: TabActionOptions) {
  // The explorer's rows keep one callback for the life of the workspace; it reads the latest state.
  const current = {
    universe,
    session,
    defaultMode,
    setSettings,
    setSelectedPath,
    setPreset,
  };
  const latest = useRef(current);
  latest.current = current;
  const openPath = useCallback((path: string) => {
    const {
      universe,
      session,
      defaultMode,
      setSettings,
      setSelectedPath,
      setPreset,
    } = latest.current;
    const index = universe.indexRef.current;
    const file = index?.files.find(
      (candidate) => candidate.relativePath === path,
    );
    if (!index || !file) return;
    setSelectedPath(path);
    if (!session.tabsRef.current.some((tab) => tab.path === path)) {
      session.setTabs((tabs) => [...tabs, createTab(file, defaultMode)]);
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
  }, []);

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
    for (const path of marks.openPaths) {
      const file = index?.files.find(
        (candidate) => candidate.relativePath === path,
      );
      const folder = path.includes("/")
        ? path.slice(0, path.lastIndexOf("/"))
        : "";
      info.set(path, {
        dirty: marks.dirtyPaths.has(path),
        folderNote:
          file && folder ? isFolderNote(file, getBaseName(folder)) : false,
      });
    }
    return info;
  }, [marks, universe.index]);

  const tabMenuEntries = (path: string): ContextMenuEntry[] => {
    const item = (label: string, run: () => void): ContextMenuEntry => ({
      kind: "item",
      label,
      onSelect: () => {
        closeTabMenu();
        run();
      },
    });
    const current = groupOfPath(session.groups, path);
    const grouped = current !== undefined;
    const addToGroup = session.groups
      .filter((group) => group !== current)
      .map((group) =>
        item(`Add to group "${group.name}"`, () => {
          setPreset("custom");
          session.setTabs((tabs) => [
            ...tabs.filter((tab) => tab.path !== path),
            ...tabs.filter((tab) => tab.path === path),
          ]);
          session.setGroups((groups) => addTabToGroup(groups, path, group.id));
          // The document tab goes to the end of its group in the dock too.
          session.setLayout((layout) => {
            const tabId = documentTabId(path);
            const holder = findGroupOfTab(layout, tabId)?.id ?? DOCUMENTS_GROUP;
            return moveDockTab(layout, {
              tabId,
              sourceGroupId: holder,
              targetGroupId: holder,
              position: "center",
            });
          });
        }),
      );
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
      ...addToGroup,
    ];
  };

  /** The document-group menu; `reopen` shows it again when the rename prompt is cancelled. */
  const tabGroupMenuEntries = (
    groupId: string,
    reopen: () => void,
  ): ContextMenuEntry[] => {
    const group = session.groups.find((candidate) => candidate.id === groupId);
    if (!group) return [];
    const item = (label: string, run: () => void): ContextMenuEntry => ({
      kind: "item",
      label,
      onSelect: run,
    });
    return [
      item("Rename group", () => {
        void prompt("Rename tab group", "Group name", group.name).then(
          (answer) => {
            if (!answer) return reopen();
            session.setGroups((groups) =>
              renameTabGroup(groups, groupId, answer),
            );
          },
        );
      }),
      item("Change color", () =>
        session.setGroups((groups) => cycleTabGroupColor(groups, groupId)),
      ),
      item(group.collapsed ? "Expand group" : "Collapse group", () =>
        session.setGroups((groups) => toggleTabGroup(groups, groupId)),
      ),
      item("Ungroup", () =>
        session.setGroups((groups) => ungroupTabs(groups, groupId)),
      ),
      { kind: "separator" },
      item("Close group", () =>
        saving.bulkClose({ kind: "group", paths: group.tabPaths }),
      ),
    ];
  };

  return {
    openPath,
    applyPreset,
    onMoveTab,
    onSelectTab,
    onCloseTab,
    documents,
    tabMenuEntries,
    tabGroupMenuEntries,
  };
}
