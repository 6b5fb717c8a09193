// Thin wrappers of the version-control and GitHub commands: each sends the named keys and answers
// the command's reply, or rejects with its error text.
import { invoke } from "../hostBridge";
import { listenToHost } from "../hostServices";
import { isDesktopApp } from "../ui/platform";
import { messageOnlyVersionControlStatus, type VersionControlStatus } from "./versionControlSummary";
import { pageLocalStorage, readStored } from "../ui/pageStorage";

export interface VersionControlConfig {
  version: number;
  provider: string;
  remoteUrl?: string | null;
  defaultBranch: string;
  lastSyncAt?: string | null;
}

export interface VersionControlConflict {
  path: string;
  binary: boolean;
  base: string | null;
  local: string | null;
  remote: string | null;
}

export type ConflictStrategy = "manual" | "local" | "remote";

export interface ResolveConflictRequest {
  path: string;
  strategy: ConflictStrategy;
  content?: string;
}

export interface GitHubDeviceFlow {
  deviceCode: string;
  userCode: string;
  verificationUri: string;
  expiresIn: number;
  interval: number;
}

export interface GitHubPollResult {
  status: string;
  message: string | null;
}

export interface GitHubRepository {
  id: number;
  name: string;
  fullName: string;
  private: boolean;
  cloneUrl: string;
  htmlUrl: string;
}

export type SyncOperation = "fetch" | "pull" | "push";

// One report of a running fetch, pull or push: objects (or deltas) done of the phase's total.
export interface VersionControlProgress {
  operation: SyncOperation;
  phase: string;
  current: number;
  total: number;
  bytes: number;
}

function readProgress(payload: unknown): VersionControlProgress | null {
  if (payload === null || typeof payload !== "object") return null;
  const record = payload as Record<string, unknown>;
  const { operation, phase, current, total, bytes } = record;
  if (operation !== "fetch" && operation !== "pull" && operation !== "push") return null;
  if (typeof phase !== "string" || typeof current !== "number" || typeof total !== "number") return null;
  return { operation, phase, current, total, bytes: typeof bytes === "number" ? bytes : 0 };
}

// Follows the host's transfer reports until the returned function is called.
export function listenToVersionControlProgress(handler: (progress: VersionControlProgress) => void): () => void {
  return listenToHost<unknown>("vcs-progress", (payload) => {
    const progress = readProgress(payload);
    if (progress) handler(progress);
  });
}

export const desktopOnlyVersionControlStatus = messageOnlyVersionControlStatus("Version control is available in the desktop Suite.");

// Outside the desktop host nothing is asked: a fixed status says where version control lives.
export async function readVersionControlStatus(path: string): Promise<VersionControlStatus> {
  if (!isDesktopApp()) return desktopOnlyVersionControlStatus;
  return invoke<VersionControlStatus>("vcs_status", { path });
}

export const initVersionControl = (path: string) => invoke<VersionControlStatus>("vcs_init", { path });
export const readVersionControlConfig = (path: string) => invoke<VersionControlConfig>("vcs_read_config", { path });
export const saveVersionControlConfig = (path: string, config: VersionControlConfig) => invoke<null>("vcs_save_config", { path, config });
export const commitVersionControl = (path: string, message: string) => invoke<VersionControlStatus>("vcs_commit", { path, message });
export const setVersionControlRemote = (path: string, url: string) => invoke<VersionControlStatus>("vcs_set_remote", { path, remoteUrl: url });
export const fetchVersionControl = (path: string) => invoke<VersionControlStatus>("vcs_fetch", { path });
export const pullVersionControl = (path: string) => invoke<VersionControlStatus>("vcs_pull", { path });
export const pushVersionControl = (path: string) => invoke<VersionControlStatus>("vcs_push", { path });
export const readVersionControlConflicts = (path: string) => invoke<VersionControlConflict[]>("vcs_conflicts", { path });
export const resolveVersionControlConflict = (path: string, request: ResolveConflictRequest) =>
  invoke<VersionControlConflict[]>("vcs_resolve_conflict", { path, request });
export const completeVersionControlMerge = (path: string, message: string) =>
  invoke<VersionControlStatus>("vcs_complete_merge", { path, message });
export const startGitHubDeviceFlow = (clientId: string) => invoke<GitHubDeviceFlow>("github_start_device_flow", { clientId });
export const pollGitHubDeviceFlow = (clientId: string, deviceCode: string) =>
  invoke<GitHubPollResult>("github_poll_device_flow", { clientId, deviceCode });
export const disconnectGitHub = () => invoke<null>("github_disconnect");
export const listGitHubRepositories = () => invoke<GitHubRepository[]>("github_list_repositories");
export const createGitHubRepository = (request: { name: string; private: boolean }) =>
  invoke<GitHubRepository>("github_create_repository", { request });

export const githubOAuthClientIdKey = "orvanel-vorne-suite.githubOAuthClientId";

// The OAuth application the device flow signs in with: the page setting when one is stored, else
// the build's value, empty by default.
export function githubOAuthClientId(): string {
  // A refused storage (a private window) leaves the build's value standing.
  const stored = readStored(pageLocalStorage(), githubOAuthClientIdKey);
  if (stored && stored.trim()) return stored.trim();
  return (import.meta.env.VITE_GITHUB_OAUTH_CLIENT_ID as string | undefined) ?? "";
}
