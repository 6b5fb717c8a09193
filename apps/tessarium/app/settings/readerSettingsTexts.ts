// The reader settings dialog's own words in both interface languages.
import type { UiLanguage } from "../../../suite/web/i18n/uiLanguage";

const en = {
  title: "Settings",
  close: "Close",
  sections: "Settings sections",
  vorne: "Vorne",
  suite: "Suite",
  update: "Update",
  application: "Application",
  appearance: "Appearance",
  universe: "Universe",
  about: "About",
  style: "Style",
  typeface: "Primary typeface",
  interfaceLanguage: "Interface language",
  system: "System default",
  appearanceTitle: "Reading appearance",
  appearanceDescription:
    "Choose a style and typeface that keep long entries comfortable.",
  universeTitle: "Current universe",
  universeDescription: "Identity and local folder controls.",
  aboutTitle: "About Tessarium",
  aboutDescription:
    "A readable, public-facing projection of your Orvanel universe.",
  version: "Version",
  canonSafety: "Canon safety",
  canonValue: "Read-only; corrections are review proposals",
  documentation: "Open documentation",
};

export type ReaderSettingsTexts = typeof en;

const es: ReaderSettingsTexts = {
  title: "Ajustes",
  close: "Cerrar",
  sections: "Secciones de ajustes",
  vorne: "Vorne",
  suite: "Suite",
  update: "Actualización",
  application: "Aplicación",
  appearance: "Apariencia",
  universe: "Universo",
  about: "Acerca de",
  style: "Estilo",
  typeface: "Tipografía principal",
  interfaceLanguage: "Idioma de la interfaz",
  system: "Predeterminado del sistema",
  appearanceTitle: "Apariencia de lectura",
  appearanceDescription:
    "Elige un estilo y una tipografía cómodos para entradas extensas.",
  universeTitle: "Universo actual",
  universeDescription: "Identidad y controles de carpeta local.",
  aboutTitle: "Acerca de Tessarium",
  aboutDescription: "Una proyección legible y pública de tu universo Orvanel.",
  version: "Versión",
  canonSafety: "Seguridad de canon",
  canonValue: "Solo lectura; las correcciones son propuestas de revisión",
  documentation: "Abrir documentación",
};

// Typeface labels differ in Spanish only for "Humanist".
export function fontLabel(
  language: UiLanguage,
  id: string,
  label: string,
): string {
  return language === "es" && id === "humanist" ? "Humanista" : label;
}

export function readerSettingsTexts(language: UiLanguage): ReaderSettingsTexts {
  return language === "es" ? es : en;
}
