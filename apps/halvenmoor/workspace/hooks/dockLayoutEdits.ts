// The dock's layout edits asked for by the top bar and the dock itself; an edit by hand that changes
// the layout leaves the chosen preset.
import {
  activateDockTab,
  hasDockPanel,
  resizeSplit,
  toggleDockPanel,
  type LayoutPreset,
  type PanelKind,
} from "../model/dockLayout";
import { toggleTabGroup } from "../model/tabGroups";
import type { WorkspaceSessionState } from "./useWorkspaceSession";

export function dockLayoutEdits(
  session: WorkspaceSessionState,
  setPreset: (preset: LayoutPreset) => void,
) {
  return {
    panelShown: (kind: PanelKind) => hasDockPanel(session.layout, kind),
    togglePanel: (kind: PanelKind) => {
      setPreset("custom");
      session.setLayout((layout) => toggleDockPanel(layout, kind));
    },
    resize: (splitId: string, ratio: number) =>
      session.setLayout((layout) => {
        const next = resizeSplit(layout, splitId, ratio);
        if (next !== layout) setPreset("custom");
        return next;
      }),
    toggleTabGroup: (id: string) =>
      session.setGroups((groups) => toggleTabGroup(groups, id)),
    // The empty dock's "open a note" shows the explorer, docking it when it is closed.
    showExplorer: () =>
      session.setLayout((layout) =>
        hasDockPanel(layout, "explorer")
          ? activateDockTab(layout, "panel:explorer")
          : toggleDockPanel(layout, "explorer"),
      ),
  };
}
