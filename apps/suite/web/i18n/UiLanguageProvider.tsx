import { createContext, useContext, type ReactNode } from "react";
import type { UiLanguage } from "./uiLanguage";
import { uiTexts, type UiTexts } from "./uiTexts";

const UiLanguageContext = createContext<UiLanguage>("en");

export function UiLanguageProvider({ language, children }: { language: UiLanguage; children: ReactNode }) {
  return <UiLanguageContext.Provider value={language}>{children}</UiLanguageContext.Provider>;
}

export function useUiLanguage(): UiLanguage {
  return useContext(UiLanguageContext);
}

export function useUiTexts(): UiTexts {
  return uiTexts[useUiLanguage()] ?? uiTexts.en;
}
