// The last version-control status of the shared universe and the summary every application shows.

export interface VersionControlFile {
  path: string;
  status: string;
  staged: boolean;
  binary: boolean;
}

export interface VersionControlStatus {
  state: string;
  branch: string | null;
  remote: string | null;
  remoteUrl: string | null;
  ahead: number;
  behind: number;
  files: readonly VersionControlFile[];
  conflicts: number;
  hasRepository: boolean;
  message: string | null;
}

/** A status that only carries a message: no repository to report on. */
export function messageOnlyVersionControlStatus(message: string): VersionControlStatus {
  return {
    state: "error",
    branch: null,
    remote: null,
    remoteUrl: null,
    ahead: 0,
    behind: 0,
    files: [],
    conflicts: 0,
    hasRepository: false,
    message,
  };
}

export const noUniverseVersionControlStatus = messageOnlyVersionControlStatus("Open a universe to use version control.");

export interface VersionControlSummary {
  state: string;
  branch: string | null;
  remote: string | null;
  remoteUrl: string | null;
  changedFiles: number;
  conflicts: number;
  message: string | null;
  onOpen(): void;
}

export function failedVersionControlStatus(previous: VersionControlStatus, message: string): VersionControlStatus {
  return { ...previous, state: "error", message };
}

// "clean" is only ever shown for a status that lists no changed file: a status that says clean
// beside a list of changes (an older host, a status merged from two reads) reads as changes.
function summaryState(status: VersionControlStatus): string {
  return status.state === "clean" && status.files.length > 0 ? "changes" : status.state;
}

export function summarizeVersionControl(
  status: VersionControlStatus,
  universeOpen: boolean,
  desktop: boolean,
  onOpen: () => void,
): VersionControlSummary {
  return {
    state: universeOpen && desktop ? summaryState(status) : "unavailable",
    branch: status.branch,
    remote: status.remote,
    remoteUrl: status.remoteUrl,
    changedFiles: status.files.length,
    conflicts: status.conflicts,
    message: status.message,
    onOpen,
  };
}
