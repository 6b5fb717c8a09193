// The universe's profile, `.orvanel/universe.json`, as the notes application reads it.
import { findingFor, universeProfilePath, type Finding } from "./findings";
import { isPlainMapping } from "./frontMatter";
import { buildLocaleList, normalizeLocaleNames } from "./locales";
import type { VaultFile } from "./vaultSnapshot";

export interface UniverseProfile {
  readonly name?: string;
  readonly icon?: { readonly type: "image" | "preset"; readonly value: string };
  readonly localization?: {
    readonly primaryLocale: string;
    readonly locales: readonly string[];
    readonly localeNames?: Readonly<Record<string, string>>;
  };
}

function readLocalization(value: unknown): UniverseProfile["localization"] {
  if (!isPlainMapping(value) || value.primaryLocale === undefined || value.primaryLocale === null) return undefined;
  const storedLocales = Array.isArray(value.locales) ? value.locales.filter((tag) => typeof tag === "string") : [];
  const locales = buildLocaleList(value.primaryLocale, storedLocales);
  const localeNames = normalizeLocaleNames(value.localeNames, locales);
  return { primaryLocale: locales[0], locales, ...(localeNames ? { localeNames } : {}) };
}

export function loadUniverseProfile(files: readonly VaultFile[], findings: Finding[]): UniverseProfile | undefined {
  const file = files.find((candidate) => candidate.relativePath === universeProfilePath);
  if (!file) return undefined;
  let stored: unknown;
  try {
    stored = JSON.parse(file.content);
  } catch {
    findings.push(findingFor.invalidUniverseProfile());
    return undefined;
  }
  if (!isPlainMapping(stored)) return undefined;
  const name = typeof stored.name === "string" && stored.name.trim() !== "" ? stored.name.trim() : undefined;
  const icon = stored.icon;
  const hasIcon = isPlainMapping(icon) && icon.type != null && icon.value != null;
  const localization = readLocalization(stored.localization);
  return {
    ...(name === undefined ? {} : { name }),
    ...(hasIcon ? { icon: { type: icon.type === "image" ? "image" : "preset", value: String(icon.value) } } : {}),
    ...(localization ? { localization } : {}),
  } as UniverseProfile;
}
