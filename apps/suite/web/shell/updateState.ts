// The update state every application may show, and how a check moves it.
import type { AvailableUpdate } from "../hostServices";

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

export function updateCheckFailed(state: UpdateState, error: string, now: Date): UpdateState {
  return { ...state, status: "error", error, lastCheckedAt: now.toISOString() };
}

export function updateInstallFailed(state: UpdateState, error: string): UpdateState {
  return { ...state, status: "error", error };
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
