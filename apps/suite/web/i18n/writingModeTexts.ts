import type { UiLanguage } from "./uiLanguage";

export type WritingModeTexts = Readonly<Record<"writing" | "processed" | "semi" | "source", string>>;

// The Spanish interface keeps the English word for the source mode.
const writingModeTexts = {
  en: { writing: "Writing", processed: "Processed", semi: "Semi-processed", source: "Source" },
  es: { writing: "Escritura", processed: "Procesado", semi: "Semi-procesado", source: "Source" },
} as const satisfies Record<UiLanguage, WritingModeTexts>;

export function getWritingModeTexts(language: UiLanguage): WritingModeTexts {
  return writingModeTexts[language] ?? writingModeTexts.en;
}
