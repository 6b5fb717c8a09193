// Explicit saves of tabs, metadata autosave, and closing tabs that hold unsaved text one question at a time.
import { useCallback, useEffect, useRef, useState } from "react";
import {
  joinFrontmatter,
  splitFrontmatter,
} from "../../../universe/frontMatter";
import {
  nextActiveAfterClose,
  markTabSaved,
  setTabText,
  planBulkClose,
  type BulkClose,
  type DocumentTab,
} from "../model/documentTabs";
import {
  removeDockTab,
  documentTabId,
  type LayoutPreset,
} from "../model/dockLayout";
import {
  advanceCloseQueue,
  askToClose,
  cancelCloseQueue,
  CHANGED_EXTERNALLY_METADATA,
  idleCloseQueue,
  type CloseQueue,
} from "../model/saveRules";
import { pruneTabGroups } from "../model/tabGroups";
import {
  saveNoteFile,
  VaultWriteRefused,
  type VaultTarget,
} from "../../storage/vaultStorage";
import type { WorkspaceSessionState } from "./useWorkspaceSession";
import { flushPendingText } from "../../editor/pendingText";

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

interface SavingOptions {
  readonly session: WorkspaceSessionState;
  readonly targetRef: { readonly current: VaultTarget | null };
  readonly confirmCloseDirtyTab: boolean;
  readonly showToast: (
    message: string,
    kind?: "success" | "error" | "warning" | "info",
  ) => void;
  readonly fail: (message: string) => void;
  readonly clearError: () => void;
  /** The index takes a written note's text (reading the universe again only when it must). */
  readonly applySavedNote: (
    path: string,
    content: string,
    modifiedMs: number | null,
  ) => Promise<void>;
  readonly setSelectedPath: (path: string | null) => void;
  readonly setPreset: (preset: LayoutPreset) => void;
}

export function useSaving(options: SavingOptions) {
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const [queue, setQueueState] = useState<CloseQueue>(idleCloseQueue);
  const queueRef = useRef(queue);
  const settleWaiters = useRef<((done: boolean) => void)[]>([]);

  const setQueue = useCallback(
    (update: (queue: CloseQueue) => CloseQueue, cancelled = false) => {
      const next = update(queueRef.current);
      queueRef.current = next;
      setQueueState(next);
      if (next.current === null && !next.saving) {
        const waiters = settleWaiters.current.splice(0);
        for (const resolve of waiters) resolve(!cancelled);
      }
    },
    [],
  );

  /** True when written; false when refused or failed (the user has been told). */
  const saveTab = useCallback(async (path: string): Promise<boolean> => {
    const { session, targetRef, showToast, fail, clearError, applySavedNote } =
      optionsRef.current;
    flushPendingText(path);
    const tab = session.tabsRef.current.find(
      (candidate) => candidate.path === path,
    );
    if (!tab || !tab.dirty) return true;
    clearError();
    const written = tab.rawMarkdown;
    performance.mark("hm:save:start");
    try {
      const target = targetRef.current;
      const modifiedMs = await saveNoteFile(target, tab, "Save failed.");
      // What was typed while the write ran stays unsaved.
      flushPendingText(path);
      session.setTabs((tabs) =>
        tabs.map((candidate) =>
          candidate.path === path
            ? markTabSaved(candidate, written, modifiedMs)
            : candidate,
        ),
      );
      performance.mark("hm:save:done");
      showToast("Saved.", "success");
      await applySavedNote(path, written, modifiedMs).catch((error: unknown) =>
        fail(errorText(error)),
      );
      return true;
    } catch (error) {
      // A refusal (the file changed on disk) is a toast; anything else is the workspace's error.
      if (error instanceof VaultWriteRefused) showToast(error.message, "error");
      else fail(errorText(error));
      return false;
    }
  }, []);

  const saveActiveTab = useCallback(() => {
    const active = optionsRef.current.session.activePath;
    return active ? saveTab(active) : Promise.resolve(true);
  }, [saveTab]);

  const closePaths = useCallback((paths: readonly string[]) => {
    if (paths.length === 0) return;
    const { session, setSelectedPath, setPreset } = optionsRef.current;
    setPreset("custom");
    const closing = new Set(paths);
    const before = session.tabsRef.current;
    let active = session.activePath;
    let remaining = before;
    for (const path of paths) {
      active = nextActiveAfterClose(remaining, path, active);
      remaining = remaining.filter((tab) => tab.path !== path);
    }
    session.setLayout((layout) =>
      paths.reduce(
        (current, path) => removeDockTab(current, documentTabId(path)),
        layout,
      ),
    );
    session.setGroups((groups) =>
      pruneTabGroups(
        groups,
        remaining.map((tab) => tab.path),
      ),
    );
    session.setTabs((tabs) => tabs.filter((tab) => !closing.has(tab.path)));
    if (active !== session.activePath) {
      session.setActivePath(active);
      setSelectedPath(active);
    }
  }, []);

  const closeTabNow = useCallback(
    (path: string) => closePaths([path]),
    [closePaths],
  );

  const closeTab = useCallback(
    (path: string | null = optionsRef.current.session.activePath) => {
      if (path) flushPendingText(path);
      const tab = path
        ? optionsRef.current.session.tabsRef.current.find(
            (candidate) => candidate.path === path,
          )
        : undefined;
      if (!tab) return;
      if (tab.dirty && optionsRef.current.confirmCloseDirtyTab)
        setQueue((current) => askToClose(current, [tab.path]));
      else closeTabNow(tab.path);
    },
    [closeTabNow, setQueue],
  );

  const bulkClose = useCallback(
    (request: BulkClose) => {
      flushPendingText();
      const plan = planBulkClose(
        optionsRef.current.session.tabsRef.current,
        request,
        optionsRef.current.confirmCloseDirtyTab,
      );
      if (plan.dirty.length > 0)
        setQueue((current) => askToClose(current, plan.dirty));
      else closePaths(plan.close);
    },
    [closePaths, setQueue],
  );

  const discardAndClose = useCallback(() => {
    const path = queueRef.current.current;
    if (!path || queueRef.current.saving) return;
    closeTabNow(path);
    setQueue(advanceCloseQueue);
  }, [closeTabNow, setQueue]);

  const saveAndClose = useCallback(async () => {
    const path = queueRef.current.current;
    if (!path || queueRef.current.saving) return;
    setQueue((current) => ({ ...current, saving: true }));
    optionsRef.current.session.setActivePath(path);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const saved = await saveTab(path);
    if (saved) {
      closeTabNow(path);
      setQueue(advanceCloseQueue);
    } else {
      setQueue((current) => ({ ...current, saving: false }));
    }
  }, [saveTab, closeTabNow, setQueue]);

  const cancelClose = useCallback(
    () => setQueue(cancelCloseQueue, true),
    [setQueue],
  );

  /** Asks about every dirty tab (Save / Discard / Cancel each); true once none is left. */
  const settleUnsaved = useCallback((): Promise<boolean> => {
    flushPendingText();
    const dirty = optionsRef.current.session.tabsRef.current
      .filter((tab: DocumentTab) => tab.dirty)
      .map((tab) => tab.path);
    if (dirty.length === 0) return Promise.resolve(true);
    return new Promise((resolve) => {
      settleWaiters.current.push((done) =>
        resolve(
          done &&
            !optionsRef.current.session.tabsRef.current.some(
              (tab) => tab.dirty,
            ),
        ),
      );
      setQueue((current) => askToClose(current, dirty));
    });
  }, [setQueue]);

  // ---- metadata: front-matter edits from the inspector are written 300 ms after the last one

  const metadataTimers = useRef(
    new Map<string, ReturnType<typeof setTimeout>>(),
  );
  useEffect(() => {
    const timers = metadataTimers.current;
    return () => {
      for (const timer of timers.values()) clearTimeout(timer);
      timers.clear();
    };
  }, []);

  const saveMetadata = useCallback(async (path: string, text: string) => {
    const { session, targetRef, showToast } = optionsRef.current;
    const holdsText = () =>
      session.tabsRef.current.find((tab) => tab.path === path)?.rawMarkdown ===
      text;
    const tab = session.tabsRef.current.find(
      (candidate) => candidate.path === path,
    );
    if (!tab || tab.rawMarkdown !== text) return;
    const target = targetRef.current;
    if (target?.kind !== "browser" && !tab.absolutePath) return;
    try {
      // The tab holds exactly `text` (checked above), so the tab is what is written.
      const modifiedMs = await saveNoteFile(
        target,
        tab,
        "Could not save metadata.",
        CHANGED_EXTERNALLY_METADATA,
      );
      // The new time is recorded even when the text moved on, so the next save is not refused.
      session.setTabs((tabs) =>
        tabs.map((candidate) =>
          candidate.path === path
            ? markTabSaved(candidate, text, modifiedMs)
            : candidate,
        ),
      );
    } catch (error) {
      if (holdsText())
        session.setTabs((tabs) =>
          tabs.map((candidate) =>
            candidate.path === path ? { ...candidate, dirty: true } : candidate,
          ),
        );
      showToast(errorText(error) || "Could not save metadata.", "error");
    }
  }, []);

  const scheduleMetadataSave = useCallback(
    (path: string, text: string) => {
      const timers = metadataTimers.current;
      const pending = timers.get(path);
      if (pending) clearTimeout(pending);
      timers.set(
        path,
        setTimeout(() => {
          timers.delete(path);
          void saveMetadata(path, text);
        }, 300),
      );
    },
    [saveMetadata],
  );

  /** Replaces the active note's front matter; with `persist` it is written shortly after. */
  const setNoteFrontmatter = useCallback(
    (frontmatter: string, persist = false) => {
      const { session } = optionsRef.current;
      const path = session.activePath;
      if (path) flushPendingText(path);
      const tab = session.tabsRef.current.find(
        (candidate) => candidate.path === path,
      );
      if (!path || !tab) return;
      const text = joinFrontmatter(
        frontmatter,
        splitFrontmatter(tab.rawMarkdown).bodyMarkdown,
      );
      session.setTabs((tabs) =>
        tabs.map((candidate) =>
          candidate.path === path ? setTabText(candidate, text) : candidate,
        ),
      );
      if (persist) scheduleMetadataSave(path, text);
    },
    [scheduleMetadataSave],
  );

  return {
    queue,
    saveTab,
    scheduleMetadataSave,
    saveMetadata,
    setNoteFrontmatter,
    saveActiveTab,
    closeTab,
    closeTabNow,
    bulkClose,
    discardAndClose,
    saveAndClose,
    cancelClose,
    settleUnsaved,
  };
}
