// The notes appearance file that travels with a universe: `.orvanel/.halvenmoor/settings.json`.
import {
  normalizeAiAdvisorSettings,
  type AiAdvisorSettings,
} from "./aiAdvisorSettings";
import { normalizeKeybindings, type Keybinding } from "./editorCommands";
import { toJsonText } from "../../universe/jsonText";
import { notesAppearancePath } from "../../universe/universeFiles";
import { findingFor, type Finding } from "./findings";
import { isPlainMapping } from "../../universe/frontMatter";
import {
  defaultEditorSettings,
  defaultExplorerSettings,
  defaultGraphSettings,
  type AppearanceCarrier,
  type EditorSettings,
  type ExplorerSection,
  type ExplorerSettings,
  type GraphSettings,
} from "./notesSettings";
import { normalizePluginSettings, type PluginSettings } from "./plugins";
import { normalizeThemeId } from "../../suite/web/themes/themeRegistry";
import type { VaultFile } from "../../universe/vaultSnapshot";

export const appearanceSettingsPath = notesAppearancePath;

export type AppearanceExplorerSettings = Pick<
  ExplorerSettings,
  | "confirmDragMove"
  | "showHiddenOrvanel"
  | "folderNotesEnabled"
  | "showImagesInAllFiles"
  | "activeSection"
>;

export interface VaultAppearanceSettings {
  readonly version: 1;
  readonly theme: string;
  readonly editor: EditorSettings;
  readonly explorer: AppearanceExplorerSettings;
  readonly graph: GraphSettings;
  readonly plugins: PluginSettings;
  readonly aiAdvisor: AiAdvisorSettings;
  readonly keybindings: readonly Keybinding[];
}

const explorerFlags = [
  "confirmDragMove",
  "showHiddenOrvanel",
  "folderNotesEnabled",
  "showImagesInAllFiles",
] as const;
const storedSections: readonly ExplorerSection[] = [
  "favorites",
  "ecosystem",
  "images",
];

function appearanceExplorer(stored: unknown): AppearanceExplorerSettings {
  const source = isPlainMapping(stored) ? stored : {};
  const flags = Object.fromEntries(
    explorerFlags.map((key) => [
      key,
      typeof source[key] === "boolean"
        ? source[key]
        : defaultExplorerSettings[key],
    ]),
  ) as Pick<ExplorerSettings, (typeof explorerFlags)[number]>;
  const section = source.activeSection;
  return {
    ...flags,
    activeSection: storedSections.includes(section as ExplorerSection)
      ? (section as ExplorerSection)
      : "allFiles",
  };
}

const overlay = <T extends object>(defaults: T, stored: unknown): T =>
  isPlainMapping(stored)
    ? { ...defaults, ...(stored as Partial<T>) }
    : { ...defaults };

export function readAppearanceSettings(
  files: readonly VaultFile[],
  findings: Finding[],
): VaultAppearanceSettings | undefined {
  const file = files.find(
    (candidate) => candidate.relativePath === appearanceSettingsPath,
  );
  if (!file) return undefined;
  let stored: unknown;
  try {
    stored = JSON.parse(file.content);
  } catch {
    findings.push(findingFor.invalidAppearanceSettings(file.relativePath));
    return undefined;
  }
  if (!isPlainMapping(stored)) return undefined;
  return {
    version: 1,
    theme: normalizeThemeId(stored.theme),
    editor: overlay(defaultEditorSettings, stored.editor),
    explorer: appearanceExplorer(stored.explorer),
    graph: overlay(defaultGraphSettings, stored.graph),
    plugins: normalizePluginSettings(stored.plugins),
    aiAdvisor: normalizeAiAdvisorSettings(stored.aiAdvisor),
    keybindings: normalizeKeybindings(stored.keybindings),
  };
}

// Writes the look of a universe: the settings' own, or one read back from a universe's file.
export function serializeAppearanceSettings(
  settings: Omit<AppearanceCarrier, "explorer"> & {
    readonly explorer: AppearanceExplorerSettings;
  },
): string {
  return toJsonText({
    version: 1,
    theme: settings.theme,
    editor: settings.editor,
    explorer: appearanceExplorer(settings.explorer),
    graph: settings.graph,
    plugins: settings.plugins,
    keybindings: settings.keybindings,
  });
}

const aiAdvisorPlugin = "ai-advisor";

export function applyAppearanceSettings<S extends AppearanceCarrier>(
  settings: S,
  appearance: VaultAppearanceSettings | undefined,
): S {
  if (!appearance) return settings;
  return {
    ...settings,
    theme: appearance.theme,
    editor: appearance.editor,
    explorer: { ...settings.explorer, ...appearance.explorer },
    graph: appearance.graph,
    // The advisor loads outside sites: its providers and its switch stay this machine's, so a shared universe
    // can neither turn it on nor point it anywhere.
    plugins: {
      enabled: {
        ...appearance.plugins.enabled,
        [aiAdvisorPlugin]: settings.plugins.enabled[aiAdvisorPlugin] ?? false,
      },
    },
    keybindings: appearance.keybindings,
  };
}
