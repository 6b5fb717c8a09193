// What the universe settings' sections are handed by the dialog or the notes settings.
import type { PropertiesConfig } from "../model/propertiesConfig";
import type { VaultIndex } from "../model/vaultIndex";
import type { UtilityIo } from "./applyUtilities";

export type UniverseSettingsSectionId = "overview" | "properties" | "utils";

export interface UniverseSettingsProps {
  readonly index: VaultIndex;
  readonly io: UtilityIo;
  readonly saveConfig: (config: PropertiesConfig) => Promise<boolean>;
  readonly refreshVault: () => Promise<void>;
  readonly reloadVault: (preferredPath?: string | null) => Promise<unknown>;
  readonly openPath: (path: string) => void;
  readonly displayName: string;
  readonly onReveal?: () => void;
  readonly revealLabel?: string;
  readonly showToast: (
    message: string,
    kind?: "success" | "error" | "warning" | "info",
  ) => void;
  readonly confirm: (
    message: string,
    options: { title: string; confirmLabel: string; destructive: boolean },
  ) => Promise<boolean>;
  readonly prompt: (
    title: string,
    placeholder?: string,
  ) => Promise<string | null>;
  readonly onClose: () => void;
}
