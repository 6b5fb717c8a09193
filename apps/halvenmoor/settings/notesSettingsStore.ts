// The notes application's stored settings: read (with the migrations of older shapes) and written.
// Sessions are the workspace's own records; this module reads everything around them.
import { normalizeAiAdvisorSettings } from "../model/aiAdvisorSettings";
import {
  commandDefinitions,
  defaultKeybindings,
  type Keybinding,
} from "../model/editorCommands";
import { isPlainMapping } from "../../universe/frontMatter";
import {
  defaultEditorSettings,
  defaultExplorerSettings,
  defaultGraphSettings,
  type AppearanceCarrier,
  type ExplorerSettings,
} from "../model/notesSettings";
import { normalizePluginSettings } from "../model/plugins";
import { normalizeThemeId } from "../../suite/web/themes/themeRegistry";
import {
  normalizeLanguagePreference,
  type LanguagePreference,
} from "../../suite/web/i18n/uiLanguage";

export const NOTES_SETTINGS_KEY = "halvenmoor.settings.v4";
export const LEGACY_NOTES_SETTINGS_KEY = "halvenmoor.settings.v3";

export type WritingModeChoice = "processed" | "semi";

/** The whole stored object: the groups a universe's appearance file carries, and the per-machine rest. */
export interface NotesAppSettings extends AppearanceCarrier {
  readonly localePreference: LanguagePreference;
  readonly recentUniverse: string | null;
  readonly recentUniverses: readonly string[];
  readonly recentUniverseProfiles: Readonly<Record<string, unknown>>;
  readonly sessions: Readonly<Record<string, unknown>>;
}

export function defaultNotesSettings(): NotesAppSettings {
  return {
    localePreference: "system",
    theme: normalizeThemeId("halvenmoor-light"),
    recentUniverse: null,
    recentUniverses: [],
    recentUniverseProfiles: {},
    editor: defaultEditorSettings,
    explorer: defaultExplorerSettings,
    graph: defaultGraphSettings,
    plugins: normalizePluginSettings(undefined),
    aiAdvisor: normalizeAiAdvisorSettings(undefined),
    keybindings: [...defaultKeybindings],
    sessions: {},
  };
}

const knownCommands = new Set(
  commandDefinitions.map((definition) => definition.id),
);

/**
 * Stored shortcuts over the defaults. A stored entry for any known command wins, including one
 * the user emptied on purpose and one given to a command without a default; otherwise the
 * user's choices would vanish at the next start. Unknown commands are dropped.
 */
export function mergeStoredKeybindings(stored: unknown): Keybinding[] {
  if (!Array.isArray(stored) || stored.length === 0)
    return [...defaultKeybindings];
  const chosen = new Map<string, string>();
  for (const entry of stored) {
    if (
      isPlainMapping(entry) &&
      typeof entry.commandId === "string" &&
      typeof entry.shortcut === "string"
    )
      if (knownCommands.has(entry.commandId))
        chosen.set(entry.commandId, entry.shortcut);
  }
  const defaults = new Map(
    defaultKeybindings.map((binding) => [binding.commandId, binding.shortcut]),
  );
  return commandDefinitions.flatMap((definition) => {
    const shortcut = chosen.get(definition.id) ?? defaults.get(definition.id);
    return shortcut === undefined
      ? []
      : [{ commandId: definition.id, shortcut }];
  });
}

/** The writing mode that settings written before `defaultMode` existed meant. */
export function legacyWritingMode(
  stored: Readonly<Record<string, unknown>>,
): WritingModeChoice {
  const editor = isPlainMapping(stored.editor) ? stored.editor : {};
  const structure = editor.writeStructureMode;
  if (structure === "semi" || structure === "visible") return "semi";
  if (structure === "processed") return "processed";
  const plugins =
    isPlainMapping(stored.plugins) && isPlainMapping(stored.plugins.enabled)
      ? stored.plugins.enabled
      : {};
  if (
    editor.hideMarkdownSyntaxInWrite === false ||
    plugins["markdown-syntax-hiding"] === false
  )
    return "semi";
  return "processed";
}

function overlay<T extends object>(
  defaults: T,
  stored: unknown,
  dropped: readonly string[] = [],
): T {
  if (!isPlainMapping(stored)) return defaults;
  const out: Record<string, unknown> = {
    ...(defaults as Record<string, unknown>),
    ...stored,
  };
  for (const key of dropped) delete out[key];
  return out as T;
}

const legacyEditorKeys = [
  "hideMarkdownSyntaxInWrite",
  "writeStructureMode",
] as const;

function readExplorer(stored: unknown): ExplorerSettings {
  const record = isPlainMapping(stored) ? stored : {};
  const base = overlay(defaultExplorerSettings, record, [
    "ignoreFolderNoteMetadata",
  ]);
  const section = record.activeSection;
  return {
    ...base,
    activeSection:
      section === "favorites" || section === "ecosystem" || section === "images"
        ? section
        : "allFiles",
    folderNotesEnabled:
      typeof record.folderNotesEnabled === "boolean"
        ? record.folderNotesEnabled
        : record.ignoreFolderNoteMetadata !== true,
    showImagesInAllFiles: record.showImagesInAllFiles === true,
  };
}

function readSessions(
  stored: unknown,
  mode: WritingModeChoice,
): Record<string, unknown> {
  if (!isPlainMapping(stored)) return {};
  const out: Record<string, unknown> = {};
  for (const [root, session] of Object.entries(stored)) {
    if (!isPlainMapping(session) || !Array.isArray(session.tabs)) {
      out[root] = session;
      continue;
    }
    const tabs = session.tabs.map((tab) =>
      isPlainMapping(tab) &&
      tab.writingMode !== "semi" &&
      tab.writingMode !== "processed"
        ? { ...tab, writingMode: mode }
        : tab,
    );
    out[root] = { ...session, tabs };
  }
  return out;
}

/** Reads the stored object; anything unreadable gives the defaults. */
export function parseNotesSettings(text: string | null): NotesAppSettings {
  try {
    const stored: unknown = JSON.parse(text ?? "{}");
    if (!isPlainMapping(stored)) return defaultNotesSettings();
    const derived = legacyWritingMode(stored);
    const storedEditor = isPlainMapping(stored.editor) ? stored.editor : {};
    const storedMode = storedEditor.defaultMode;
    const defaultMode =
      storedMode === "source" ||
      storedMode === "processed" ||
      storedMode === "semi"
        ? storedMode
        : derived;
    const recentUniverse =
      typeof stored.recentUniverse === "string" ? stored.recentUniverse : null;
    return {
      localePreference: normalizeLanguagePreference(stored.localePreference),
      theme: normalizeThemeId(stored.theme),
      recentUniverse,
      recentUniverses: Array.isArray(stored.recentUniverses)
        ? stored.recentUniverses.filter(
            (entry): entry is string => typeof entry === "string",
          )
        : recentUniverse !== null
          ? [recentUniverse]
          : [],
      recentUniverseProfiles: isPlainMapping(stored.recentUniverseProfiles)
        ? stored.recentUniverseProfiles
        : {},
      editor: {
        ...overlay(defaultEditorSettings, storedEditor, legacyEditorKeys),
        defaultMode,
      },
      explorer: readExplorer(stored.explorer),
      graph: overlay(defaultGraphSettings, stored.graph),
      plugins: normalizePluginSettings(stored.plugins),
      aiAdvisor: normalizeAiAdvisorSettings(stored.aiAdvisor),
      keybindings: mergeStoredKeybindings(stored.keybindings),
      sessions: readSessions(stored.sessions, derived),
    };
  } catch {
    return defaultNotesSettings();
  }
}

const editorStateKeys = [
  "cursorPosition",
  "scrollPosition",
  "foldedRanges",
  "selection",
  "lastModified",
] as const;

function writeSession(root: string, session: unknown): unknown {
  if (!isPlainMapping(session)) return session;
  const editorState: Record<string, unknown> = {};
  if (isPlainMapping(session.editorState)) {
    for (const [path, entry] of Object.entries(session.editorState)) {
      if (!isPlainMapping(entry)) continue;
      editorState[path] = Object.fromEntries(
        editorStateKeys
          .filter((key) => key in entry)
          .map((key) => [key, entry[key]]),
      );
    }
  }
  return {
    rootPath: typeof session.rootPath === "string" ? session.rootPath : root,
    activePath: session.activePath,
    tabs: Array.isArray(session.tabs) ? session.tabs : [],
    layout: session.layout,
    documentTabGroups: session.documentTabGroups,
    ...(Array.isArray(session.explorerExpandedPaths)
      ? { explorerExpandedPaths: session.explorerExpandedPaths }
      : {}),
    editorState,
    fileAccessStats: Array.isArray(session.fileAccessStats)
      ? session.fileAccessStats
      : [],
    variantSelections: isPlainMapping(session.variantSelections)
      ? session.variantSelections
      : {},
  };
}

/** The text stored under the v4 key, without the keys that only older versions read. */
export function serializeNotesSettings(settings: NotesAppSettings): string {
  const editor: Record<string, unknown> = { ...settings.editor };
  for (const key of legacyEditorKeys) delete editor[key];
  const enabled: Record<string, unknown> = {
    ...settings.plugins?.enabled,
  };
  delete enabled["markdown-syntax-hiding"];
  const explorer: Record<string, unknown> = { ...settings.explorer };
  delete explorer.ignoreFolderNoteMetadata;
  const sessions = Object.fromEntries(
    Object.entries(settings.sessions ?? {}).map(([root, session]) => [
      root,
      writeSession(root, session),
    ]),
  );
  return JSON.stringify({
    ...settings,
    editor,
    explorer,
    plugins: { ...settings.plugins, enabled },
    sessions,
  });
}

export function loadNotesSettings(
  storage: Pick<Storage, "getItem"> | undefined,
): NotesAppSettings {
  try {
    return parseNotesSettings(
      storage?.getItem(NOTES_SETTINGS_KEY) ??
        storage?.getItem(LEGACY_NOTES_SETTINGS_KEY) ??
        null,
    );
  } catch {
    return defaultNotesSettings();
  }
}

export function saveNotesSettings(
  storage: Pick<Storage, "setItem">,
  settings: NotesAppSettings,
): void {
  storage.setItem(NOTES_SETTINGS_KEY, serializeNotesSettings(settings));
}

/** The dock tab scale from a field: clamped to [0.75, 1.75]; not a number gives 1.25. */
export function clampDockTabScale(value: unknown): number {
  const number =
    typeof value === "number" ? value : Number.parseFloat(String(value));
  if (!Number.isFinite(number)) return 1.25;
  return Math.min(1.75, Math.max(0.75, number));
}
