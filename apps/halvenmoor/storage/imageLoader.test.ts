// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  fileToBase64,
  getImageUrl,
  resetImageCache,
  resolveImageUrl,
} from "./imageLoader";

const index = { rootPath: "/u/W", files: [] };

afterEach(() => {
  delete window.__VORNE_IPC__;
});

describe("desktop image loading", () => {
  it("reads an image once for concurrent requests and caches its data URL per universe", async () => {
    const calls: unknown[] = [];
    window.__VORNE_IPC__ = {
      invoke: (command, args) => {
        calls.push([command, args]);
        return Promise.resolve("iVBORw0K") as never;
      },
      listen: () => () => {},
    };
    resetImageCache(undefined);
    const [first, second] = await Promise.all([
      getImageUrl(index, "a/map.png"),
      getImageUrl(index, "a/./map.png"),
    ]);
    expect(first).toBe("data:image/png;base64,iVBORw0K");
    expect(second).toBe(first);
    expect(await getImageUrl(index, "a/map.png")).toBe(first);
    expect(calls).toEqual([
      ["read_file_base64", { vaultPath: "/u/W", relativePath: "a/map.png" }],
    ]);
    expect(await getImageUrl(index, "notes/a.md")).toBeUndefined();
    expect(
      await resolveImageUrl(index, "a.md", " https://example.org/x.png"),
    ).toBe("https://example.org/x.png");
  });

  it("encodes a file's bytes in chunks", async () => {
    const bytes = new Uint8Array(70_000).map((_, index) => index % 251);
    const expected = Buffer.from(bytes).toString("base64");
    expect(await fileToBase64({ arrayBuffer: async () => bytes.buffer })).toBe(
      expected,
    );
  });
});
