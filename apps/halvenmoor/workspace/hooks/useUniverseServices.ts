// The root's services over the open universe's own files: the properties configuration, the
// profile, and the appearance file that follows the settings. Each save reports its failure and
// then rejects, so that a calling dialog can stay open.
import { useCallback, useEffect, useRef } from "react";
import {
  propertiesConfigPath,
  universeProfilePath,
} from "../../../universe/universeFiles";
import type { PropertiesConfig } from "../../model/propertiesConfig";
import type { UniverseProfile } from "../../model/universeProfile";
import type { VaultIndex } from "../../model/vaultIndex";
import {
  appearanceText,
  configWithField,
  notesAppearancePath,
  preparePropertiesConfig,
  startingProfile,
} from "../model/universeLifecycle";
import type { WorkspaceSettings } from "../model/workspaceSettings";
import { saveVaultFile, type VaultTarget } from "../../storage/vaultStorage";
import { toJsonText } from "../../../universe/jsonText";

type Toast = (
  message: string,
  kind?: "success" | "error" | "warning" | "info",
) => void;

interface ServicesOptions {
  readonly indexRef: { readonly current: VaultIndex | null };
  readonly targetRef: { readonly current: VaultTarget | null };
  readonly replaceIndex: (change: (current: VaultIndex) => VaultIndex) => void;
  readonly refreshVault: () => Promise<void>;
  readonly reloadVault: () => Promise<unknown>;
  readonly fail: (message: string) => void;
  readonly showToast: Toast;
}

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

async function write(
  target: VaultTarget,
  index: VaultIndex,
  relativePath: string,
  text: string,
  fallback: string,
): Promise<void> {
  const current = index.files.find(
    (file) => file.relativePath === relativePath,
  );
  await saveVaultFile(
    target,
    relativePath,
    text,
    current?.modifiedMs ?? null,
    fallback,
  );
}

export function useUniverseServices(options: ServicesOptions) {
  const optionsRef = useRef(options);
  optionsRef.current = options;
  // The root and text of the last properties save: the same configuration is written once.
  const lastConfigKey = useRef<string | null>(null);

  const savePropertiesConfig = useCallback(
    async (config: PropertiesConfig): Promise<void> => {
      const { indexRef, targetRef, replaceIndex, refreshVault, showToast } =
        optionsRef.current;
      const index = indexRef.current;
      const target = targetRef.current;
      if (!index || !target) return;
      const prepared = preparePropertiesConfig(config);
      if (!prepared.ok) throw new Error(prepared.message);
      const key = `${index.rootPath}\0${prepared.text}`;
      if (lastConfigKey.current === key) return;
      lastConfigKey.current = key;
      const previous = index.propertiesConfig;
      const withConfig = (current: VaultIndex) => ({
        ...current,
        propertiesConfig: prepared.config,
      });
      replaceIndex(withConfig);
      try {
        await write(
          target,
          index,
          propertiesConfigPath,
          prepared.text,
          "Could not save properties configuration.",
        );
        replaceIndex(withConfig);
        await refreshVault();
        showToast("Properties configuration saved.", "success");
      } catch (error) {
        replaceIndex((current) =>
          current.propertiesConfig === prepared.config
            ? { ...current, propertiesConfig: previous }
            : current,
        );
        if (lastConfigKey.current === key) lastConfigKey.current = null;
        console.error("[savePropertiesConfig] Error:", error);
        showToast(
          errorText(error) || "Could not save properties configuration.",
          "error",
        );
        throw error;
      }
    },
    [],
  );

  const saveUniverseProfile = useCallback(
    async (profile: UniverseProfile): Promise<void> => {
      const {
        indexRef,
        targetRef,
        replaceIndex,
        refreshVault,
        fail,
        showToast,
      } = optionsRef.current;
      const index = indexRef.current;
      const target = targetRef.current;
      if (!index || !target) return;
      const name = profile.name?.trim();
      const written: UniverseProfile = {
        ...(name ? { name } : {}),
        ...(profile.icon ? { icon: profile.icon } : {}),
        ...(profile.localization ? { localization: profile.localization } : {}),
      };
      try {
        await write(
          target,
          index,
          universeProfilePath,
          toJsonText(written),
          "Could not save universe profile.",
        );
        replaceIndex((current) => ({ ...current, universeProfile: written }));
        await refreshVault();
        showToast("Universe profile updated.", "success");
      } catch (error) {
        fail(errorText(error));
        throw error;
      }
    },
    [],
  );

  const initializeUniverseProperties = useCallback(
    async (config: PropertiesConfig): Promise<void> => {
      const { indexRef, reloadVault, showToast } = optionsRef.current;
      const index = indexRef.current;
      if (!index) return;
      try {
        if (!index.universeProfile)
          await saveUniverseProfile(startingProfile(index));
        await savePropertiesConfig(config);
        await reloadVault();
        showToast("Universe properties initialized.", "success");
      } catch (error) {
        console.error("[initializeUniverseProperties] Error:", error);
        showToast(
          errorText(error) || "Could not initialize universe properties.",
          "error",
        );
        throw error;
      }
    },
    [saveUniverseProfile, savePropertiesConfig],
  );

  const addUniverseField = useCallback(
    async (key: string, sample: unknown): Promise<void> => {
      const index = optionsRef.current.indexRef.current;
      if (!index) return;
      await savePropertiesConfig(configWithField(index, key, sample));
      optionsRef.current.showToast(
        `Field "${key}" added to universe properties.`,
        "success",
      );
    },
    [savePropertiesConfig],
  );

  return {
    savePropertiesConfig,
    saveUniverseProfile,
    initializeUniverseProperties,
    addUniverseField,
  };
}

/**
 * Keeps the open universe's appearance file in step with the settings, 500 ms after the last
 * change. A failed write is silent and forgets the text, so that the next change tries again.
 */
export function useAppearanceSync(
  settings: WorkspaceSettings,
  rootPath: string | null,
  targetRef: { readonly current: VaultTarget | null },
  appearanceRef: { current: string | null },
): void {
  const { theme, editor, explorer, rest } = settings;
  useEffect(() => {
    const target = targetRef.current;
    if (!rootPath || !target) return;
    const text = appearanceText({ ...settings, theme, editor, explorer, rest });
    if (text === appearanceRef.current) return;
    const timer = window.setTimeout(() => {
      appearanceRef.current = text;
      const forget = () => {
        if (appearanceRef.current === text) appearanceRef.current = null;
      };
      saveVaultFile(target, notesAppearancePath, text, null).catch(forget);
    }, 500);
    return () => window.clearTimeout(timer);
    // Only the parts of the settings that make up the look start a write.
  }, [rootPath, theme, editor, explorer, rest]);
}
