// The property-path upgrade of the properties file, previewed as moves before it runs.
import { useState } from "react";
import {
  scanPropertyPathMigration,
  type MigrationPlan,
} from "../../model/maintenanceScans";
import { movesText, plural, runPropertyMigration } from "../propertyMigration";
import type { UniverseSettingsProps } from "../universeSettingsProps";

export function UpgradeCard(props: UniverseSettingsProps) {
  const { index } = props;
  const [plan, setPlan] = useState<MigrationPlan | null>(null);
  const [busy, setBusy] = useState(false);
  const [errors, setErrors] = useState<readonly string[]>([]);
  const preview = async () => {
    if (!index.propertiesConfig) return;
    setBusy(true);
    try {
      // File times must be current: staging refuses any note that changed since the scan.
      setPlan(
        scanPropertyPathMigration(
          await props.io.readFiles(),
          index.propertiesConfig,
          props.io.dirtyPaths(),
        ),
      );
      setErrors([]);
    } catch (error) {
      setPlan(null);
      setErrors([error instanceof Error ? error.message : String(error)]);
    } finally {
      setBusy(false);
    }
  };
  const confirm = async (current: MigrationPlan) => {
    setBusy(true);
    const result = await runPropertyMigration(current, {
      io: props.io,
      saveConfig: props.saveConfig,
      reloadVault: props.reloadVault,
      showToast: props.showToast,
    });
    setErrors(result.errors);
    if (result.errors.length === 0) setPlan(null);
    setBusy(false);
  };
  const blocked = plan?.items.some((item) => item.status !== "ready") ?? false;
  return (
    <div
      className="hm-card"
      aria-label="Upgrade property structure"
      role="region"
    >
      <h4>Upgrade property structure</h4>
      <p>
        Preview the move from flat 2.0 keys to nested 3.0 group objects. Nothing
        changes until you confirm the preview.
      </p>
      <button type="button" disabled={busy} onClick={() => void preview()}>
        {busy ? "Scanning..." : "Preview upgrade"}
      </button>
      {plan && (
        <div>
          <p>{plural(plan.items.length, "affected note")}</p>
          <button
            type="button"
            className="primary"
            disabled={busy || blocked}
            onClick={() => void confirm(plan)}
          >
            Confirm upgrade to 3.0
          </button>
          {plan.items.length === 0 ? (
            <p>No note values need moving; only the schema will be upgraded.</p>
          ) : (
            <ul>
              {plan.items.map((item) => (
                <li key={item.path}>
                  <code>{item.path}</code>{" "}
                  <small>
                    {item.moves.length > 0
                      ? movesText(item, " · ")
                      : item.conflicts.join(" · ")}
                  </small>{" "}
                  <span>{item.status.replace("-", " ")}</span>
                </li>
              ))}
            </ul>
          )}
        </div>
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
