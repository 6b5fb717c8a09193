import { describe, expect, it } from "vitest";
import { resolveAssetPath } from "./assetPaths";
import { isExternalUrl, isSafeRelativePath } from "./readerPaths";
import { entityRoute, readerSlug, sceneRoute, storyRoute } from "./readerRoutes";

describe("isSafeRelativePath", () => {
  it.each([
    ["assets/map.png", true],
    ["./a/../b.png", true],
    ["a/b/../../c.png", true],
    ["..", false],
    ["../outside.png", false],
    ["a/../../outside.png", false],
    ["a\\..\\..\\outside.png", false],
    ["/etc/passwd", false],
    ["\\\\server\\share.png", false],
    ["C:/images/map.png", false],
    ["c:map.png", false],
  ])("%s -> %s", (path, safe) => expect(isSafeRelativePath(path)).toBe(safe));
});

describe("isExternalUrl", () => {
  it.each([
    ["https://example.org/a.png", true],
    ["HTTP://example.org", true],
    ["data:image/png;base64,AA", true],
    ["ftp://example.org", false],
    ["assets/a.png", false],
  ])("%s -> %s", (text, external) => expect(isExternalUrl(text)).toBe(external));
});

describe("resolveAssetPath", () => {
  const assets = ["assets/map.png", "Characters/portrait.png", "Other/portrait.png", "Places/gallery/view.jpg", "Places/ruins.png"];

  it.each([
    ["a path from the top of the universe", "Characters/Ada.md", "assets/map.png", "assets/map.png"],
    ["a leading ./ and a leading slash are dropped", "Characters/Ada.md", "./assets/map.png", "assets/map.png"],
    ["a path relative to the note's folder", "Places/Capital.md", "gallery/view.jpg", "Places/gallery/view.jpg"],
    ["a bare file name prefers the note's folder", "Other/Note.md", "portrait.png", "Other/portrait.png"],
    ["a bare file name falls back to any asset of that name", "Notes/Ada.md", "portrait.png", "Characters/portrait.png"],
    ["an encoded reference is decoded", "Places/Capital.md", "gallery%2Fview.jpg", "Places/gallery/view.jpg"],
    ["an unknown safe reference is kept, normalised", "Notes/Ada.md", ".\\new\\image.png", "new/image.png"],
    ["a note at the top of the universe", undefined, "ruins.png", "Places/ruins.png"],
  ])("%s", (_case, notePath, reference, expected) => {
    expect(resolveAssetPath(assets, notePath, reference)).toBe(expected);
  });

  it.each([
    ["../outside.png"],
    ["Places/../../outside.png"],
    ["%2e%2e/outside.png"],
    ["..%5Coutside.png"],
    ["/etc/passwd"],
    ["C:\\secret.png"],
    ["https://example.org/a.png"],
    ["data:image/png;base64,AA"],
    ["   "],
  ])("never leaves the universe or resolves an external address: %s", (reference) => {
    expect(resolveAssetPath(assets, "Places/Capital.md", reference)).toBeUndefined();
  });
});

describe("routes", () => {
  it.each([
    ["  Ada Lovelace ", "ada-lovelace"],
    ["event:intro", "event-intro"],
    ["--Snake_case--", "snake_case"],
    ["Ünïcode!!", "n-code"],
    ["!!!", "entry"],
  ])("readerSlug(%s) = %s", (text, slug) => expect(readerSlug(text)).toBe(slug));

  it("builds entity, story and scene routes from slugs", () => {
    expect(entityRoute("Map", "old:capital")).toBe("/map/old-capital/");
    expect(storyRoute("harbor")).toBe("/stories/harbor/");
    expect(sceneRoute("harbor", "event:docks")).toBe("/stories/harbor/event-docks/");
  });
});
