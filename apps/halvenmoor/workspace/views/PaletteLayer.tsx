// The command palette and the quick switcher over the workspace; they load on first use.
import { lazy, Suspense } from "react";
import type { NoteEditing } from "../../editor/useNoteEditing";
import type { VaultIndex } from "../../model/vaultIndex";
import {
  moveTextPaneToLine,
  type OpenPalette,
} from "../../palette/paletteShortcuts";
import type { DocumentTab } from "../model/documentTabs";
import type { WorkspaceSettings } from "../model/workspaceSettings";
import { LazyPanelFallback } from "./ErrorBoundary";

const WorkspacePalettes = lazy(() =>
  import("../../palette/WorkspacePalettes").then((module) => ({
    default: module.WorkspacePalettes,
  })),
);

export function PaletteLayer({
  palette,
  setPalette,
  index,
  activeTab,
  editing,
  settings,
  openPath,
}: {
  palette: Exclude<OpenPalette, null>;
  setPalette: (palette: OpenPalette) => void;
  index: VaultIndex;
  activeTab: DocumentTab | undefined;
  editing: NoteEditing;
  settings: WorkspaceSettings;
  openPath: (path: string) => void;
}) {
  return (
    <Suspense
      fallback={
        <LazyPanelFallback
          text={
            palette === "quickSwitcher"
              ? "Loading quick switcher..."
              : "Loading command palette..."
          }
        />
      }
    >
      <WorkspacePalettes
        open={palette}
        index={index}
        activeText={activeTab?.rawMarkdown ?? null}
        keybindings={editing.keybindings}
        recentFiles={settings.explorer.recentFiles}
        favorites={settings.explorer.favorites}
        fileAccessStats={
          settings.sessions[index.rootPath]?.fileAccessStats ?? []
        }
        onClose={() => setPalette(null)}
        onOpenFile={openPath}
        onRunCommand={editing.runCommand}
        onSelectHeader={(line) =>
          activeTab && moveTextPaneToLine(activeTab.path, line)
        }
      />
    </Suspense>
  );
}
