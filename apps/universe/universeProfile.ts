// The universe's profile, `.orvanel/universe.json`: its name, icon and languages, as every application reads it.
import { isPlainMapping } from "./frontMatter";
import { normalizeLocaleSettings } from "./locales";
import { universeProfilePath } from "./universeFiles";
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

/** Absent: no profile file, or one whose JSON is not an object; `invalid`: the file holds no JSON. */
export type ProfileReading = {
  readonly profile?: UniverseProfile;
  readonly invalid: boolean;
};

function readLocalization(value: unknown): UniverseProfile["localization"] {
  if (
    !isPlainMapping(value) ||
    value.primaryLocale === undefined ||
    value.primaryLocale === null
  )
    return undefined;
  const storedLocales = Array.isArray(value.locales)
    ? value.locales.filter((tag) => typeof tag === "string")
    : [];
  return normalizeLocaleSettings({
    primaryLocale: String(value.primaryLocale),
    locales: storedLocales,
    localeNames: isPlainMapping(value.localeNames)
      ? (value.localeNames as Record<string, string>)
      : undefined,
  });
}

export function parseUniverseProfile(text: string): ProfileReading {
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return { invalid: true };
  }
  if (!isPlainMapping(stored)) return { invalid: false };
  const name =
    typeof stored.name === "string" && stored.name.trim() !== ""
      ? stored.name.trim()
      : undefined;
  const icon = stored.icon;
  const hasIcon =
    isPlainMapping(icon) && icon.type != null && icon.value != null;
  const localization = readLocalization(stored.localization);
  const profile: UniverseProfile = {
    ...(name === undefined ? {} : { name }),
    ...(hasIcon
      ? {
          icon: {
            type: icon.type === "image" ? "image" : "preset",
            value: String(icon.value),
          },
        }
      : {}),
    ...(localization ? { localization } : {}),
  };
  return { profile, invalid: false };
}

/** The profile file of a snapshot (paths with `\` read as `/`), read with `parseUniverseProfile`. */
export function readUniverseProfileFile(
  files: readonly VaultFile[],
): ProfileReading {
  const file = files.find(
    (candidate) =>
      candidate.relativePath.replace(/\\/g, "/") === universeProfilePath,
  );
  return file ? parseUniverseProfile(file.content) : { invalid: false };
}
