// The words and small rules of version control that the dialog, the home button and the summary
// card show: state labels, status lines and the settings file written for a remote.
import type { VersionControlStatus, VersionControlSummary } from "./versionControlSummary";
import { errorText } from "../ui/update/updateState";
import type { VersionControlConfig, VersionControlProgress } from "./versionControlCommands";

const stateLabels: Readonly<Record<string, string>> = {
  uninitialized: "Not initialized",
  clean: "Up to date",
  changes: "Local changes",
  ahead: "Ready to publish",
  behind: "Updates available",
  diverged: "Branches diverged",
  conflicted: "Conflicts need attention",
  unavailable: "Desktop only",
  error: "Connection issue",
};

export function versionControlStateLabel(state: string): string {
  return stateLabels[state] ?? state;
}

export const versionControlErrorText = errorText;

function changedFilesText(count: number): string {
  return `${count} changed file(s)`;
}

// The summary card's line (also the suite settings page's).
export function versionControlStateLine(summary: Pick<VersionControlSummary, "state" | "changedFiles">): string {
  if (summary.state === "uninitialized") return "Not initialized";
  if (summary.state === "conflicted") return "Conflicts need attention";
  if (summary.state === "clean") return "Up to date";
  return changedFilesText(summary.changedFiles);
}

// The home button's small line: the status's message, else the count of changed files.
export function homeStatusLine(summary: Pick<VersionControlSummary, "message" | "changedFiles">): string {
  return summary.message ? summary.message : changedFilesText(summary.changedFiles);
}

// The dialog's branch line.
export function branchLine(status: Pick<VersionControlStatus, "branch" | "remote"> | null): string {
  const branch = status?.branch ? `Branch ${status.branch}` : "No Git repository";
  return status?.remote ? `${branch} · ${status.remote}` : branch;
}

const phaseLabels: Readonly<Record<string, string>> = {
  receiving: "Receiving objects",
  resolving: "Resolving deltas",
  counting: "Counting objects",
  compressing: "Compressing objects",
  writing: "Writing objects",
};

// The dialog's line while a fetch, pull or push runs: "Receiving objects 120/400"; a total of 0 is
// not known yet.
export function progressLine(progress: Pick<VersionControlProgress, "phase" | "current" | "total">): string {
  const label = phaseLabels[progress.phase] ?? "Transferring";
  if (progress.total > 0) return `${label} ${progress.current}/${progress.total}`;
  return progress.current > 0 ? `${label} ${progress.current}` : label;
}

export const GITHUB_WEB_HOST = "github.com";

// The settings file after "Save remote": the held file (or a fresh one) with the URL as typed; a
// URL on the GitHub web host is a GitHub remote, any other a plain git one.
export function configForRemote(held: VersionControlConfig | null, remoteUrl: string): VersionControlConfig {
  const base = held ?? { version: 1, provider: "local-git", defaultBranch: "main" };
  return { ...base, remoteUrl, provider: remoteUrl.includes(GITHUB_WEB_HOST) ? "github" : "git" };
}

// The settings file after linking a GitHub repository.
export function configForGitHubRepository(held: VersionControlConfig | null, cloneUrl: string): VersionControlConfig {
  const base = held ?? { version: 1, provider: "github", defaultBranch: "main" };
  return { ...base, provider: "github", remoteUrl: cloneUrl };
}
