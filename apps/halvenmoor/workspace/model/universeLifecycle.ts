// Rules of a universe's life in the workspace that do not touch the page: the appearance file that
// travels with it, the candidates to inherit an appearance from, when the settings open by
// themselves, and the texts written for the properties configuration and the profile.
import type { AppearanceSourceOption } from "../../../suite/web/ui/dialogs/InheritAppearanceDialog";
import {
  dataFolderPrefix,
  notesAppearancePath,
  readerAppearancePath,
} from "../../../universe/universeFiles";
import {
  applyAppearanceSettings,
  serializeAppearanceSettings,
  type VaultAppearanceSettings,
} from "../../model/appearanceSettings";
import { addGlobalCustomField } from "../../model/propertiesCustomField";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
  type PropertyType,
} from "../../model/propertiesConfig";
import { propertiesConfigFileText } from "../../model/propertiesConfigFile";
import { normalizePropertiesConfig } from "../../model/propertiesNormalization";
import { validatePropertiesConfig } from "../../model/propertiesValidation";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../../model/propertyPresets";
import type { UniverseProfile } from "../../model/universeProfile";
import { browserRootPrefix } from "../../storage/browserFolder";
import type { VaultIndex } from "../../model/vaultIndex";
import { parseNotesSettings } from "../../settings/notesSettingsStore";
import {
  serializeWorkspaceSettings,
  universeDisplayName,
  type WorkspaceSettings,
} from "./workspaceSettings";

export { notesAppearancePath };
export const BROWSER_ROOT_PREFIX = browserRootPrefix;

// The settings store's reading gives the other panels' keys (graph, plugins, advisor, keys) their
// defaults; the sessions play no part in the look and are left out of the round trip.
const asNotesSettings = (settings: WorkspaceSettings) =>
  parseNotesSettings(serializeWorkspaceSettings({ ...settings, sessions: {} }));

/** The appearance file's text for these settings (two-space JSON and a newline). */
export function appearanceText(settings: WorkspaceSettings): string {
  return serializeAppearanceSettings(asNotesSettings(settings));
}

/** The universe's own appearance laid over the settings, when it has one. */
export function withUniverseAppearance(
  settings: WorkspaceSettings,
  appearance: VaultAppearanceSettings | undefined,
): WorkspaceSettings {
  if (!appearance) return settings;
  const carrier = applyAppearanceSettings(
    asNotesSettings(settings),
    appearance,
  );
  return {
    ...settings,
    theme: carrier.theme,
    editor: { ...settings.editor, ...carrier.editor },
    explorer: { ...settings.explorer, ...appearance.explorer },
    rest: {
      ...settings.rest,
      graph: carrier.graph,
      plugins: carrier.plugins,
      aiAdvisor: carrier.aiAdvisor,
      keybindings: carrier.keybindings,
    },
  };
}

/** The text remembered as the universe's appearance file when a snapshot opens it. */
export function rememberedAppearance(index: VaultIndex): string | null {
  // Written by the same serialiser as `appearanceText`, so an unchanged look compares equal.
  return index.vaultAppearanceSettings
    ? serializeAppearanceSettings(index.vaultAppearanceSettings)
    : null;
}

/** Recent desktop universes not marked missing: where a new universe may take its look from. */
export function inheritanceCandidates(
  settings: WorkspaceSettings,
  missing: ReadonlySet<string>,
): AppearanceSourceOption[] {
  return settings.recentUniverses
    .filter(
      (path) => !path.startsWith(BROWSER_ROOT_PREFIX) && !missing.has(path),
    )
    .map((path) => ({
      path,
      profile: settings.recentUniverseProfiles[path] ?? null,
    }));
}

// How the notes and the reader look in a universe says nothing about its setup; the reader writes its
// file on its own, so whether the settings opened would depend on which application read first.
const appearanceFiles: ReadonlySet<string> = new Set([
  notesAppearancePath,
  readerAppearancePath,
]);

/** A universe with no properties and no metadata of its own yet gets the settings opened once. */
export function needsFirstSetup(index: VaultIndex): boolean {
  if (index.propertiesConfig) return false;
  return !index.files.some(
    (file) =>
      file.relativePath.startsWith(dataFolderPrefix) &&
      !appearanceFiles.has(file.relativePath),
  );
}

export type PreparedConfig =
  | {
      readonly ok: true;
      readonly config: PropertiesConfig;
      readonly text: string;
    }
  | { readonly ok: false; readonly message: string };

/** The configuration normalised and validated, with the text to write. */
export function preparePropertiesConfig(
  config: PropertiesConfig,
): PreparedConfig {
  const normalized = normalizePropertiesConfig(config);
  const validation = validatePropertiesConfig(normalized);
  if (!validation.valid)
    return {
      ok: false,
      message: validation.errors.map((error) => error.message).join(" "),
    };
  return {
    ok: true,
    config: normalized,
    text: propertiesConfigFileText(normalized),
  };
}

/** The universe's own configuration, else the default one with the Worldbuilding preset. */
export function worldbuildingConfig(): PropertiesConfig {
  return applyTaxonomyPreset(
    createDefaultPropertiesConfig(),
    worldbuildingPreset,
  );
}

export function fieldTypeOf(value: unknown): PropertyType {
  if (typeof value === "boolean") return "boolean";
  if (typeof value === "number") return "number";
  if (Array.isArray(value)) return "multiselect";
  return "text";
}

export function configWithField(
  index: VaultIndex,
  key: string,
  sample: unknown,
): PropertiesConfig {
  return addGlobalCustomField(
    index.propertiesConfig ?? worldbuildingConfig(),
    key,
    fieldTypeOf(sample),
  );
}

/** The profile a universe starts with when it has none: its display name and the book icon. */
export function startingProfile(index: VaultIndex): UniverseProfile {
  return (
    index.universeProfile ?? {
      name: universeDisplayName(index),
      icon: { type: "preset", value: "book" },
    }
  );
}
