import { useState } from "react";
import {
  createInventedLanguageTag,
  getLocaleDisplayName,
  listLocaleOptions,
  normalizeLocaleSettings,
  type LocaleSettings,
} from "../../universe/locales";

export interface LanguagesEditorProps {
  readonly value?: LocaleSettings;
  readonly fallbackLocale: string;
  readonly onChange: (settings: LocaleSettings) => void;
}

/** The universe's languages: a primary one, real additional ones and invented ones. */
export function LanguagesEditor({
  value,
  fallbackLocale,
  onChange,
}: LanguagesEditorProps) {
  const [invented, setInvented] = useState("");
  const settings = normalizeLocaleSettings(
    value ?? { primaryLocale: fallbackLocale, locales: [fallbackLocale] },
  );
  const names = settings.localeNames ?? {};
  const options = listLocaleOptions(settings.locales, names);
  const others = settings.locales.slice(1);
  const report = (next: LocaleSettings) =>
    onChange(normalizeLocaleSettings(next));
  const addInvented = () => {
    const name = invented.trim();
    if (!name) return;
    const tag = createInventedLanguageTag(name, settings.locales);
    report({
      ...settings,
      locales: [...settings.locales, tag],
      localeNames: { ...names, [tag]: name },
    });
    setInvented("");
  };
  return (
    <div className="locale-settings-fields">
      <label>
        Primary language
        <select
          value={settings.primaryLocale}
          onChange={(event) =>
            report({
              ...settings,
              primaryLocale: event.target.value,
              locales: [event.target.value, ...settings.locales],
            })
          }
        >
          {options.map((option) => (
            <option key={option.tag} value={option.tag}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      <div>
        <span>Additional languages</span>
        {others.length === 0 ? (
          <p className="empty-line">None yet.</p>
        ) : (
          <ul>
            {others.map((tag) => {
              const name = getLocaleDisplayName(tag, names);
              return (
                <li key={tag}>
                  {name}
                  <button
                    type="button"
                    aria-label={`Remove ${name}`}
                    onClick={() =>
                      report({
                        ...settings,
                        locales: settings.locales.filter(
                          (item) => item !== tag,
                        ),
                      })
                    }
                  >
                    Remove
                  </button>
                </li>
              );
            })}
          </ul>
        )}
        <select
          aria-label="Add a real language"
          value=""
          onChange={(event) => {
            if (event.target.value)
              report({
                ...settings,
                locales: [...settings.locales, event.target.value],
              });
          }}
        >
          <option value="">Add a real language…</option>
          {options
            .filter((option) => !settings.locales.includes(option.tag))
            .map((option) => (
              <option key={option.tag} value={option.tag}>
                {option.label}
              </option>
            ))}
        </select>
      </div>
      <div>
        <span>Invented language</span>
        <input
          aria-label="Invented language name"
          placeholder="e.g. Eldarin"
          value={invented}
          onChange={(event) => setInvented(event.target.value)}
          onKeyDown={(event) => {
            // Enter inside a settings form must not submit it.
            if (event.key === "Enter") event.preventDefault();
          }}
        />
        <button
          type="button"
          disabled={invented.trim() === ""}
          onClick={addInvented}
        >
          Add invented language
        </button>
      </div>
    </div>
  );
}
