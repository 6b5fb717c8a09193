// The universe profile: name, icon and languages, saved to the universe file.
import { useEffect, useRef, useState } from "react";
import { UniverseIcon } from "../../../suite/web/ui/UniverseIcon";
import { storedChoice } from "../../../suite/web/ui/storedChoice";
import { getLocaleDisplayName } from "../../../universe/locales";
import {
  addInventedLanguage,
  addLanguage,
  choosePrimaryLanguage,
  draftFromProfile,
  languageOptions,
  presetIcons,
  removeLanguage,
  type Localization,
  type ProfileDraft,
} from "../profileDraft";
import { saveUniverseProfile } from "../universeFilesWrites";
import type { UniverseSettingsProps } from "../universeSettingsProps";

const browserLanguage = () =>
  (typeof navigator !== "undefined" && navigator.language) || "en";

export function ProfileEditor(props: UniverseSettingsProps) {
  const { index } = props;
  const fresh = () =>
    draftFromProfile(
      index.universeProfile,
      props.displayName,
      browserLanguage(),
    );
  const [draft, setDraft] = useState<ProfileDraft>(fresh);
  useEffect(() => setDraft(fresh()), [index.universeProfile, index.rootPath]);
  const [saving, setSaving] = useState(false);
  const [imageError, setImageError] = useState<string | null>(null);
  const [invented, setInvented] = useState("");
  const fileInput = useRef<HTMLInputElement>(null);
  const localization = draft.localization;
  const setLocalization = (next: Localization) =>
    setDraft({ ...draft, localization: next });
  const list = [
    localization.primaryLocale,
    ...localization.locales.filter((tag) => tag !== localization.primaryLocale),
  ];
  const options = languageOptions(localization);
  const nameOf = (tag: string) =>
    getLocaleDisplayName(tag, localization.localeNames);
  const storedPrimary = storedChoice(
    options.map((option) => ({ value: option.tag })),
    list[0] ?? "",
    nameOf(list[0] ?? ""),
  );
  return (
    <div className="universe-profile-editor">
      <UniverseIcon profile={draft} size={50} />
      <div className="universe-profile-fields">
        <label>
          Universe name
          <input
            placeholder={props.displayName}
            value={draft.name}
            onChange={(event) =>
              setDraft({ ...draft, name: event.target.value })
            }
          />
        </label>
        <div className="locale-settings-fields">
          <label>
            Primary language
            <select
              value={list[0] ?? ""}
              onChange={(event) =>
                setLocalization(
                  choosePrimaryLanguage(localization, event.target.value),
                )
              }
            >
              {storedPrimary && (
                <option value={storedPrimary.value}>
                  {storedPrimary.label}
                </option>
              )}
              {options.map((option) => (
                <option key={option.tag} value={option.tag}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
          <div>
            <span>Additional languages</span>
            {list.length <= 1 ? (
              <p>None yet.</p>
            ) : (
              <ul className="locale-settings-list">
                {list.slice(1).map((tag) => (
                  <li key={tag}>
                    {nameOf(tag)}{" "}
                    <button
                      type="button"
                      onClick={() =>
                        setLocalization(removeLanguage(localization, tag))
                      }
                    >
                      Remove
                    </button>
                  </li>
                ))}
              </ul>
            )}
            <select
              aria-label="Add a real language"
              value=""
              onChange={(event) =>
                event.target.value &&
                setLocalization(addLanguage(localization, event.target.value))
              }
            >
              <option value="">Add a real language…</option>
              {options
                .filter((option) => !list.includes(option.tag))
                .map((option) => (
                  <option key={option.tag} value={option.tag}>
                    {option.label}
                  </option>
                ))}
            </select>
          </div>
          <div className="locale-invented-language">
            <label>
              Invented language
              <input
                placeholder="e.g. Eldarin"
                value={invented}
                onChange={(event) => setInvented(event.target.value)}
              />
            </label>
            <button
              type="button"
              disabled={invented.trim() === ""}
              onClick={() => {
                setLocalization(addInventedLanguage(localization, invented));
                setInvented("");
              }}
            >
              Add invented language
            </button>
          </div>
        </div>
        <div className="icon-preset-row">
          {presetIcons.map((preset) => (
            <button
              key={preset}
              type="button"
              title={`Use ${preset} icon`}
              aria-pressed={
                draft.icon.type === "preset" && draft.icon.value === preset
              }
              onClick={() =>
                setDraft({ ...draft, icon: { type: "preset", value: preset } })
              }
            >
              <UniverseIcon
                profile={{ icon: { type: "preset", value: preset } }}
                size={28}
              />
            </button>
          ))}
          <button
            type="button"
            title="Use PNG or JPG"
            aria-pressed={draft.icon.type === "image"}
            onClick={() => fileInput.current?.click()}
          >
            Image
          </button>
          <input
            ref={fileInput}
            type="file"
            accept="image/png,image/jpeg"
            hidden
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = "";
              if (!file) return;
              const reader = new FileReader();
              reader.onload = () => {
                setImageError(null);
                setDraft((current) => ({
                  ...current,
                  icon: { type: "image", value: String(reader.result) },
                }));
              };
              reader.onerror = () =>
                setImageError("Could not read image file.");
              reader.readAsDataURL(file);
            }}
          />
        </div>
        {imageError && <p role="alert">{imageError}</p>}
        <button
          type="button"
          className="primary"
          disabled={saving}
          onClick={() => {
            setSaving(true);
            saveUniverseProfile(draft, {
              index,
              io: props.io,
              refreshVault: props.refreshVault,
              showToast: props.showToast,
              browserLanguage: browserLanguage(),
            })
              .catch((error: unknown) =>
                props.showToast(
                  error instanceof Error ? error.message : String(error),
                  "error",
                ),
              )
              .finally(() => setSaving(false));
          }}
        >
          Save customization
        </button>
      </div>
    </div>
  );
}
