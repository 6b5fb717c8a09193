// The settings dialog's changes as the root applies them: every patch is merged and cleaned by the
// settings model before it is stored; project-level changes go through the commit path.
import type {
  EventCategory,
  SpeechBeatCounter,
  StoryProject,
} from "../model/project";
import { normalizeSpeechBeatCounter } from "../model/projectDefaults";
import { normalizeLanguagePreference } from "../../suite/web/i18n/uiLanguage";
import {
  withAuthoringDisplay,
  withCanvasBackground,
  withNodeColors,
  withTheme,
  type StorySettings,
} from "../settings/storySettings";
import type { StorySettingsPanelProps } from "../settings/views/StorySettingsPanel";

/** A target that is not a finite number keeps the current one instead of falling back to the default. */
export function patchedSpeechBeatCounter(
  current: SpeechBeatCounter,
  patch: Partial<SpeechBeatCounter>,
): SpeechBeatCounter {
  const { target, ...rest } = patch;
  return normalizeSpeechBeatCounter({
    ...current,
    ...rest,
    ...(typeof target === "number" && Number.isFinite(target)
      ? { target }
      : {}),
  });
}

export interface SettingsPanelHandlerDeps {
  setSettings(change: (current: StorySettings) => StorySettings): void;
  currentProject(): StoryProject | undefined;
  commitProjectChange(label: string, project: StoryProject): Promise<boolean>;
}

type SettingsHandlers = Pick<
  StorySettingsPanelProps,
  | "onUpdateEventCategories"
  | "onAuthoringDisplayChange"
  | "onUpdateSpeechBeatCounter"
  | "onCanvasBackgroundChange"
  | "onNodeColorChange"
  | "onThemeChange"
  | "onInspectorTabCloseSelectsNextChange"
  | "onCollapseInspectorTabOnCanvasClickChange"
  | "onInspectorDebugEnabledChange"
  | "onShowStatusMessagesChange"
  | "onLocalePreferenceChange"
>;

export function createSettingsPanelHandlers(
  deps: SettingsPanelHandlerDeps,
): SettingsHandlers {
  const { setSettings } = deps;
  const commit = (
    label: string,
    change: (project: StoryProject) => StoryProject,
  ) => {
    const project = deps.currentProject();
    if (project) void deps.commitProjectChange(label, change(project));
  };
  return {
    onUpdateEventCategories: (next: EventCategory[]) =>
      commit("Updated event categories", (project) => ({
        ...project,
        eventCategories: next,
      })),
    onUpdateSpeechBeatCounter: (patch: Partial<SpeechBeatCounter>) =>
      commit("Updated speech beat counter", (project) => ({
        ...project,
        authoringPreferences: {
          ...project.authoringPreferences,
          speechBeatCounter: patchedSpeechBeatCounter(
            project.authoringPreferences.speechBeatCounter,
            patch,
          ),
        },
      })),
    onAuthoringDisplayChange: (patch) =>
      setSettings((current) => withAuthoringDisplay(current, patch)),
    onCanvasBackgroundChange: (patch) =>
      setSettings((current) => withCanvasBackground(current, patch)),
    onNodeColorChange: (kind, color) =>
      setSettings((current) => withNodeColors(current, { [kind]: color })),
    onThemeChange: (id) => setSettings((current) => withTheme(current, id)),
    onInspectorTabCloseSelectsNextChange: (value) =>
      setSettings((current) => ({
        ...current,
        inspectorTabCloseSelectsNext: value,
      })),
    onCollapseInspectorTabOnCanvasClickChange: (value) =>
      setSettings((current) => ({
        ...current,
        collapseInspectorTabOnCanvasClick: value,
      })),
    onInspectorDebugEnabledChange: (value) =>
      setSettings((current) => ({ ...current, inspectorDebugEnabled: value })),
    onShowStatusMessagesChange: (value) =>
      setSettings((current) => ({ ...current, showStatusMessages: value })),
    onLocalePreferenceChange: (value) =>
      setSettings((current) => ({
        ...current,
        localePreference: normalizeLanguagePreference(value),
      })),
  };
}
