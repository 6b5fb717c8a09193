// Words of the two suite pages that are not in the settings vocabulary, and their rules.
import type { SuiteUpdate } from "../suiteChrome";
import type { SettingsTexts } from "../../i18n/settingsTexts";
import { fillText } from "../../i18n/fillText";

export { versionControlStateLine } from "../../versionControl/versionControlLabels";

export function updateHeading(update: Pick<SuiteUpdate, "status" | "availableVersion">, texts: SettingsTexts): string {
  const version = update.availableVersion ?? "";
  switch (update.status) {
    case "checking":
      return texts.checking;
    case "available":
      return fillText(texts.available, { version });
    case "downloading":
      return fillText(texts.downloading, { version });
    case "up-to-date":
      return texts.upToDate;
    case "error":
      return texts.failed;
    default:
      return texts.ready;
  }
}

export function updateStatusLine(update: Pick<SuiteUpdate, "status" | "error">, texts: SettingsTexts): string {
  switch (update.status) {
    case "available":
      return "Download the signed package when you are ready. The Suite will relaunch after installation.";
    case "downloading":
      return "Keep the Suite open while the update is downloaded and verified.";
    case "up-to-date":
      return "No newer signed release is available for this installation.";
    default:
      return update.error || texts.updaterReady;
  }
}
