import type { ReactNode } from "react";
import type { LanguagePreference, UiLanguage } from "../i18n/uiLanguage";
import type { UpdateState } from "./update/updateState";
import type { VersionControlSummary } from "../versionControl/versionControlSummary";

export interface SuiteUpdate extends UpdateState {
  appName: string;
  currentVersion: string;
  identifier: string;
  platform: string;
  onCheck(): void;
  onInstall(): void;
}

export interface SuiteSettings {
  localePreference: LanguagePreference;
  locale: UiLanguage;
  onLocalePreferenceChange(value: string): void;
  primaryFont: string;
  onPrimaryFontChange(id: string): void;
  style: string;
  onStyleChange(id: string): void;
  onToggleStyleMode(): void;
  update: SuiteUpdate;
  versionControl: VersionControlSummary;
}

// Answers whether the application holds work that a relaunch would lose.
export type UnsavedWorkCheck = () => boolean;

// What the shell hands each application.
export interface SuiteChrome {
  active: boolean;
  sharedUniversePath: string | null;
  onReady(): void;
  onHome(): void;
  onReload(): void;
  // The application tells the shell how to ask it about unsaved work; the returned function withdraws it.
  registerUnsavedWorkCheck(check: UnsavedWorkCheck): () => void;
  // A universe the application opened or created itself becomes the suite's shared one.
  onUniverseOpened?(path: string): void;
  renderAppSwitcher(): ReactNode;
  suiteSettings: SuiteSettings;
}
