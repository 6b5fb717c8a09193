// The explorer's undo and redo stacks: plain records, at most 50 undo steps.
export type EntryKind = "file" | "folder";

export type ExplorerHistoryEntry =
  | {
      readonly type: "create";
      readonly data: {
        readonly path: string;
        readonly kind: EntryKind;
        readonly parentPath: string;
      };
    }
  | {
      readonly type: "rename";
      readonly data: {
        readonly oldPath: string;
        readonly newPath: string;
        readonly kind: EntryKind;
      };
    }
  | {
      readonly type: "duplicate";
      readonly data: {
        readonly sourcePath: string;
        readonly newPath: string;
        readonly kind: EntryKind;
      };
    }
  | {
      readonly type: "move";
      /** The move that undoes it: from where the item is now back to the folder it came from. */
      readonly data: {
        readonly fromPath: string;
        readonly toFolderPath: string;
        readonly kind: EntryKind;
      };
    }
  | {
      readonly type: "delete";
      readonly data: {
        readonly path: string;
        readonly kind: EntryKind;
        readonly canRestore: false;
      };
    };

export interface ExplorerHistory {
  readonly undo: readonly ExplorerHistoryEntry[];
  readonly redo: readonly ExplorerHistoryEntry[];
}

export const HISTORY_LIMIT = 50;
export const emptyHistory: ExplorerHistory = { undo: [], redo: [] };

export function recordAction(
  history: ExplorerHistory,
  entry: ExplorerHistoryEntry,
): ExplorerHistory {
  return { undo: [...history.undo, entry].slice(-HISTORY_LIMIT), redo: [] };
}

/** The top undo entry moves to the redo stack (after it was undone). */
export function undone(history: ExplorerHistory): ExplorerHistory {
  const top = history.undo.at(-1);
  if (!top) return history;
  return { undo: history.undo.slice(0, -1), redo: [...history.redo, top] };
}

/** The top redo entry returns to the undo stack (after it was redone). */
export function redone(history: ExplorerHistory): ExplorerHistory {
  const top = history.redo.at(-1);
  if (!top) return history;
  return {
    undo: [...history.undo, top].slice(-HISTORY_LIMIT),
    redo: history.redo.slice(0, -1),
  };
}
