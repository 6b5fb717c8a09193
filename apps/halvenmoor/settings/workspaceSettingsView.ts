// The settings dialog works on the whole stored object; the workspace keeps its own groups apart
// from the rest. These two functions move between the two shapes.
import type { VaultIndex } from "../model/vaultIndex";
import { universeDisplayName, type WorkspaceSettings } from "../workspace/model/workspaceSettings";
import type { SettingsUniverseSummary } from "./views/SettingsModal";
import { parseNotesSettings, serializeNotesSettings, type NotesAppSettings } from "./notesSettingsStore";

export function asNotesSettings(settings: WorkspaceSettings): NotesAppSettings {
  const { rest, ...known } = settings;
  // Read back through the store so every group the dialog needs is there and normalised.
  return parseNotesSettings(serializeNotesSettings({ ...rest, ...known } as NotesAppSettings));
}

export function withNotesSettings(current: WorkspaceSettings, next: NotesAppSettings): WorkspaceSettings {
  const { theme, editor, explorer, recentUniverse, recentUniverses, ...others } = next;
  const rest: Record<string, unknown> = { ...current.rest };
  for (const [key, value] of Object.entries(others))
    if (key !== "recentUniverseProfiles" && key !== "sessions") rest[key] = value;
  return { ...current, theme, editor, explorer, recentUniverse, recentUniverses, rest };
}

/** What the settings dialog shows of the open universe. */
export function settingsUniverseSummary(index: VaultIndex): SettingsUniverseSummary {
  return {
    name: universeDisplayName(index),
    rootPath: index.rootPath,
    fileCount: index.markdownFiles.length,
    entityCount: index.entities.length,
    templateCount: index.templates.length,
    hasOrvanelWorkspace: index.files.some((file) => file.relativePath.startsWith(".orvanel/")),
  };
}
