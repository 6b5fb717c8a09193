// Which interface language to show: an explicit choice wins, else the browser's languages decide.

export const uiLanguages = ["en", "es"] as const;
export type UiLanguage = (typeof uiLanguages)[number];
export type LanguagePreference = UiLanguage | "system";

export function normalizeLanguagePreference(value: unknown): LanguagePreference {
  return value === "en" || value === "es" || value === "system" ? value : "system";
}

function primarySubtag(tag: string): string {
  return tag.trim().replace(/_/g, "-").split("-")[0].toLowerCase();
}

function isUiLanguage(value: string): value is UiLanguage {
  return (uiLanguages as readonly string[]).includes(value);
}

// `languages` is the browser's preferred list followed by its main language.
export function resolveUiLanguage(preference: unknown, languages: readonly string[]): UiLanguage {
  const normalized = normalizeLanguagePreference(preference);
  if (normalized !== "system") return normalized;
  for (const tag of languages) {
    if (typeof tag !== "string") continue;
    const subtag = primarySubtag(tag);
    if (isUiLanguage(subtag)) return subtag;
  }
  return "en";
}

export function browserLanguages(nav: Pick<Navigator, "languages" | "language"> | undefined): string[] {
  if (!nav) return [];
  return [...(nav.languages ?? []), nav.language].filter((tag): tag is string => typeof tag === "string");
}

export function applyUiLanguage(preference: unknown, doc: Document = document): UiLanguage {
  const language = resolveUiLanguage(preference, browserLanguages(doc.defaultView?.navigator));
  doc.documentElement.lang = language;
  doc.documentElement.dir = "ltr";
  return language;
}
