// One front-matter utility: scan, preview the items it would change, apply.
import { useState } from "react";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import { applyNormalization } from "../applyUtilities";
import { plural } from "../propertyMigration";
import type { UniverseSettingsProps } from "../universeSettingsProps";

interface CardProps<T> extends UniverseSettingsProps {
  readonly title: string;
  readonly text: string;
  readonly scanLabel: string;
  readonly disabledTitle?: string;
  readonly emptyBefore: string;
  readonly emptyAfter: string;
  readonly scan: (files: readonly VaultFile[]) => T[];
  readonly describe: (item: T) => string;
}

export function UtilityCard<
  T extends {
    readonly path: string;
    readonly nextContent: string;
    readonly modifiedMs: number | null;
  },
>(props: CardProps<T>) {
  const [items, setItems] = useState<T[] | null>(null);
  const [chosen, setChosen] = useState<ReadonlySet<string>>(() => new Set());
  const [busy, setBusy] = useState(false);
  const [errors, setErrors] = useState<readonly string[]>([]);
  // The files are read afresh: the index can predate a metadata save, and a stale time would make
  // the apply skip a note as changed since the scan.
  const runScan = async () => {
    setBusy(true);
    try {
      const found = props.scan(await props.io.readFiles());
      setItems(found);
      setChosen(new Set(found.map((item) => item.path)));
      setErrors([]);
    } catch (error) {
      setErrors([error instanceof Error ? error.message : String(error)]);
    } finally {
      setBusy(false);
    }
  };
  const apply = async (selected: readonly T[]) => {
    setBusy(true);
    const result = await applyNormalization(selected, props.io);
    const handed = new Set(selected.map((item) => item.path));
    setItems((current) =>
      (current ?? []).filter((item) => !handed.has(item.path)),
    );
    setChosen(new Set());
    setErrors(result.errors);
    if (result.applied > 0) {
      await props.refreshVault();
      props.showToast(
        `Normalized ${plural(result.applied, "note")}.`,
        "success",
      );
    }
    if (result.skipped > 0)
      props.showToast(
        `Skipped ${plural(result.skipped, "note")} during normalization.`,
        "warning",
      );
    setBusy(false);
  };
  return (
    <div className="hm-card" aria-label={props.title} role="region">
      <h4>{props.title}</h4>
      <p>{props.text}</p>
      <button
        type="button"
        disabled={busy || props.disabledTitle !== undefined}
        title={props.disabledTitle}
        onClick={() => void runScan()}
      >
        {busy ? "Scanning..." : props.scanLabel}
      </button>
      {items === null ? (
        <p>{props.emptyBefore}</p>
      ) : items.length === 0 ? (
        errors.length === 0 && <p>{props.emptyAfter}</p>
      ) : (
        <>
          <div>
            <button
              type="button"
              onClick={() => setChosen(new Set(items.map((item) => item.path)))}
            >
              Select all
            </button>
            <button type="button" onClick={() => setChosen(new Set())}>
              Clear
            </button>
            <button
              type="button"
              disabled={busy || chosen.size === 0}
              onClick={() =>
                void apply(items.filter((item) => chosen.has(item.path)))
              }
            >
              Apply selected
            </button>
            <button
              type="button"
              disabled={busy}
              onClick={() => void apply(items)}
            >
              Apply all
            </button>
          </div>
          <ul>
            {items.map((item) => (
              <li key={item.path}>
                <label>
                  <input
                    type="checkbox"
                    checked={chosen.has(item.path)}
                    onChange={() =>
                      setChosen((current) => {
                        const next = new Set(current);
                        if (!next.delete(item.path)) next.add(item.path);
                        return next;
                      })
                    }
                  />
                  {item.path}
                </label>{" "}
                <small>{props.describe(item)}</small>
              </li>
            ))}
          </ul>
        </>
      )}
      {errors.length > 0 && (
        <ul className="hm-utility-errors settings-error-list" role="alert">
          {errors.map((error) => (
            <li key={error}>{error}</li>
          ))}
        </ul>
      )}
    </div>
  );
}
