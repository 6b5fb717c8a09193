// Opening, creating, reopening and re-reading a universe, and rebuilding the workspace around each
// snapshot. Reads that are superseded or outlived by the component change nothing.
import { createDemoBrowserUniverse } from "../../storage/demoUniverse";
import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type Dispatch,
  type SetStateAction,
} from "react";
import {
  buildVaultIndex,
  buildVaultIndexInTasks,
  patchVaultIndex,
  type VaultIndex,
  type VaultIndexOptions,
} from "../../model/vaultIndex";
import type { VaultReadResult } from "../../../universe/vaultSnapshot";
import {
  frontmatterComing,
  frontmatterPrepared,
} from "../../../universe/preparedFrontmatter";
import {
  answerIndexRead,
  failIndexRead,
  noIndexReads,
  recordSavedNote,
  startIndexRead,
} from "../model/indexReads";
import { isDesktopApp } from "../../../suite/web/ui/platform";
import type { LayoutPreset } from "../model/dockLayout";
import type { PathChange } from "../model/pathChange";
import { restoreWorkspace } from "../model/workspaceSession";
import {
  rememberRecentUniverse,
  removeRecentUniverse,
  universeSummary,
  type WorkspaceSettings,
} from "../model/workspaceSettings";
import {
  createDesktopUniverse,
  FOLDER_ACCESS_EXPIRED,
  pickBrowserFolder,
  pickDesktopFolder,
  readUniverse,
  saveVaultFile,
  vaultRootPath,
  type VaultTarget,
} from "../../storage/vaultStorage";
import type { WorkspaceSessionState } from "./useWorkspaceSession";
import { ensureBrowserWritePermission } from "../../storage/browserFolder";
import type {
  AppearanceChoice,
  AppearanceSourceOption,
} from "../../../suite/web/ui/dialogs/InheritAppearanceDialog";
import {
  BROWSER_ROOT_PREFIX,
  inheritanceCandidates,
  needsFirstSetup,
  notesAppearancePath,
  rememberedAppearance,
  withUniverseAppearance,
} from "../model/universeLifecycle";

export type WorkspaceStatus = "idle" | "loading" | "ready" | "error";
export type WorkspaceScreen = "home" | "workspace";

export const NEW_UNIVERSE_TOAST =
  "Esta carpeta será la raíz de tu universo. Todas las aplicaciones de Orvanel Vorne trabajarán sobre ella.";
export const SHARED_IN_BROWSER =
  "A shared desktop universe cannot be opened from the web runtime.";

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

interface UniverseOptions {
  readonly settings: WorkspaceSettings;
  readonly setSettings: Dispatch<SetStateAction<WorkspaceSettings>>;
  readonly session: WorkspaceSessionState;
  readonly setSelectedPath: (path: string | null) => void;
  readonly setPreset: (preset: LayoutPreset) => void;
  readonly showToast: (
    message: string,
    kind?: "success" | "error" | "warning" | "info",
  ) => void;
  readonly prompt: (
    title: string,
    placeholder?: string,
  ) => Promise<string | null>;
  /** Asks about unsaved tabs before another universe replaces them; false keeps the current one. */
  readonly settleUnsaved: () => Promise<boolean>;
  /** Tells the suite which universe the application opened itself. */
  readonly reportUniverse?: (rootPath: string) => void;
  /** The inherit-appearance chooser; null when cancelled. */
  readonly chooseAppearance: (
    options: readonly AppearanceSourceOption[],
  ) => Promise<AppearanceChoice | null>;
  /** Opens the settings of a universe that has no properties or metadata yet. */
  readonly openFirstSetup: () => void;
}

/** The source universe's appearance file, when it has one, written into the new universe; best effort. */
async function copyAppearance(source: string, root: string): Promise<void> {
  try {
    const snapshot = await readUniverse({ kind: "desktop", rootPath: source });
    const file = snapshot.files.find(
      (candidate) => candidate.relativePath === notesAppearancePath,
    );
    if (!file) return;
    await saveVaultFile(
      { kind: "desktop", rootPath: root },
      notesAppearancePath,
      file.content,
      null,
      "Could not copy universe appearance.",
    );
  } catch (error) {
    // The new universe simply starts with the default look.
    console.warn("Could not copy universe appearance:", error);
  }
}

export function useUniverse(options: UniverseOptions) {
  const [index, setIndex] = useState<VaultIndex | null>(null);
  const [target, setTarget] = useState<VaultTarget | null>(null);
  const [status, setStatus] = useState<WorkspaceStatus>("idle");
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const [screen, setScreen] = useState<WorkspaceScreen>("home");
  const [missing, setMissing] = useState<ReadonlySet<string>>(() => new Set());
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const indexRef = useRef<VaultIndex | null>(null);
  const targetRef = useRef<VaultTarget | null>(null);
  const selectedRef = useRef<string | null>(null);
  // The text of the open universe's appearance file as last read or written (none when absent).
  const appearanceRef = useRef<string | null>(null);
  const firstSetupShown = useRef(new Set<string>());
  const reads = useRef(noIndexReads);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const fail = useCallback((message: string) => {
    setStatus("error");
    setErrorMessage(message);
  }, []);

  /**
   * A numbered read: undefined when a newer read has been applied meanwhile (this answer is dropped).
   * With `indexing`, the index is built in short tasks as the snapshot comes in, and comes with it.
   */
  const readInOrder = useCallback(
    async (
      readTarget: VaultTarget,
      opening = false,
      indexing?: VaultIndexOptions,
    ): Promise<
      { snapshot: VaultReadResult; index?: VaultIndex } | undefined
    > => {
      const started = startIndexRead(reads.current, opening);
      reads.current = started.reads;
      let snapshot: VaultReadResult;
      let index: VaultIndex | undefined;
      try {
        snapshot = await readUniverse(readTarget);
        // The notes' front matter, read off the window's thread as the snapshot came in.
        const frontmatter = frontmatterPrepared(snapshot);
        const building =
          indexing &&
          buildVaultIndexInTasks(
            snapshot,
            indexing,
            frontmatterComing(snapshot),
          );
        await frontmatter;
        if (opening) performance.mark("hm:open:read");
        index = await building;
      } catch (error) {
        reads.current = failIndexRead(reads.current, started.number);
        throw error;
      }
      const answer = answerIndexRead(reads.current, started.number, snapshot);
      if (!answer) return undefined;
      reads.current = answer.reads;
      // A save laid over the snapshot: the index is built again from the files as saved.
      return answer.snapshot === snapshot
        ? { snapshot, index }
        : { snapshot: answer.snapshot };
    },
    [],
  );

  const statusBack = useCallback(
    () => setStatus(indexRef.current ? "ready" : "idle"),
    [],
  );

  const applyVaultSnapshot = useCallback(
    (
      snapshot: VaultReadResult,
      nextTarget: VaultTarget,
      preferredPath?: string | null,
      pathChange?: PathChange | readonly PathChange[],
      built?: VaultIndex,
    ) => {
      const {
        settings,
        setSettings,
        session,
        setSelectedPath,
        setPreset,
        showToast,
      } = optionsRef.current;
      const nextIndex =
        built ??
        buildVaultIndex(snapshot, {
          folderNotesEnabled: settings.explorer.folderNotesEnabled,
        });
      performance.mark("hm:open:indexed");
      const previousRoot = indexRef.current?.rootPath ?? null;
      const rootChanged = previousRoot !== nextIndex.rootPath;
      const restored = restoreWorkspace({
        index: nextIndex,
        currentRoot: previousRoot,
        tabs: session.tabsRef.current,
        activePath: session.activePath,
        selectedPath: selectedRef.current,
        layout: rootChanged ? null : session.layout,
        groups: session.groups,
        sessions: settings.sessions,
        persistTabs: settings.editor.persistTabs,
        preferredPath,
        pathChange,
      });
      if (rootChanged) appearanceRef.current = rememberedAppearance(nextIndex);
      indexRef.current = nextIndex;
      targetRef.current = nextTarget;
      setIndex(nextIndex);
      setTarget(nextTarget);
      setScreen("workspace");
      setStatus("ready");
      setErrorMessage(null);
      if (rootChanged) {
        showToast(NEW_UNIVERSE_TOAST, "success");
        const stored =
          settings.sessions[nextIndex.rootPath]?.explorerExpandedPaths;
        session.setExpanded(new Set(stored ?? []));
      }
      setSettings((current) => {
        const remembered = rememberRecentUniverse(
          current,
          nextIndex.rootPath,
          universeSummary(nextIndex),
        );
        return rootChanged
          ? withUniverseAppearance(
              remembered,
              nextIndex.vaultAppearanceSettings,
            )
          : remembered;
      });
      if (
        needsFirstSetup(nextIndex) &&
        !firstSetupShown.current.has(nextIndex.rootPath)
      ) {
        firstSetupShown.current.add(nextIndex.rootPath);
        optionsRef.current.openFirstSetup();
      }
      setMissing((current) => {
        if (!current.has(nextIndex.rootPath)) return current;
        const next = new Set(current);
        next.delete(nextIndex.rootPath);
        return next;
      });
      session.setLayout(restored.layout);
      session.setGroups(restored.groups);
      setPreset("custom");
      session.setTabs(() => restored.tabs);
      session.setActivePath(restored.nextPath);
      selectedRef.current = restored.nextPath;
      setSelectedPath(restored.nextPath);
      return nextIndex;
    },
    [],
  );

  // A read for a new universe: unsaved tabs of the current one are settled first.
  const openTarget = useCallback(
    async (
      nextTarget: VaultTarget,
      preferredPath?: string | null,
    ): Promise<boolean> => {
      if (
        indexRef.current &&
        indexRef.current.rootPath !== vaultRootPath(nextTarget) &&
        !(await optionsRef.current.settleUnsaved())
      ) {
        statusBack();
        return false;
      }
      setStatus("loading");
      setErrorMessage(null);
      // Marks for the opening benchmark: read, index, workspace usable.
      performance.mark("hm:open:start");
      const read = await readInOrder(nextTarget, true, {
        folderNotesEnabled:
          optionsRef.current.settings.explorer.folderNotesEnabled,
      });
      // Superseded by a later open: that one reports.
      if (!alive.current || !read) return false;
      applyVaultSnapshot(
        read.snapshot,
        nextTarget,
        preferredPath,
        undefined,
        read.index,
      );
      return true;
    },
    [applyVaultSnapshot, statusBack, readInOrder],
  );

  const report = (root: string) => {
    if (isDesktopApp()) optionsRef.current.reportUniverse?.(root);
  };

  const openUniverse = useCallback(async () => {
    setStatus("loading");
    setErrorMessage(null);
    try {
      if (isDesktopApp()) {
        const chosen = await pickDesktopFolder();
        if (!chosen) return statusBack();
        if (await openTarget({ kind: "desktop", rootPath: chosen }))
          report(chosen);
      } else {
        const handle = await pickBrowserFolder();
        if (!handle) return statusBack();
        await ensureBrowserWritePermission(handle);
        await openTarget({ kind: "browser", root: handle });
      }
    } catch (error) {
      console.error("[openUniverse] Error:", error);
      fail(errorText(error));
    }
  }, [openTarget, statusBack, fail]);

  /** The sample universe, held in memory: nothing is written to disk. */
  const openDemoUniverse = useCallback(async () => {
    setErrorMessage(null);
    try {
      const handle = createDemoBrowserUniverse();
      await openTarget({ kind: "browser", root: handle });
    } catch (error) {
      fail(errorText(error));
    }
  }, [openTarget, fail]);

  const createUniverse = useCallback(async () => {
    setErrorMessage(null);
    if (!isDesktopApp()) return openUniverse();
    try {
      const parent = await pickDesktopFolder();
      if (!parent) return statusBack();
      const name = await optionsRef.current.prompt(
        "Create universe",
        "Universe folder name",
      );
      if (!name || name.trim() === "") return statusBack();
      const candidates = inheritanceCandidates(
        optionsRef.current.settings,
        missingRef.current,
      );
      let source: string | null = null;
      if (candidates.length > 0) {
        const choice = await optionsRef.current.chooseAppearance(candidates);
        if (!choice) return statusBack();
        if (choice.type === "inherit") source = choice.path;
      }
      setStatus("loading");
      const root = await createDesktopUniverse(parent, name);
      if (source) await copyAppearance(source, root);
      const rootNote = `${root.split(/[/\\]/).filter(Boolean).pop() ?? ""}.md`;
      if (await openTarget({ kind: "desktop", rootPath: root }, rootNote))
        report(root);
    } catch (error) {
      fail(errorText(error));
    }
  }, [openUniverse, openTarget, statusBack, fail]);

  const missingRef = useRef(missing);
  missingRef.current = missing;

  const markMissing = (path: string, isMissing: boolean) =>
    setMissing((current) => {
      if (current.has(path) === isMissing) return current;
      const next = new Set(current);
      if (isMissing) next.add(path);
      else next.delete(path);
      return next;
    });

  const openRecentUniverse = useCallback(
    async (
      path: string | null = optionsRef.current.settings.recentUniverse,
    ) => {
      if (!path || path.startsWith(BROWSER_ROOT_PREFIX)) return;
      try {
        if (await openTarget({ kind: "desktop", rootPath: path })) {
          markMissing(path, false);
          report(path);
        }
      } catch (error) {
        markMissing(path, true);
        fail(`Recent universe was not found: ${path}. ${errorText(error)}`);
      }
    },
    [openTarget, fail],
  );

  /** The start-up read of the last universe: a failure shows the read's own message. */
  const openAtStartup = useCallback(
    async (path: string): Promise<void> => {
      try {
        await openTarget({ kind: "desktop", rootPath: path });
      } catch (error) {
        if (!alive.current) return;
        markMissing(path, true);
        fail(errorText(error));
      }
    },
    [openTarget, fail],
  );

  const removeRecent = useCallback((path: string) => {
    optionsRef.current.setSettings((current) =>
      removeRecentUniverse(current, path),
    );
    markMissing(path, false);
    optionsRef.current.showToast("Removed from dashboard.", "success");
  }, []);

  const readVaultSnapshot =
    useCallback(async (): Promise<VaultReadResult | null> => {
      const current = targetRef.current;
      if (!current) return null;
      if (current.kind === "desktop" && !isDesktopApp())
        throw new Error(FOLDER_ACCESS_EXPIRED);
      const read = await readInOrder(current);
      // A newer read has been applied, or another universe opened meanwhile.
      return read && targetRef.current === current ? read.snapshot : null;
    }, [readInOrder]);

  const reloadVault = useCallback(
    async (
      preferredPath?: string | null,
      pathChange?: PathChange | readonly PathChange[],
    ) => {
      const snapshot = await readVaultSnapshot();
      if (!snapshot || !targetRef.current) return null;
      return applyVaultSnapshot(
        snapshot,
        targetRef.current,
        preferredPath,
        pathChange,
      );
    },
    [readVaultSnapshot, applyVaultSnapshot],
  );

  /** Re-reads the index only: tabs, layout and toasts stay as they are. */
  const refreshVault = useCallback(async () => {
    const snapshot = await readVaultSnapshot();
    if (!snapshot || !alive.current) return;
    const { settings, setSettings } = optionsRef.current;
    const next = buildVaultIndex(snapshot, {
      folderNotesEnabled: settings.explorer.folderNotesEnabled,
    });
    indexRef.current = next;
    setIndex(next);
    setScreen("workspace");
    setStatus("ready");
    setSettings((current) =>
      rememberRecentUniverse(current, next.rootPath, universeSummary(next)),
    );
    performance.mark("hm:refresh:done");
  }, [readVaultSnapshot]);

  /**
   * A note just written with `content`: the index takes it at once, without reading the universe again
   * (which is read only when the index cannot be patched for that file).
   */
  const applySavedNote = useCallback(
    async (path: string, content: string, modifiedMs: number | null) => {
      const current = indexRef.current;
      const file = current?.files.find(
        (candidate) => candidate.relativePath === path,
      );
      // Without the file's new time the next save could not be checked against the disk: read it.
      const saved = file &&
        modifiedMs !== null && { ...file, content, modifiedMs };
      const next =
        current &&
        saved &&
        patchVaultIndex(current, saved, {
          folderNotesEnabled:
            optionsRef.current.settings.explorer.folderNotesEnabled,
        });
      if (!next || !saved) return refreshVault();
      reads.current = recordSavedNote(reads.current, saved);
      indexRef.current = next;
      setIndex(next);
      // As after a re-read; the recent list is left alone: a note changes neither the root nor its summary.
      setScreen("workspace");
      setStatus("ready");
      performance.mark("hm:refresh:done");
    },
    [refreshVault],
  );

  // The suite's shared universe: the workspace keeps returning to it while it differs.
  const sharedPath = useRef<string | null>(null);
  const openShared = useCallback(
    async (path: string, onDone: () => void) => {
      sharedPath.current = path;
      if (!isDesktopApp()) {
        fail(SHARED_IN_BROWSER);
        onDone();
        return;
      }
      try {
        const opened = await openTarget({ kind: "desktop", rootPath: path });
        // The user kept the universe with unsaved text: the suite follows it instead.
        if (!opened && indexRef.current && sharedPath.current === path)
          report(indexRef.current.rootPath);
      } catch (error) {
        if (sharedPath.current === path) fail(errorText(error));
      }
      if (sharedPath.current === path) onDone();
    },
    [openTarget, fail],
  );

  /** Replaces the open index at once (a saved schema or profile, before the re-read). */
  const replaceIndex = useCallback(
    (change: (current: VaultIndex) => VaultIndex) => {
      const current = indexRef.current;
      if (!current) return;
      const next = change(current);
      indexRef.current = next;
      setIndex(next);
    },
    [],
  );

  const setSelected = useCallback((path: string | null) => {
    selectedRef.current = path;
  }, []);

  return {
    index,
    indexRef,
    target,
    targetRef,
    status,
    errorMessage,
    screen,
    setScreen,
    missing,
    fail,
    clearError: () => setErrorMessage(null),
    openUniverse,
    createUniverse,
    openDemoUniverse,
    openRecentUniverse,
    openAtStartup,
    removeRecent,
    openShared,
    reloadVault,
    refreshVault,
    applySavedNote,
    applyVaultSnapshot,
    trackSelection: setSelected,
    appearanceRef,
    replaceIndex,
  };
}
