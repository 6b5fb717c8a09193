// The download progress as the update page words it.
import type { UpdateState } from "./updateState";

const MEGABYTE = 1024 * 1024;

function megabytes(bytes: number): string {
  return (bytes / MEGABYTE).toFixed(1);
}

// The percentage, or "Preparing..." while the length is unknown.
export function progressLabel(state: Pick<UpdateState, "progress">): string {
  return state.progress === null ? "Preparing..." : `${state.progress}%`;
}

// Only with a known length: the sizes once a tenth of a megabyte has arrived.
export function downloadSizeLine(state: Pick<UpdateState, "downloadedBytes" | "contentLength">): string | null {
  if (!state.contentLength) return null;
  if (state.downloadedBytes < 0.1 * MEGABYTE) return "Starting download...";
  return `${megabytes(state.downloadedBytes)} MB of ${megabytes(state.contentLength)} MB`;
}

// The bar's filled width: the progress, a small sliver while it is unknown.
export function progressWidth(state: Pick<UpdateState, "progress">): string {
  return `${state.progress ?? 8}%`;
}
