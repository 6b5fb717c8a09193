import type { VersionControlSummary } from "./versionControlSummary";
import { versionControlStateLine } from "./versionControlLabels";

// The card the story and reader settings show.
export function VersionControlSummaryCard({ summary }: { summary: VersionControlSummary }) {
  return (
    <div className="vorne-version-control-summary">
      <div>
        <strong>Version control</strong>
        <span>{versionControlStateLine(summary)}</span>
      </div>
      <button type="button" className="vorne-button" onClick={summary.onOpen}>
        Open version control
      </button>
    </div>
  );
}
