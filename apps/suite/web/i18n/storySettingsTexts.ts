import {
  getInterfaceLanguageTexts,
  type InterfaceLanguageTexts,
} from "./interfaceLanguageTexts";
import { getSettingsTexts, type SettingsTexts } from "./settingsTexts";
import type { UiLanguage } from "./uiLanguage";

// The story settings dialog shares the suite and update vocabulary with the notes dialog; only its
// own page names live here.
const sharedKeys = [
  "vorne",
  "suite",
  "update",
  "universe",
  "overview",
  "application",
  "tutorials",
  "suiteTitle",
  "suiteDescription",
  "style",
  "typeface",
  "updateTitle",
  "updateDescription",
  "installedVersion",
  "platform",
  "applicationId",
  "checking",
  "available",
  "downloading",
  "upToDate",
  "failed",
  "ready",
  "updaterReady",
  "check",
  "install",
] as const satisfies readonly (keyof SettingsTexts)[];

type StoryPageTexts = Readonly<
  Record<"authoring" | "markdown" | "bridge" | "workspace" | "recents", string>
>;

const storyPageTexts = {
  en: {
    authoring: "Branching",
    markdown: "Markdown",
    bridge: "Bridge",
    workspace: "Workspace",
    recents: "Recents",
  },
  es: {
    authoring: "Ramificación",
    markdown: "Markdown",
    bridge: "Puente",
    workspace: "Espacio de trabajo",
    recents: "Recientes",
  },
} as const satisfies Record<UiLanguage, StoryPageTexts>;

export type StorySettingsTexts = Readonly<
  Pick<SettingsTexts, (typeof sharedKeys)[number]>
> &
  InterfaceLanguageTexts &
  StoryPageTexts;

export function getStorySettingsTexts(
  language: UiLanguage,
): StorySettingsTexts {
  const known: UiLanguage = Object.hasOwn(storyPageTexts, language)
    ? language
    : "en";
  const shared = getSettingsTexts(known);
  return {
    ...(Object.fromEntries(sharedKeys.map((key) => [key, shared[key]])) as Pick<
      SettingsTexts,
      (typeof sharedKeys)[number]
    >),
    ...getInterfaceLanguageTexts(known),
    ...storyPageTexts[known],
  };
}
