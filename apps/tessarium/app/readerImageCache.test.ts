import { describe, expect, it, vi } from "vitest";
import { createImageCache, imageMimeType } from "./readerImageCache";

describe("reader image cache", () => {
  it.each([
    ["maps/World.PNG", "image/png"],
    ["a.jpeg", "image/jpeg"],
    ["icon.svg", "image/svg+xml"],
    ["scan.tiff", "application/octet-stream"],
    ["no-extension", "application/octet-stream"],
  ])("%s is served as %s", (path, mime) =>
    expect(imageMimeType(path)).toBe(mime),
  );

  it("shares one request per image and universe, and asks again after a failure", async () => {
    const read = vi.fn(async (vault: string, path: string) => {
      if (read.mock.calls.length === 2) throw new Error("busy");
      return `${vault.length}:${path}`;
    });
    const cache = createImageCache(read);
    const [first, again] = await Promise.all([
      cache("/u/A", "a.png"),
      cache("/u/A", "a.png"),
    ]);
    expect(first).toBe("data:image/png;base64,4:a.png");
    expect(again).toBe(first);
    await expect(cache("/u/B", "a.png")).rejects.toThrow("busy");
    await expect(cache("/u/B", "a.png")).resolves.toBe(
      "data:image/png;base64,4:a.png",
    );
    expect(read).toHaveBeenCalledTimes(3);
  });
});
