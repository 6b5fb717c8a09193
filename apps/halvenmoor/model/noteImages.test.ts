import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "./fixtures/snapshotBuilder";
import {
  buildImageMarkdown,
  formatImageLayout,
  isImagePath,
  normalizeImageRef,
  parseImageLayout,
  resolveImageRef,
  sanitizeImageFileName,
  uniqueImageAssetPath,
} from "./noteImages";

describe("stored image names", () => {
  it("names a second insert of the same file with a counter", () => {
    const first = uniqueImageAssetPath([], "My Photo (1).PNG");
    expect(first).toBe(".orvanel/assets/image/my-photo-1.png");
    expect(uniqueImageAssetPath([first], "My Photo (1).PNG")).toBe(".orvanel/assets/image/my-photo-1-1.png");
  });

  it.each([
    ["###.jpg", "image.jpg"],
    ["  Straße Map.WebP ", "stra-e-map.webp"],
    ["archive.tar.gz", "archive.tar.gz"],
    ["no-extension", "no-extension"],
  ])("sanitises %j", (name, clean) => {
    expect(sanitizeImageFileName(name)).toBe(clean);
  });
});

describe("layout titles and Markdown", () => {
  it.each([
    ["hm:width=150;align=middle", { width: 100 }],
    ["hm:width=10", { width: 20 }],
    ["hm:align=left", { align: "left" }],
    ["hm: width = 55.4 ; align = right ;", { width: 55, align: "right" }],
    ["hm:width=abc", undefined],
    ["width=50", undefined],
  ])("parses %j", (title, layout) => {
    expect(parseImageLayout(title)).toEqual(layout);
  });

  it("formats layouts with defaults and writes encoded Markdown", () => {
    expect(formatImageLayout({ align: "left" })).toBe("hm:width=100;align=left");
    expect(formatImageLayout({})).toBeUndefined();
    expect(buildImageMarkdown(".orvanel/assets/image/old map#2.png", undefined, { width: 50 })).toBe(
      '![old map#2](.orvanel/assets/image/old%20map%232.png "hm:width=50;align=center")',
    );
  });
});

describe("image references", () => {
  const index = snapshotFromFiles({
    files: {},
    binaryFiles: ["images/map.png", "maps/map old.png", "Places/local.png"],
  });

  it.each([
    ["Places/City.md", "../images/map.png", "images/map.png"],
    ["City.md", "../../x.png", undefined],
    ["Places/City.md", "local.png", "Places/local.png"],
    ["City.md", "map%20old.png", "maps/map old.png"],
    ["City.md", "https://example.org/a.png", undefined],
    ["City.md", "C:/x/map.png", "images/map.png"],
  ])("in %s, %j resolves to %j", (notePath, reference, path) => {
    expect(resolveImageRef(index, notePath, reference)).toBe(path);
  });

  it("normalises and refuses references", () => {
    expect(normalizeImageRef(" a\\.\\b//c.png ")).toBe("a/b/c.png");
    expect(normalizeImageRef("a/%2E%2E/%2E%2E/x.png")).toBeUndefined();
    expect(normalizeImageRef("a%3Ab.png")).toBeUndefined();
    expect(isImagePath("x/Map.JPG?v=2#top")).toBe(true);
    expect(isImagePath("notes.md")).toBe(false);
  });
});
