// Only the links panels read the selected note's live links, and only its own text changes them:
// with neither panel docked, a text handed to a tab does not read the whole note again.
import { useMemo } from "react";
import { getLiveEntity } from "../../model/liveEntity";
import type { VaultIndex } from "../../model/vaultIndex";
import { hasDockPanel } from "../model/dockLayout";
import type { WorkspaceSessionState } from "./useWorkspaceSession";

export function useSelectedEntity(
  session: WorkspaceSessionState,
  index: VaultIndex | null,
  selectedPath: string | null,
) {
  const linksShown =
    hasDockPanel(session.layout, "links") ||
    hasDockPanel(session.layout, "backlinks");
  const selectedText = linksShown
    ? session.tabs.find((tab) => tab.path === selectedPath)?.rawMarkdown
    : undefined;
  return useMemo(
    () =>
      linksShown && index && selectedPath
        ? (getLiveEntity(
            index,
            selectedPath,
            selectedText === undefined
              ? []
              : [{ path: selectedPath, content: selectedText }],
          ) ?? null)
        : null,
    [linksShown, index, selectedPath, selectedText],
  );
}
