import { X } from "lucide-react";
import type { SuiteUpdate } from "../../ui/suiteChrome";
import { progressWidth } from "../../ui/update/updateProgressText";
import { installFailureSummary } from "../../ui/update/updateState";

interface UpdatePopupProps {
  update: SuiteUpdate;
  // The updater's text when the last install of this release failed.
  installFailure: string | null;
  onDismiss(): void;
}

// The corner notice of a newer release; the root decides when it is shown.
export function UpdatePopup({ update, installFailure, onDismiss }: UpdatePopupProps) {
  const downloading = update.status === "downloading";
  const failed = !downloading && installFailure !== null;
  return (
    <aside className="suite-update-popup" aria-label="Orvanel Vorne update available">
      <button type="button" className="suite-update-popup-close" aria-label="Dismiss update notice" title="Later" onClick={onDismiss}>
        <X size={14} aria-hidden="true" />
      </button>
      <span className="suite-update-popup-kicker">Orvanel Vorne update</span>
      <h2>Version {update.availableVersion} is available</h2>
      {failed ? (
        <div className="suite-update-popup-failure" role="alert">
          <strong>{installFailureSummary(installFailure)}</strong>
          <span>{installFailure}</span>
        </div>
      ) : (
        <p>
          {downloading
            ? "Downloading and verifying the signed update."
            : "Update now or dismiss this notice and do it later from Settings → Vorne → Update."}
        </p>
      )}
      {downloading ? (
        <div className="suite-update-track" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={update.progress ?? undefined}>
          <span style={{ width: progressWidth(update) }} />
        </div>
      ) : (
        <div className="suite-update-popup-actions">
          <button type="button" className="vorne-button primary" onClick={update.onInstall}>
            {failed ? "Try again" : "Update now"}
          </button>
          <button type="button" className="vorne-button" onClick={onDismiss}>
            Later
          </button>
        </div>
      )}
    </aside>
  );
}
