// The variant each note shows, kept in the universe's stored session.
import type { Dispatch, SetStateAction } from "react";
import {
  recordVariantSelection,
  selectedVariant,
} from "../model/variantSelections";
import type { WorkspaceSettings } from "../model/workspaceSettings";

export function useNoteVariants(
  settings: WorkspaceSettings,
  setSettings: Dispatch<SetStateAction<WorkspaceSettings>>,
  rootPath: string | null,
) {
  const variantOf = (path: string) =>
    selectedVariant(settings.sessions, rootPath, path);
  const selectVariant = (path: string, variantId: string) => {
    if (rootPath)
      setSettings((current) => ({
        ...current,
        sessions: recordVariantSelection(
          current.sessions,
          rootPath,
          path,
          variantId,
        ),
      }));
  };
  return { variantOf, selectVariant };
}
