// The explorer's undo and redo: the history of its operations, stepping back and forth through it by
// the file operations' own steps, and Ctrl/⌘+Z and Ctrl/⌘+Shift+Z outside text fields.
import { useCallback, useEffect, useRef, useState } from "react";
import { getBaseName, parentPath } from "../../../universe/notePath";
import { joinPath } from "../model/entryNames";
import {
  emptyHistory,
  recordAction as record,
  redone,
  undone,
  type EntryKind,
  type ExplorerHistory,
  type ExplorerHistoryEntry,
} from "../model/explorerHistory";

type ToastKind = "success" | "error" | "warning" | "info";
export type MoveRecord = Extract<
  ExplorerHistoryEntry,
  { type: "move" }
>["data"];
type RenameRecord = Extract<ExplorerHistoryEntry, { type: "rename" }>["data"];

/** The file operations that undo and redo step through. */
export interface HistorySteps {
  /** Whether a universe is open to act on. */
  readonly ready: () => boolean;
  readonly movePath: (
    from: string,
    toFolder: string,
    kind: EntryKind,
    options: { recordUndo: boolean; skipConfirmation: boolean },
  ) => Promise<MoveRecord | null>;
  readonly trashPath: (path: string, kind: EntryKind) => Promise<boolean>;
  /** Renames the item back to its old name (a folder with its folder note). */
  readonly renameBack: (rename: RenameRecord) => Promise<void>;
  readonly toast: (message: string, kind: ToastKind) => void;
}

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

const quietly = { recordUndo: false, skipConfirmation: true };

/** `steps` is read when a step runs, so it may name operations made after this hook. */
export function useExplorerHistory(steps: () => HistorySteps) {
  const stepsRef = useRef(steps);
  stepsRef.current = steps;
  const [history, setHistory] = useState<ExplorerHistory>(emptyHistory);
  const historyRef = useRef(history);
  historyRef.current = history;

  const commitHistory = (next: ExplorerHistory) => {
    historyRef.current = next;
    setHistory(next);
  };
  const recordAction = useCallback(
    (entry: ExplorerHistoryEntry) =>
      commitHistory(record(historyRef.current, entry)),
    [],
  );

  const undoExplorerAction = useCallback(async () => {
    const { ready, movePath, trashPath, renameBack, toast } =
      stepsRef.current();
    const top = historyRef.current.undo.at(-1);
    if (!ready() || !top) return;
    try {
      if (top.type === "move") {
        const { fromPath, toFolderPath, kind } = top.data;
        if (!(await movePath(fromPath, toFolderPath, kind, quietly))) return;
        commitHistory(undone(historyRef.current));
        toast("Undid move.", "success");
      } else if (top.type === "create" || top.type === "duplicate") {
        const path = top.type === "create" ? top.data.path : top.data.newPath;
        if (!(await trashPath(path, top.data.kind))) return;
        commitHistory(undone(historyRef.current));
        toast(
          top.type === "create"
            ? `Undid ${top.data.kind} creation.`
            : "Undid duplication.",
          "success",
        );
      } else if (top.type === "delete") {
        commitHistory(undone(historyRef.current));
        toast("Cannot undo: file was permanently deleted.", "warning");
      } else {
        await renameBack(top.data);
        commitHistory(undone(historyRef.current));
        toast("Undid rename.", "success");
      }
    } catch (error) {
      toast(`Could not undo: ${errorText(error)}`, "error");
    }
  }, []);

  const redoExplorerAction = useCallback(async () => {
    const { ready, movePath, toast } = stepsRef.current();
    const top = historyRef.current.redo.at(-1);
    if (!ready() || !top || top.type !== "move") return;
    try {
      const { fromPath, toFolderPath, kind } = top.data;
      const moved = await movePath(
        joinPath(toFolderPath, getBaseName(fromPath)),
        parentPath(fromPath),
        kind,
        quietly,
      );
      if (!moved) return;
      commitHistory(redone(historyRef.current));
      toast("Redid move.", "success");
    } catch (error) {
      toast(`Could not redo: ${errorText(error)}`, "error");
    }
  }, []);

  // Outside text fields, Ctrl/⌘+Z undoes and Ctrl/⌘+Shift+Z redoes explorer operations.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== "z")
        return;
      const element = event.target as HTMLElement | null;
      if (
        element?.closest(
          "input, textarea, [contenteditable='true'], .cm-editor",
        )
      )
        return;
      const stack = event.shiftKey
        ? historyRef.current.redo
        : historyRef.current.undo;
      if (stack.length === 0) return;
      event.preventDefault();
      void (event.shiftKey ? redoExplorerAction() : undoExplorerAction());
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [undoExplorerAction, redoExplorerAction]);

  return { history, recordAction, undoExplorerAction, redoExplorerAction };
}
