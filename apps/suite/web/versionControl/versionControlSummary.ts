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

export function summarizeVersionControl(
  status: VersionControlStatus,
  universeOpen: boolean,
  desktop: boolean,
  onOpen: () => void,
): VersionControlSummary {
  return {
    state: universeOpen && desktop ? status.state : "unavailable",
    branch: status.branch,
    remote: status.remote,
    remoteUrl: status.remoteUrl,
    changedFiles: status.files.length,
    conflicts: status.conflicts,
    message: status.message,
    onOpen,
  };
}
