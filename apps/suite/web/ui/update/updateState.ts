// The update state every application may show, and how a check moves it.
import type { AvailableUpdate } from "../../hostServices";

export type UpdateStatus = "idle" | "checking" | "up-to-date" | "available" | "downloading" | "error";

export interface UpdateState {
  status: UpdateStatus;
  progress: number | null;
  downloadedBytes: number;
  contentLength: number | null;
  availableVersion: string | null;
  releaseNotes: string | null;
  lastCheckedAt: string | null;
  error: string | null;
}

export const initialUpdateState: UpdateState = {
  status: "idle",
  progress: null,
  downloadedBytes: 0,
  contentLength: null,
  availableVersion: null,
  releaseNotes: null,
  lastCheckedAt: null,
  error: null,
};

export function updateChecking(state: UpdateState): UpdateState {
  return { ...state, status: "checking", error: null };
}

export function updateChecked(state: UpdateState, update: AvailableUpdate | null, now: Date): UpdateState {
  const lastCheckedAt = now.toISOString();
  if (!update) return { ...state, status: "up-to-date", availableVersion: null, releaseNotes: null, lastCheckedAt };
  return { ...state, status: "available", availableVersion: update.version, releaseNotes: update.notes, lastCheckedAt };
}

// Who asked for a check: the shell at start-up, or the user (menu, switcher, settings, notice).
export type UpdateTrigger = "startup" | "user";

// A build made without an update endpoint or key cannot check at all: that is the build's
// business, not news for every start-up. Only the user's own check says so.
const unconfiguredBuildFailures = [
  "No update endpoint is configured for this build.",
  "No update public key is configured for this build.",
];

export function isSilentCheckFailure(error: string, trigger: UpdateTrigger): boolean {
  return trigger === "startup" && unconfiguredBuildFailures.includes(error.trim());
}

export function updateCheckFailed(state: UpdateState, error: string, now: Date, trigger: UpdateTrigger = "user"): UpdateState {
  if (isSilentCheckFailure(error, trigger)) return { ...state, status: "idle", error: null };
  return { ...state, status: "error", error, lastCheckedAt: now.toISOString() };
}

export function updateInstallFailed(state: UpdateState, error: string): UpdateState {
  return { ...state, status: "error", error };
}

// What went wrong with an install, said plainly; the updater's own sentence (with its status)
// follows it wherever it is shown.
export function installFailureSummary(error: string): string {
  if (/^The update download answered with status \d+/.test(error) || error.startsWith("Could not download the update")) {
    return "The update could not be downloaded.";
  }
  if (/signature|signed/i.test(error)) return "The update could not be verified, so nothing was installed.";
  return "The update could not be installed.";
}

export function installFailureMessage(error: string): string {
  return `${installFailureSummary(error)} ${error}`;
}

export function updateDownloading(state: UpdateState): UpdateState {
  return { ...state, status: "downloading", progress: 0, downloadedBytes: 0, error: null };
}

// A server that announces no length leaves the length unknown, never zero.
export function updateDownloadStarted(state: UpdateState, contentLength: number | null): UpdateState {
  return { ...state, contentLength: contentLength !== null && contentLength > 0 ? contentLength : null };
}

export function updateDownloadProgress(state: UpdateState, chunkLength: number): UpdateState {
  const downloadedBytes = state.downloadedBytes + chunkLength;
  const progress = state.contentLength ? Math.min(100, Math.round((downloadedBytes / state.contentLength) * 100)) : null;
  return { ...state, downloadedBytes, progress };
}

export function updateDownloadFinished(state: UpdateState): UpdateState {
  return { ...state, progress: 100 };
}

export function updatePlatform(userAgent: string): string {
  if (userAgent.includes("Windows")) return "Windows";
  if (userAgent.includes("Mac OS")) return "macOS";
  return "Desktop";
}

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : String(error);
}

// Shown while a newer release is pending and the notice was not dismissed: while it is available,
// downloading, or after its install failed (to offer another try).
export function updatePopupVisible(
  update: { status: string },
  pending: { hasPendingUpdate: boolean; dismissed: boolean; installFailed: boolean },
): boolean {
  if (!pending.hasPendingUpdate || pending.dismissed) return false;
  return update.status === "available" || update.status === "downloading" || (update.status === "error" && pending.installFailed);
}
