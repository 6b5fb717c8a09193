// The three settings the suite shares with every application: read from storage at start, stored
// and applied to the document whenever they change.
import { useCallback, useEffect, useMemo, useState } from "react";
import { applyUiLanguage, browserLanguages, normalizeLanguagePreference, resolveUiLanguage, type LanguagePreference, type UiLanguage } from "../../i18n/uiLanguage";
import { normalizeThemeId, themeForStyle, toggleThemeMode } from "../../themes/themeRegistry";
import { suiteKeys } from "../suiteStorage";
import { readStored, writeStored, type KeyValueStore } from "../../ui/pageStorage";
import { normalizePrimaryFont } from "../../ui/typefaces";

export interface SharedSettings {
  readonly primaryFont: string;
  readonly style: string;
  readonly localePreference: LanguagePreference;
  readonly locale: UiLanguage;
  setPrimaryFont(id: string): void;
  setStyle(id: string): void;
  setLocalePreference(value: string): void;
  toggleStyleMode(): void;
  // A style name of the native menu: its family, in the current mode.
  applyStyleName(styleName: string): void;
}

export function useSharedSettings(store: KeyValueStore | undefined): SharedSettings {
  const [primaryFont, setFont] = useState(() => normalizePrimaryFont(readStored(store, suiteKeys.primaryFont)));
  const [style, setTheme] = useState(() => normalizeThemeId(readStored(store, suiteKeys.style)));
  const [localePreference, setLanguage] = useState(() => normalizeLanguagePreference(readStored(store, suiteKeys.localePreference)));
  const locale = resolveUiLanguage(localePreference, browserLanguages(navigator));

  useEffect(() => writeStored(store, suiteKeys.primaryFont, primaryFont), [store, primaryFont]);
  useEffect(() => {
    writeStored(store, suiteKeys.style, style);
    document.documentElement.setAttribute("data-theme", style);
  }, [store, style]);
  useEffect(() => {
    writeStored(store, suiteKeys.localePreference, localePreference);
    applyUiLanguage(localePreference);
  }, [store, localePreference]);

  const setPrimaryFont = useCallback((id: string) => setFont(normalizePrimaryFont(id)), []);
  const setStyle = useCallback((id: string) => setTheme(normalizeThemeId(id)), []);
  const setLocalePreference = useCallback((value: string) => setLanguage(normalizeLanguagePreference(value)), []);
  const toggleStyleMode = useCallback(() => setTheme((current) => toggleThemeMode(current)), []);
  const applyStyleName = useCallback((styleName: string) => setTheme((current) => themeForStyle(styleName, current)), []);

  return useMemo(
    () => ({ primaryFont, style, localePreference, locale, setPrimaryFont, setStyle, setLocalePreference, toggleStyleMode, applyStyleName }),
    [primaryFont, style, localePreference, locale, setPrimaryFont, setStyle, setLocalePreference, toggleStyleMode, applyStyleName],
  );
}
