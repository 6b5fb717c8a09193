// The part of the notes application's stored settings that the workspace core reads and writes.
// Keys it does not know are kept as they were, so other panels' settings survive its writes.
import {
  defaultEditorSettings,
  defaultExplorerSettings,
  type EditorSettings,
  type ExplorerSettings,
} from "../../model/notesSettings";
import { getBaseName } from "../../../universe/notePath";
import {
  parseNotesSettings,
  serializeNotesSettings,
  type NotesAppSettings,
} from "../../settings/notesSettingsStore";
import type { VaultIndex } from "../../model/vaultIndex";
import { recordAccess } from "./frecency";
import {
  readStoredSessions,
  type Sessions,
  type WorkspaceSession,
} from "./workspaceSession";

export const SETTINGS_KEY = "halvenmoor.settings.v4";
export const LEGACY_SETTINGS_KEY = "halvenmoor.settings.v3";
const MAX_RECENT = 8;
const MAX_RECENT_FILES = 12;

export interface UniverseIconValue {
  readonly type: string;
  readonly value: string;
}

export interface UniverseSummaryRecord {
  readonly name: string;
  readonly icon: UniverseIconValue;
}

export interface WorkspaceSettings {
  readonly theme: string;
  readonly editor: EditorSettings;
  readonly explorer: ExplorerSettings;
  readonly recentUniverse: string | null;
  readonly recentUniverses: readonly string[];
  readonly recentUniverseProfiles: Readonly<
    Record<string, UniverseSummaryRecord>
  >;
  readonly sessions: Sessions;
  /** Everything else stored under the key, written back untouched. */
  readonly rest: Readonly<Record<string, unknown>>;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function merged<T extends object>(defaults: T, stored: unknown): T {
  if (!isRecord(stored)) return defaults;
  const out: Record<string, unknown> = {
    ...(defaults as Record<string, unknown>),
  };
  for (const [key, value] of Object.entries(
    defaults as Record<string, unknown>,
  )) {
    if (
      key in stored &&
      typeof stored[key] === typeof value &&
      Array.isArray(stored[key]) === Array.isArray(value)
    )
      out[key] = stored[key];
  }
  return out as T;
}

export function parseWorkspaceSettings(text: string | null): WorkspaceSettings {
  let stored: unknown = null;
  try {
    stored = text === null ? null : JSON.parse(text);
  } catch {
    stored = null;
  }
  // The notes settings store migrates older shapes; keys it does not know are kept as stored.
  const record: Record<string, unknown> = {
    ...(isRecord(stored) ? stored : {}),
    ...parseNotesSettings(text),
  };
  const {
    theme,
    editor,
    explorer,
    recentUniverse,
    recentUniverses,
    recentUniverseProfiles,
    sessions,
    ...rest
  } = record;
  const recent = Array.isArray(recentUniverses)
    ? recentUniverses
        .filter(
          (path): path is string =>
            typeof path === "string" && path.trim() !== "",
        )
        .slice(0, MAX_RECENT)
    : [];
  return {
    theme: typeof theme === "string" ? theme : "light",
    editor: merged(defaultEditorSettings, editor),
    explorer: merged(defaultExplorerSettings, explorer),
    recentUniverse:
      typeof recentUniverse === "string" && recentUniverse !== ""
        ? recentUniverse
        : null,
    recentUniverses: recent,
    recentUniverseProfiles: isRecord(recentUniverseProfiles)
      ? (recentUniverseProfiles as Record<string, UniverseSummaryRecord>)
      : {},
    sessions: readStoredSessions(sessions),
    rest,
  };
}

export function serializeWorkspaceSettings(
  settings: WorkspaceSettings,
): string {
  const { rest, ...known } = settings;
  return serializeNotesSettings({ ...rest, ...known } as NotesAppSettings);
}

export function loadWorkspaceSettings(
  storage: Pick<Storage, "getItem"> | undefined,
): WorkspaceSettings {
  if (!storage) return parseWorkspaceSettings(null);
  try {
    return parseWorkspaceSettings(
      storage.getItem(SETTINGS_KEY) ?? storage.getItem(LEGACY_SETTINGS_KEY),
    );
  } catch {
    return parseWorkspaceSettings(null);
  }
}

export function universeDisplayName(index: VaultIndex | null): string {
  if (!index) return "Universe";
  const name = index.universeProfile?.name;
  if (typeof name === "string" && name.trim() !== "") return name;
  return getBaseName(index.rootPath) || "Universe";
}

export function universeSummary(index: VaultIndex): UniverseSummaryRecord {
  const icon = index.universeProfile?.icon as UniverseIconValue | undefined;
  return {
    name: universeDisplayName(index),
    icon:
      icon && typeof icon.value === "string"
        ? icon
        : { type: "preset", value: "book" },
  };
}

export function rememberRecentUniverse(
  settings: WorkspaceSettings,
  root: string,
  summary?: UniverseSummaryRecord,
): WorkspaceSettings {
  const recentUniverses = [
    root,
    ...settings.recentUniverses.filter((path) => path !== root),
  ].slice(0, MAX_RECENT);
  const recentUniverseProfiles = summary
    ? { ...settings.recentUniverseProfiles, [root]: summary }
    : settings.recentUniverseProfiles;
  return {
    ...settings,
    recentUniverse: root,
    recentUniverses,
    recentUniverseProfiles,
  };
}

export function removeRecentUniverse(
  settings: WorkspaceSettings,
  root: string,
): WorkspaceSettings {
  const recentUniverses = settings.recentUniverses.filter(
    (path) => path !== root,
  );
  const { [root]: _removed, ...recentUniverseProfiles } =
    settings.recentUniverseProfiles;
  const recentUniverse =
    settings.recentUniverse === root
      ? (recentUniverses[0] ?? null)
      : settings.recentUniverse;
  return {
    ...settings,
    recentUniverses,
    recentUniverseProfiles,
    recentUniverse,
  };
}

export function rememberRecentFile(
  settings: WorkspaceSettings,
  path: string,
): WorkspaceSettings {
  const recentFiles = [
    path,
    ...settings.explorer.recentFiles.filter((file) => file !== path),
  ].slice(0, MAX_RECENT_FILES);
  return { ...settings, explorer: { ...settings.explorer, recentFiles } };
}

export function recordFileAccess(
  settings: WorkspaceSettings,
  root: string,
  path: string,
  now: number,
): WorkspaceSettings {
  const session: WorkspaceSession = settings.sessions[root] ?? {
    rootPath: root,
    tabs: [],
  };
  const fileAccessStats = recordAccess(
    session.fileAccessStats ?? [],
    path,
    now,
  );
  return {
    ...settings,
    sessions: { ...settings.sessions, [root]: { ...session, fileAccessStats } },
  };
}
