// The local explorer's callbacks for the panels and the inspector, made once per root.
import { useMemo, useRef } from "react";
import {
  createLocalExplorerCallbacks,
  type LocalExplorerCallbacks,
  type LocalExplorerDeps,
} from "../localExplorer";

export function useLocalExplorerCallbacks(
  deps: LocalExplorerDeps,
): LocalExplorerCallbacks {
  // The latest confirm and status functions, without making new callbacks on every render.
  const latest = useRef(deps);
  latest.current = deps;
  return useMemo(
    () =>
      createLocalExplorerCallbacks({
        store: deps.store,
        commits: deps.commits,
        clock: deps.clock,
        storage: {
          saveUniverseTextFile: (...args) =>
            latest.current.storage.saveUniverseTextFile(...args),
        },
        onSelect: (selection) => latest.current.onSelect(selection),
        showStatus: (text) => latest.current.showStatus(text),
        confirm: (message) => latest.current.confirm(message),
      }),
    [deps.store, deps.commits, deps.clock],
  );
}
