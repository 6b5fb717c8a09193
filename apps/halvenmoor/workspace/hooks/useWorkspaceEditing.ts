// The editors' commands over the workspace: saving, palettes, the outline guide, modes and tabs.
import type { Dispatch, SetStateAction } from "react";
import type { AppDialogs } from "../../../suite/web/ui/dialogs/DialogProvider";
import { flushPendingText } from "../../editor/pendingText";
import {
  useNoteEditing,
  type NoteEditingOptions,
} from "../../editor/useNoteEditing";
import type { ExplorerOperations } from "../../explorer/hooks/useExplorerOperations";
import type { OpenPalette } from "../../palette/paletteShortcuts";
import { setTabMode, type DocumentTab } from "../model/documentTabs";
import type { WorkspaceSettings } from "../model/workspaceSettings";
import { useStableHandlers } from "./stableHandlers";
import type { useSaving } from "./useSaving";
import type { useUniverse } from "./useUniverse";
import type { WorkspaceSessionState } from "./useWorkspaceSession";

export function useWorkspaceEditing({
  universe,
  session,
  settings,
  setSettings,
  settingsOpen,
  suiteInactive,
  saving,
  explorerOps,
  openPath,
  showToast,
  dialogs,
  variantOf,
  setPalette,
}: {
  universe: ReturnType<typeof useUniverse>;
  session: WorkspaceSessionState;
  settings: WorkspaceSettings;
  setSettings: Dispatch<SetStateAction<WorkspaceSettings>>;
  settingsOpen: boolean;
  suiteInactive: boolean;
  saving: ReturnType<typeof useSaving>;
  explorerOps: ExplorerOperations;
  openPath: (path: string) => void;
  showToast: NoteEditingOptions["showToast"];
  dialogs: AppDialogs;
  variantOf: (path: string) => string;
  setPalette: (palette: OpenPalette) => void;
}) {
  const updateTab = (path: string, change: (tab: DocumentTab) => DocumentTab) =>
    session.setTabs((tabs) =>
      tabs.map((tab) => (tab.path === path ? change(tab) : tab)),
    );
  const liveEditing = useNoteEditing({
    index: universe.index,
    activePath: session.activePath,
    storedSettings: settings.rest,
    // Without an open universe there is nothing to act on: keys stay with the native menu.
    // No shortcut reaches the editor while the settings dialog is open.
    suspended: !universe.index || settingsOpen || suiteInactive,
    openPath,
    showToast,
    requestUrl: () =>
      dialogs.promptDialog("Insert link", "https://example.com", "https://"),
    insertImageFile: explorerOps.persistImageFile,
    requestImage: explorerOps.requestImage,
    renameDocument: explorerOps.renameDocument,
    variantOf,
    workspace: {
      save: () => void saving.saveActiveTab(),
      openPanel: ({ panel }) => setPalette(panel),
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
        if (!path) return;
        flushPendingText(path);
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
  // The resolver's identity marks a new index: the editors redecorate their links on it.
  const editing = useStableHandlers(liveEditing, ["resolveWikilink"]);
  return { editing, updateTab };
}
