import type { UiLanguage } from "./uiLanguage";

export type InterfaceLanguageTexts = Readonly<Record<"interfaceLanguage" | "system", string>>;

const interfaceLanguageTexts = {
  en: { interfaceLanguage: "Interface language", system: "System default" },
  es: { interfaceLanguage: "Idioma de la interfaz", system: "Predeterminado del sistema" },
} as const satisfies Record<UiLanguage, InterfaceLanguageTexts>;

export function getInterfaceLanguageTexts(language: UiLanguage): InterfaceLanguageTexts {
  return interfaceLanguageTexts[language] ?? interfaceLanguageTexts.en;
}
