// The explicit save of a tab and the queue of unsaved-changes questions when dirty tabs close.
import type { DocumentTab } from "./documentTabs";

export const NO_WRITABLE_PATH = "This document does not have a writable path.";
export const CHANGED_EXTERNALLY =
  "File changed externally. Reload before saving.";
export const CHANGED_EXTERNALLY_METADATA =
  "File changed externally. Reload before saving metadata.";

export interface SaveRequest {
  readonly path: string;
  readonly content: string;
  readonly expectedModifiedMs: number | null;
}

export function saveRequest(tab: DocumentTab): SaveRequest {
  if (!tab.absolutePath) throw new Error(NO_WRITABLE_PATH);
  return {
    path: tab.absolutePath,
    content: tab.rawMarkdown,
    expectedModifiedMs: tab.modifiedMs ?? null,
  };
}

/** A browser-opened universe compares the recorded time with the file's own; null = no record. */
export function changedOnDisk(
  recorded: number | null,
  current: number | null,
): boolean {
  return recorded !== null && current !== null && recorded !== current;
}

// ---- the close queue: one question at a time

export interface CloseQueue {
  readonly current: string | null;
  readonly waiting: readonly string[];
  readonly saving: boolean;
}

export const idleCloseQueue: CloseQueue = {
  current: null,
  waiting: [],
  saving: false,
};

export function askToClose(
  queue: CloseQueue,
  paths: readonly string[],
): CloseQueue {
  const all = [
    ...(queue.current ? [queue.current] : []),
    ...queue.waiting,
    ...paths,
  ];
  const unique = all.filter((path, index) => all.indexOf(path) === index);
  return {
    current: unique[0] ?? null,
    waiting: unique.slice(1),
    saving: queue.saving,
  };
}

export function advanceCloseQueue(queue: CloseQueue): CloseQueue {
  return {
    current: queue.waiting[0] ?? null,
    waiting: queue.waiting.slice(1),
    saving: false,
  };
}

/** Cancel empties the queue, except while a save is under way. */
export function cancelCloseQueue(queue: CloseQueue): CloseQueue {
  return queue.saving ? queue : idleCloseQueue;
}
