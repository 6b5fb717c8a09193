import { getInterfaceLanguageTexts } from "../../i18n/interfaceLanguageTexts";
import { getSettingsTexts } from "../../i18n/settingsTexts";
import { appThemes } from "../../themes/themeRegistry";
import type { SuiteSettings } from "../suiteChrome";
import { typefaces } from "../typefaces";
import { versionControlStateLine } from "./suitePanelTexts";

// The "Suite" page of the notes settings dialog: the three shared settings and version control.
export function SuiteSettingsPanel({ settings }: { settings: SuiteSettings }) {
  const texts = getSettingsTexts(settings.locale);
  const languageTexts = getInterfaceLanguageTexts(settings.locale);
  return (
    <div className="settings-panel vorne-suite-panel">
      <h2>{texts.suiteTitle}</h2>
      <p className="settings-description">{texts.suiteDescription}</p>
      <label className="vorne-setting">
        <span>{languageTexts.interfaceLanguage}</span>
        <select value={settings.localePreference} onChange={(event) => settings.onLocalePreferenceChange(event.target.value)}>
          <option value="system">{languageTexts.system}</option>
          <option value="en">English</option>
          <option value="es">Español</option>
        </select>
      </label>
      <label className="vorne-setting">
        <span>{texts.style}</span>
        <select value={settings.style} onChange={(event) => settings.onStyleChange(event.target.value)}>
          {appThemes.map((theme) => (
            <option key={theme.id} value={theme.id}>
              {theme.label}
            </option>
          ))}
        </select>
      </label>
      <label className="vorne-setting">
        <span>{texts.typeface}</span>
        <select value={settings.primaryFont} onChange={(event) => settings.onPrimaryFontChange(event.target.value)}>
          {typefaces.map((typeface) => (
            <option key={typeface.id} value={typeface.id}>
              {typeface.label}
            </option>
          ))}
        </select>
      </label>
      <div className="vorne-version-control-box">
        <strong>Version control</strong>
        <span>{versionControlStateLine(settings.versionControl)}</span>
        <button type="button" className="vorne-button" onClick={settings.versionControl.onOpen}>
          Open version control
        </button>
      </div>
    </div>
  );
}
