import { RefreshCw } from "lucide-react";
import type { UiLanguage } from "../../i18n/uiLanguage";
import { getSettingsTexts } from "../../i18n/settingsTexts";
import type { SuiteUpdate } from "../suiteChrome";
import { downloadSizeLine, progressLabel, progressWidth } from "../update/updateProgressText";
import { updateHeading, updateStatusLine } from "./suitePanelTexts";

// The "Update" page of the notes settings dialog, drawn from the shared update state.
export function UpdateSettingsPanel({ update, locale }: { update: SuiteUpdate; locale: UiLanguage }) {
  const texts = getSettingsTexts(locale);
  const busy = update.status === "checking" || update.status === "downloading";
  const sizeLine = downloadSizeLine(update);
  return (
    <div className="settings-panel vorne-update-panel">
      <h2>{texts.updateTitle}</h2>
      <p className="settings-description">{texts.updateDescription}</p>
      <div className="vorne-update-details">
        <div>
          <span>{texts.installedVersion}</span>
          <strong>{update.currentVersion}</strong>
        </div>
        <div>
          <span>{texts.platform}</span>
          <strong>{update.platform}</strong>
        </div>
        <div>
          <span>{texts.applicationId}</span>
          <code>{update.identifier}</code>
        </div>
        <div>
          <span>{texts.channel}</span>
          <strong>{texts.releases}</strong>
        </div>
      </div>
      <div className={`vorne-update-status ${update.status}`}>
        <RefreshCw size={18} className={busy ? "spinning" : undefined} aria-hidden="true" />
        <div>
          <h3>{updateHeading(update, texts)}</h3>
          <p>{updateStatusLine(update, texts)}</p>
        </div>
      </div>
      {update.status === "downloading" && (
        <div className="vorne-update-progress">
          <div className="vorne-update-progress-label">
            <span>Download progress</span>
            <span>{progressLabel(update)}</span>
          </div>
          <div className="vorne-update-progress-track">
            <span style={{ width: progressWidth(update) }} />
          </div>
          {sizeLine && <small>{sizeLine}</small>}
        </div>
      )}
      {update.releaseNotes && (
        <div className="vorne-update-notes">
          <strong>Release notes</strong>
          <p>{update.releaseNotes}</p>
        </div>
      )}
      <div className="vorne-update-actions">
        <button type="button" className="vorne-button" disabled={busy} onClick={update.onCheck}>
          {texts.check}
        </button>
        {update.status === "available" && (
          <button type="button" className="vorne-button primary" onClick={update.onInstall}>
            {texts.install}
          </button>
        )}
      </div>
      {update.lastCheckedAt && <p className="vorne-update-checked">Last checked {new Date(update.lastCheckedAt).toLocaleString()}</p>}
    </div>
  );
}
