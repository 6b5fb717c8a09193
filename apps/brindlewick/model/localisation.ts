/** Script texts per locale: canonical tags, the catalogue kept in step with the script blocks, and lookups. */
import { defaultLocaleList } from "../../universe/locales";
import type { LocalizationCatalog, ScriptBlock, StoryProject } from "./project";

export const UNDETERMINED_LOCALE = "und";

export const SUGGESTED_LOCALES: readonly string[] = defaultLocaleList;

// Lookups run once per script block (whole-story counts and exports) with a handful of distinct tags, and
// the Intl call dominates them; a small cache keeps the answers.
const canonicalTags = new Map<string, string>();
const CANONICAL_CACHE_LIMIT = 256;

export function canonicalizeLocale(tag: string | undefined | null): string {
  const trimmed = (tag ?? "").trim();
  if (trimmed === "") return UNDETERMINED_LOCALE;
  const cached = canonicalTags.get(trimmed);
  if (cached !== undefined) return cached;
  let canonical: string;
  try {
    canonical = Intl.getCanonicalLocales(trimmed)[0] ?? UNDETERMINED_LOCALE;
  } catch {
    canonical = UNDETERMINED_LOCALE;
  }
  if (canonicalTags.size >= CANONICAL_CACHE_LIMIT) canonicalTags.clear();
  canonicalTags.set(trimmed, canonical);
  return canonical;
}

export function detectBrowserLocale(
  navigatorLike:
    | { languages?: readonly string[]; language?: string }
    | undefined = typeof navigator === "undefined" ? undefined : navigator,
): string {
  if (!navigatorLike) return "en";
  const preferred = navigatorLike.languages?.[0] ?? navigatorLike.language;
  return preferred ? canonicalizeLocale(preferred) : "en";
}

/** Primary first, then the others, canonical and without repeats. */
export function localeList(
  primary: string,
  locales: readonly string[] = [],
): string[] {
  return [...new Set([primary, ...locales].map(canonicalizeLocale))];
}

export function filterLocaleNames(
  names: Readonly<Record<string, unknown>> | undefined,
  locales: readonly string[],
): Record<string, string> | undefined {
  if (!names) return undefined;
  const allowed = new Set(locales.map(canonicalizeLocale));
  const kept = Object.entries(names).filter(
    ([key, value]) =>
      allowed.has(canonicalizeLocale(key)) &&
      typeof value === "string" &&
      value.trim() !== "",
  );
  return kept.length > 0
    ? Object.fromEntries(
        kept.map(([key, value]) => [canonicalizeLocale(key), value as string]),
      )
    : undefined;
}

export function localeDisplayName(
  tag: string,
  names: Readonly<Record<string, string>> = {},
): string {
  const canonical = canonicalizeLocale(tag);
  if (names[canonical]) return names[canonical];
  try {
    return (
      new Intl.DisplayNames(["es"], { type: "language" }).of(canonical) ??
      canonical
    );
  } catch {
    return canonical;
  }
}

export function localeOptions(
  locales: readonly string[],
  names: Readonly<Record<string, string>> = {},
): string[] {
  const all = [
    ...new Set([...SUGGESTED_LOCALES, ...locales].map(canonicalizeLocale)),
  ];
  const collator = new Intl.Collator("es");
  return all.sort((a, b) =>
    collator.compare(localeDisplayName(a, names), localeDisplayName(b, names)),
  );
}

/** A private-use tag for a language without a code: "Élfico" gives und-x-elfico, then und-x-elfico-2. */
export function inventLocaleTag(
  label: string,
  existing: readonly string[],
): string {
  const slug =
    label
      .trim()
      .normalize("NFD")
      .replace(/\p{M}+/gu, "")
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-+|-+$/g, "")
      .slice(0, 48) || "language";
  const taken = new Set(existing.map((tag) => tag.toLowerCase()));
  const base = `und-x-${slug}`;
  let tag = base;
  for (let n = 2; taken.has(tag); n += 1) tag = `${base}-${n}`;
  return tag;
}

export function scriptTextKey(
  documentId: string,
  block: Pick<ScriptBlock, "id" | "textKey">,
): string {
  return block.textKey || `script.${documentId}.${block.id}`;
}

export function pickLocalizedText(
  values: Readonly<Record<string, string>> | undefined,
  locale: string,
  primary: string,
): string {
  if (!values) return "";
  const canonical = canonicalizeLocale(locale);
  const candidates = [
    canonical,
    canonical.split("-")[0],
    canonicalizeLocale(primary),
    UNDETERMINED_LOCALE,
  ];
  for (const candidate of candidates) {
    if (typeof values[candidate] === "string") return values[candidate];
  }
  return "";
}

function canonicalValues(
  values: Readonly<Record<string, unknown>> | undefined,
): Record<string, string> {
  const result: Record<string, string> = {};
  for (const [key, value] of Object.entries(values ?? {})) {
    if (typeof value === "string") result[canonicalizeLocale(key)] = value;
  }
  return result;
}

export function getBlockTranslations(
  project: StoryProject,
  documentId: string,
  block: ScriptBlock,
  primary: string,
): Record<string, string> {
  const values =
    project.localizationCatalog?.entries[scriptTextKey(documentId, block)]
      ?.values;
  if (values && Object.keys(values).length > 0) return { ...values };
  return {
    [canonicalizeLocale(primary)]: block.content ?? "",
    ...canonicalValues(block.translations),
  };
}

/** Catalogue and blocks agree afterwards: every block has a key and an entry holding at least its primary text. */
export function syncLocalizationCatalog(
  project: StoryProject,
  primaryLocale: string,
): StoryProject {
  const primary = canonicalizeLocale(primaryLocale);
  const catalog = project.localizationCatalog;
  const entries: Record<string, { values: Record<string, string> }> = {};
  const scriptDocuments = project.scriptDocuments.map((document) => ({
    ...document,
    blocks: document.blocks.map((block) => {
      const key = scriptTextKey(document.id, block);
      const values = {
        ...canonicalValues(block.translations),
        ...canonicalValues(catalog?.entries[key]?.values),
      };
      const content = block.content ?? "";
      if (values[primary] === undefined) values[primary] = content;
      else if (
        values[primary] !== content &&
        content !== "" &&
        values[UNDETERMINED_LOCALE] === undefined
      ) {
        // Keeps a block text that the catalogue overrode, rather than losing it.
        values[UNDETERMINED_LOCALE] = content;
      }
      entries[key] = { values };
      const characterRef = block.characterRef ?? block.speakerRef;
      return {
        ...block,
        textKey: key,
        ...(characterRef !== undefined ? { characterRef } : {}),
      };
    }),
  }));
  const foundLocales = Object.values(entries).flatMap((entry) =>
    Object.keys(entry.values),
  );
  const locales = localeList(
    primary,
    catalog?.locales && catalog.locales.length > 0
      ? catalog.locales
      : foundLocales,
  );
  const localizationCatalog: LocalizationCatalog = {
    primaryLocale: primary,
    locales,
    entries,
  };
  return { ...project, scriptDocuments, localizationCatalog };
}

export function setLocalizedText(
  project: StoryProject,
  key: string,
  locale: string,
  text: string,
  primaryLocale: string,
): StoryProject {
  const primary = canonicalizeLocale(primaryLocale);
  const catalog = project.localizationCatalog;
  const values = {
    ...(catalog?.entries[key]?.values ?? {}),
    [canonicalizeLocale(locale)]: text,
  };
  const localizationCatalog: LocalizationCatalog = {
    primaryLocale: primary,
    locales: localeList(primary, catalog?.locales ?? []),
    entries: { ...(catalog?.entries ?? {}), [key]: { values } },
  };
  const scriptDocuments = project.scriptDocuments.map((document) => ({
    ...document,
    blocks: document.blocks.map((block) => {
      if (scriptTextKey(document.id, block) !== key) return block;
      const translations = Object.fromEntries(
        Object.entries(values).filter(([tag]) => tag !== primary),
      );
      return {
        ...block,
        textKey: key,
        content: values[primary] ?? block.content,
        translations,
      };
    }),
  }));
  return { ...project, scriptDocuments, localizationCatalog };
}
