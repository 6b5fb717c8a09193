import { useEffect, useState } from "react";
import type { ReaderSite } from "../../model/readerSite";
import { publishedStatusesOf } from "../../model/siteConfig";
import { errorText } from "../readerBridge";

export function statusLabel(status: string): string {
  return status
    .split(/[-_\s]+/)
    .filter((word) => word !== "")
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(" ");
}

export function PublicationSettings({
  site,
  onSave,
}: {
  site: ReaderSite;
  onSave(statuses: string[]): Promise<void>;
}) {
  const [selected, setSelected] = useState<readonly string[]>(() =>
    publishedStatusesOf(site.config),
  );
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  useEffect(() => setSelected(publishedStatusesOf(site.config)), [site]);
  const options = [
    ...new Set(["canon", ...site.availableStatuses, ...selected]),
  ];

  const save = async () => {
    setSaving(true);
    setError("");
    try {
      await onSave([...selected]);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="publication-settings">
      <div className="settings-section-heading">
        <h4>Published content</h4>
        <span className="publication-count">
          {site.entities.length} visible
        </span>
      </div>
      <p>Choose which frontmatter statuses are visible in this Tessarium.</p>
      {options.map((status) => (
        <label key={status} className="publication-status-option">
          <input
            type="checkbox"
            checked={selected.includes(status)}
            onChange={(event) =>
              setSelected(
                event.target.checked
                  ? [...selected, status]
                  : selected.filter((entry) => entry !== status),
              )
            }
          />
          <span>
            <strong>{statusLabel(status)}</strong>
            {status === "canon" && (
              <small>All entries marked as canon are included.</small>
            )}
          </span>
        </label>
      ))}
      <p className="publication-note">
        Canon is selected by default. Unchecking it hides every canonical entry.
      </p>
      <button
        type="button"
        className="primary-action publication-save-button"
        disabled={saving || selected.length === 0}
        onClick={() => void save()}
      >
        {saving ? "Saving…" : "Save publication settings"}
      </button>
      {error && (
        <p className="dialog-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
