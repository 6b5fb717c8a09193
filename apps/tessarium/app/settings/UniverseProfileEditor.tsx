import { BookOpen, Castle, Globe, ImageUp, Sparkles } from "lucide-react";
import { useEffect, useState } from "react";
import { UniverseIcon } from "../../../suite/web/ui/UniverseIcon";
import type { ReaderSite } from "../../model/readerSite";
import type { ReaderUniverseProfile } from "../../model/universeProfile";
import { errorText } from "../readerBridge";

type Icon = NonNullable<ReaderUniverseProfile["icon"]>;
export interface EditedProfile {
  readonly name: string;
  readonly icon: Icon;
}

const presets = [
  ["book", BookOpen],
  ["globe", Globe],
  ["castle", Castle],
  ["sparkles", Sparkles],
] as const;

const profileOf = (site: ReaderSite): EditedProfile => ({
  name: site.universeProfile?.name ?? site.title,
  icon: site.universeProfile?.icon ?? { type: "preset", value: "book" },
});

function readDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === "string"
        ? resolve(reader.result)
        : reject(new Error("Could not read image file."));
    reader.onerror = () => reject(new Error("Could not read image file."));
    reader.readAsDataURL(file);
  });
}

export function UniverseProfileEditor({
  site,
  onSave,
}: {
  site: ReaderSite;
  onSave(profile: EditedProfile): Promise<void>;
}) {
  const [profile, setProfile] = useState(() => profileOf(site));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  useEffect(() => setProfile(profileOf(site)), [site]);

  const save = async () => {
    setSaving(true);
    setError("");
    try {
      await onSave(profile);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="universe-profile-editor">
      <UniverseIcon profile={profile} size={48} />
      <div className="universe-settings-summary">
        <label>
          <span>Universe name</span>
          <input
            value={profile.name}
            placeholder={site.title}
            onChange={(event) =>
              setProfile({ ...profile, name: event.target.value })
            }
          />
        </label>
        <div className="universe-icon-choices">
          {presets.map(([name, Icon]) => (
            <button
              key={name}
              type="button"
              title={`Use ${name} icon`}
              aria-label={`Use ${name} icon`}
              className={
                profile.icon.type === "preset" && profile.icon.value === name
                  ? "active"
                  : undefined
              }
              onClick={() =>
                setProfile({
                  ...profile,
                  icon: { type: "preset", value: name },
                })
              }
            >
              <Icon size={16} aria-hidden="true" />
            </button>
          ))}
          <label
            className={
              profile.icon.type === "image" ? "upload active" : "upload"
            }
            title="Use PNG or JPG"
          >
            <ImageUp size={16} aria-hidden="true" />
            <input
              type="file"
              accept="image/png,image/jpeg"
              onChange={(event) => {
                const file = event.target.files?.[0];
                if (!file) return;
                readDataUrl(file).then(
                  (value) =>
                    setProfile((current) => ({
                      ...current,
                      icon: { type: "image", value },
                    })),
                  (failure: unknown) => setError(errorText(failure)),
                );
              }}
            />
          </label>
        </div>
        <button
          type="button"
          className="primary-action"
          disabled={saving}
          onClick={() => void save()}
        >
          Save customization
        </button>
        {error && (
          <p className="dialog-error" role="alert">
            {error}
          </p>
        )}
      </div>
    </div>
  );
}
