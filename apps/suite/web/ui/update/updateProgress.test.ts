import { describe, expect, it } from "vitest";
import { downloadSizeLine, progressLabel, progressWidth } from "./updateProgressText";
import {
  initialUpdateState,
  updateDownloadFinished,
  updateDownloading,
  updateDownloadProgress,
  updateDownloadStarted,
  type UpdateState,
} from "./updateState";

function download(contentLength: number | null, chunks: number[]): UpdateState {
  let state = updateDownloadStarted(updateDownloading(initialUpdateState), contentLength);
  for (const chunk of chunks) state = updateDownloadProgress(state, chunk);
  return state;
}

describe("update download progress", () => {
  it("adds chunks up to a rounded percentage of the announced length", () => {
    const half = download(104_857_600, [26_214_400, 26_214_400]);
    expect(half.progress).toBe(50);
    expect(half.downloadedBytes).toBe(52_428_800);
    expect(progressLabel(half)).toBe("50%");
    expect(downloadSizeLine(half)).toBe("50.0 MB of 100.0 MB");
    expect(progressWidth(half)).toBe("50%");
    // A server that sends more than it announced never shows more than 100.
    expect(download(1000, [600, 600]).progress).toBe(100);
  });

  it("keeps an unknown length unknown: no percentage, no size line until it finishes", () => {
    for (const announced of [null, 0]) {
      const state = download(announced, [5_000_000]);
      expect(state.contentLength).toBeNull();
      expect(state.progress).toBeNull();
      expect(progressLabel(state)).toBe("Preparing...");
      expect(downloadSizeLine(state)).toBeNull();
      expect(progressWidth(state)).toBe("8%");
      const finished = updateDownloadFinished(state);
      expect(progressLabel(finished)).toBe("100%");
      expect(finished.downloadedBytes).toBe(5_000_000);
    }
  });

  it.each([
    [0, "Starting download..."],
    [104_857, "Starting download..."],
    [104_858, "0.1 MB of 20.0 MB"],
    [1_572_864, "1.5 MB of 20.0 MB"],
  ])("words %i bytes of 20 MB as %j", (bytes, line) => {
    expect(downloadSizeLine({ downloadedBytes: bytes, contentLength: 20_971_520 })).toBe(line);
  });

  it("starts a download from zero without an earlier error", () => {
    const failed: UpdateState = { ...initialUpdateState, status: "error", error: "x", downloadedBytes: 9, progress: 40 };
    expect(updateDownloading(failed)).toMatchObject({ status: "downloading", progress: 0, downloadedBytes: 0, error: null });
  });
});
