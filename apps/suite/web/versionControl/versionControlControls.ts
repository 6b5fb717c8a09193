// Which of the dialog's controls can apply to what the dialog knows: a control that cannot do
// anything is disabled, and one that has nothing to act on is not offered at all.
import type { VersionControlConfig } from "./versionControlCommands";
import { GITHUB_WEB_HOST } from "./versionControlLabels";
import type { VersionControlStatus } from "./versionControlSummary";

export interface VersionControlControlInputs {
  status: Pick<
    VersionControlStatus,
    "state" | "remote" | "remoteUrl" | "hasRepository"
  > | null;
  config: Pick<VersionControlConfig, "provider" | "remoteUrl"> | null;
  busy: boolean;
  commitMessage: string;
  remoteField: string;
  // A merge this dialog saw start: conflicts were listed, or a pull merged and left work behind.
  mergeStarted: boolean;
  // GitHub authorized during this opening.
  githubConnected: boolean;
}

export interface VersionControlControls {
  // Fetch, Pull and Push.
  sync: boolean;
  commit: boolean;
  saveRemote: boolean;
  mergeOffered: boolean;
  completeMerge: boolean;
  disconnectOffered: boolean;
  disconnect: boolean;
}

const blank = (text: string) => text.trim() === "";

export function versionControlControls(
  inputs: VersionControlControlInputs,
): VersionControlControls {
  const { status, config, busy } = inputs;
  const repository = status?.hasRepository === true;
  const mergeOffered =
    repository && (status.state === "conflicted" || inputs.mergeStarted);
  const githubRemote = [status?.remoteUrl, config?.remoteUrl].some(
    (url) => url?.includes(GITHUB_WEB_HOST) === true,
  );
  const disconnectOffered =
    inputs.githubConnected || config?.provider === "github" || githubRemote;
  return {
    sync: repository && !busy && Boolean(status.remote),
    commit: repository && !busy && !blank(inputs.commitMessage),
    saveRemote: repository && !busy && !blank(inputs.remoteField),
    mergeOffered,
    // The back end refuses while conflicts remain; the button says so before it is pressed.
    completeMerge:
      mergeOffered &&
      !busy &&
      status.state !== "conflicted" &&
      !blank(inputs.commitMessage),
    disconnectOffered,
    disconnect: disconnectOffered && !busy,
  };
}
