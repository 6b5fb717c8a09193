// What the explorer and the dock read of the open tabs: which paths are open and which are dirty.
// Handing an editor's text to its tab makes a new list of tabs; these sets keep their identity
// unless a path or a dirty marker changed, so a pause in typing does not redraw those panels.
import { useMemo } from "react";
import type { DocumentTab } from "../model/documentTabs";

// A path never holds a NUL character.
const separator = "\0";
const setOf = (key: string): ReadonlySet<string> =>
  new Set(key === "" ? [] : key.split(separator));

export interface OpenTabMarks {
  readonly openPaths: ReadonlySet<string>;
  readonly dirtyPaths: ReadonlySet<string>;
}

export function useOpenTabMarks(tabs: readonly DocumentTab[]): OpenTabMarks {
  const openKey = tabs.map((tab) => tab.path).join(separator);
  const dirtyKey = tabs
    .filter((tab) => tab.dirty)
    .map((tab) => tab.path)
    .join(separator);
  const openPaths = useMemo(() => setOf(openKey), [openKey]);
  const dirtyPaths = useMemo(() => setOf(dirtyKey), [dirtyKey]);
  return useMemo(() => ({ openPaths, dirtyPaths }), [openPaths, dirtyPaths]);
}
