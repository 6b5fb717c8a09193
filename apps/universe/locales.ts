// Language tags of a universe: canonical forms, display names and invented languages.
import { isPlainMapping } from "./frontMatter";

export const defaultLocaleList: readonly string[] = [
  "es-419",
  "es-ES",
  "es-MX",
  "es-PE",
  "en-US",
  "en-GB",
  "pt-BR",
  "pt-PT",
  "fr-FR",
  "de-DE",
  "it-IT",
  "ja-JP",
  "ko-KR",
  "zh-Hans",
  "zh-Hant",
  "ar",
  "ru",
  "pl",
  "tr",
  "hi",
  "id",
  "nl",
  "sv",
  "uk",
];

export function canonicalizeLocale(tag: unknown): string {
  const trimmed = typeof tag === "string" ? tag.trim() : "";
  if (trimmed === "") return "und";
  try {
    return Intl.getCanonicalLocales(trimmed)[0] ?? "und";
  } catch {
    return "und";
  }
}

export function buildLocaleList(
  primary: unknown,
  tags: readonly unknown[],
): string[] {
  return [
    ...new Set([canonicalizeLocale(primary), ...tags.map(canonicalizeLocale)]),
  ];
}

export function normalizeLocaleNames(
  names: unknown,
  tags: readonly string[],
): Record<string, string> | undefined {
  if (!isPlainMapping(names)) return undefined;
  const allowed = new Set(tags);
  const kept = Object.entries(names).flatMap(([key, name]) => {
    if (typeof name !== "string" || name.trim() === "") return [];
    const canonical = canonicalizeLocale(key);
    return allowed.has(canonical) ? [[canonical, name.trim()] as const] : [];
  });
  return kept.length === 0 ? undefined : Object.fromEntries(kept);
}

const spanishLanguageNames = new Intl.DisplayNames(["es"], {
  type: "language",
});
const spanishCollator = new Intl.Collator("es");

export function getLocaleDisplayName(
  tag: string,
  customNames?: Readonly<Record<string, string>>,
): string {
  const canonical = canonicalizeLocale(tag);
  if (customNames && Object.hasOwn(customNames, canonical))
    return customNames[canonical];
  try {
    return spanishLanguageNames.of(canonical) ?? tag;
  } catch {
    return tag;
  }
}

export interface LocaleOption {
  readonly tag: string;
  readonly label: string;
}

export function listLocaleOptions(
  universeLocales: readonly string[],
  customNames?: Readonly<Record<string, string>>,
): LocaleOption[] {
  const tags = [
    ...new Set([
      ...defaultLocaleList,
      ...universeLocales.map(canonicalizeLocale),
    ]),
  ];
  return tags
    .map((tag) => ({ tag, label: getLocaleDisplayName(tag, customNames) }))
    .sort((left, right) => spanishCollator.compare(left.label, right.label));
}

export function createInventedLanguageTag(
  name: string,
  existingTags: readonly string[],
): string {
  const slug =
    name
      .trim()
      .normalize("NFD")
      .replace(/\p{M}/gu, "")
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-+|-+$/g, "")
      .slice(0, 48) || "language";
  const taken = new Set(existingTags.map(canonicalizeLocale));
  const base = `und-x-${slug}`;
  let candidate = base;
  for (let suffix = 2; taken.has(candidate); suffix += 1)
    candidate = `${base}-${suffix}`;
  return candidate;
}

export interface LocaleSettings {
  readonly primaryLocale: string;
  readonly locales: readonly string[];
  readonly localeNames?: Readonly<Record<string, string>>;
}

/** Canonical tags, primary first and once; names only for listed languages. */
export function normalizeLocaleSettings(
  settings: LocaleSettings,
): LocaleSettings {
  const locales = buildLocaleList(settings.primaryLocale, settings.locales);
  const localeNames = normalizeLocaleNames(settings.localeNames, locales);
  return {
    primaryLocale: locales[0],
    locales,
    ...(localeNames ? { localeNames } : {}),
  };
}
