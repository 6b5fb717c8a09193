import type { VersionControlSummary } from "./versionControlSummary";
import { homeStatusLine } from "./versionControlLabels";

// The suite home's version-control button: the status line and the raw state; it opens the dialog.
export function VersionControlStatusButton({ summary }: { summary: VersionControlSummary }) {
  return (
    <button type="button" className={`suite-home-vcs-status ${summary.state}`} onClick={summary.onOpen}>
      <span className="suite-home-vcs-body">
        <span>
          <strong>Version control</strong>
          <small>{homeStatusLine(summary)}</small>
        </span>
        <span>{summary.state}</span>
      </span>
    </button>
  );
}
