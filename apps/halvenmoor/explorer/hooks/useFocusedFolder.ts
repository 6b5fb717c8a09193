// The folder the explorer is focused on, kept per universe in the stored settings.
import {
  useCallback,
  useEffect,
  type Dispatch,
  type SetStateAction,
} from "react";
import type { VaultIndex } from "../../model/vaultIndex";
import type { WorkspaceSettings } from "../../workspace/model/workspaceSettings";

export function useFocusedFolder(
  index: VaultIndex,
  settings: WorkspaceSettings,
  setSettings: Dispatch<SetStateAction<WorkspaceSettings>>,
) {
  const root = index.rootPath;
  const storedFocus = settings.explorer.focusedFoldersByUniverse[root];
  const focusExists =
    typeof storedFocus === "string" && index.directories.includes(storedFocus);
  const focusedFolder = focusExists ? storedFocus : null;

  const setFocusedFolder = useCallback(
    (path: string | null) =>
      setSettings((current) => {
        const next = { ...current.explorer.focusedFoldersByUniverse };
        if (path) next[root] = path;
        else delete next[root];
        return {
          ...current,
          explorer: { ...current.explorer, focusedFoldersByUniverse: next },
        };
      }),
    [root, setSettings],
  );
  // A focused folder that no longer exists leaves focus.
  useEffect(() => {
    if (typeof storedFocus === "string" && !focusExists) setFocusedFolder(null);
  }, [storedFocus, focusExists, setFocusedFolder]);

  return { focusedFolder, setFocusedFolder };
}
