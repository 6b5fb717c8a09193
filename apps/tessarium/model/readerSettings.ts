// The reader's own settings in local storage, and the reading appearance kept with each universe.
import { appThemes } from "../../suite/web/themes/themeRegistry";
import { typefaces } from "../../suite/web/ui/typefaces";
import { toJsonText } from "../../universe/jsonText";

export const readerSettingsKey = "tessarium.settings.v1";
export { readerAppearancePath } from "../../universe/universeFiles";
const maxRecentUniverses = 8;

export type ReaderLocalePreference = "system" | "en" | "es";

export interface ReaderSettings {
  readonly localePreference: ReaderLocalePreference;
  readonly theme: string;
  readonly primaryFont: string;
  readonly recentUniverse?: string;
  readonly recentUniverses: readonly string[];
}

export const defaultReaderSettings: ReaderSettings = {
  localePreference: "system",
  theme: "halvenmoor-dark",
  primaryFont: "serif",
  recentUniverses: [],
};

export const readerThemes = appThemes;
export const readerFonts = typefaces;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export function normalizeReaderTheme(value: unknown): string {
  if (value === "light" || value === "tessarium-light")
    return "halvenmoor-light";
  if (value === "dark" || value === "tessarium-dark") return "halvenmoor-dark";
  return readerThemes.some((theme) => theme.id === value)
    ? (value as string)
    : "halvenmoor-dark";
}

export function isReaderThemeDark(id: string): boolean {
  return readerThemes.find((theme) => theme.id === id)?.isDark ?? true;
}

export function readerThemePartner(id: string): string {
  const theme = readerThemes.find((entry) => entry.id === id);
  if (!theme) return "halvenmoor-light";
  return (
    readerThemes.find(
      (entry) => entry.family === theme.family && entry.mode !== theme.mode,
    )?.id ?? "halvenmoor-light"
  );
}

export function themeForPreset(preset: string): string {
  return preset === "parchment" || preset === "ink"
    ? "halvenmoor-light"
    : "halvenmoor-dark";
}

function normalizeFont(value: unknown): string {
  return readerFonts.some((font) => font.id === value)
    ? (value as string)
    : "serif";
}

export function readerFontStack(id: string): string {
  return (readerFonts.find((font) => font.id === id) ?? readerFonts[1]).stack;
}

export function parseReaderSettings(text: string | null): ReaderSettings {
  if (text === null) return defaultReaderSettings;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return defaultReaderSettings;
  }
  if (!isRecord(stored)) return defaultReaderSettings;
  const locale = stored.localePreference;
  return {
    localePreference:
      locale === "en" || locale === "es" || locale === "system"
        ? locale
        : "system",
    theme: normalizeReaderTheme(stored.theme),
    primaryFont: normalizeFont(stored.primaryFont),
    ...(typeof stored.recentUniverse === "string"
      ? { recentUniverse: stored.recentUniverse }
      : {}),
    recentUniverses: Array.isArray(stored.recentUniverses)
      ? stored.recentUniverses.filter(
          (path): path is string => typeof path === "string",
        )
      : [],
  };
}

export function loadReaderSettings(
  storage: Pick<Storage, "getItem"> | undefined,
): ReaderSettings {
  try {
    return parseReaderSettings(storage?.getItem(readerSettingsKey) ?? null);
  } catch {
    return defaultReaderSettings;
  }
}

export function saveReaderSettings(
  storage: Pick<Storage, "setItem"> | undefined,
  settings: ReaderSettings,
): void {
  try {
    storage?.setItem(readerSettingsKey, JSON.stringify(settings));
  } catch {
    // A full or blocked storage only loses the preference.
  }
}

export function rememberUniverse(
  settings: ReaderSettings,
  path: string,
): ReaderSettings {
  return {
    ...settings,
    recentUniverse: path,
    recentUniverses: [
      path,
      ...settings.recentUniverses.filter((entry) => entry !== path),
    ].slice(0, maxRecentUniverses),
  };
}

export interface ReaderAppearance {
  readonly version: 1;
  readonly theme: string;
  readonly primaryFont: string;
}

export function readReaderAppearance(
  text: string | undefined,
): ReaderAppearance | undefined {
  if (text === undefined) return undefined;
  try {
    const stored: unknown = JSON.parse(text);
    if (!isRecord(stored)) return undefined;
    return {
      version: 1,
      theme: normalizeReaderTheme(stored.theme),
      primaryFont: normalizeFont(stored.primaryFont),
    };
  } catch {
    return undefined;
  }
}

export function serializeReaderAppearance(
  settings: Pick<ReaderSettings, "theme" | "primaryFont">,
): string {
  const appearance: ReaderAppearance = {
    version: 1,
    theme: settings.theme,
    primaryFont: settings.primaryFont,
  };
  return toJsonText(appearance);
}
