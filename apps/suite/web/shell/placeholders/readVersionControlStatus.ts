import { invoke } from "../../hostBridge";
import { isDesktopApp } from "../../ui/platform";
import { messageOnlyVersionControlStatus, type VersionControlStatus } from "../versionControlSummary";

const desktopOnlyVersionControlStatus = messageOnlyVersionControlStatus(
  "Version control is available in the desktop Suite.",
);

// Stands in for the version-control module's status reader until it lands.
export async function readVersionControlStatus(path: string): Promise<VersionControlStatus> {
  if (!isDesktopApp()) return desktopOnlyVersionControlStatus;
  return invoke<VersionControlStatus>("vcs_status", { path });
}
