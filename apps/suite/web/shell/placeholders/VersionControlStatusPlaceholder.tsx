import { GitBranch } from "lucide-react";
import type { VersionControlSummary } from "../versionControlSummary";

// Stands in for the version-control status button until it is built: the state and the branch.
export function VersionControlStatusPlaceholder({ summary }: { summary: VersionControlSummary }) {
  return (
    <button type="button" className="suite-home-vcs-button" onClick={summary.onOpen} title="Open version control">
      <GitBranch size={15} aria-hidden="true" />
      <span>
        <strong>Version control</strong>
        <small>{summary.branch ? `${summary.branch} · ${summary.state}` : summary.state}</small>
      </span>
    </button>
  );
}
