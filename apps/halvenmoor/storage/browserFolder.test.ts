import { describe, expect, it } from "vitest";
import { checkBrowserPath } from "./browserFolder";

describe("browser path rule", () => {
  it.each([
    ["notes/a.md", ["notes", "a.md"]],
    [
      ".orvanel/.halvenmoor/settings.json",
      [".orvanel", ".halvenmoor", "settings.json"],
    ],
    ["a..b.md", ["a..b.md"]],
  ])("accepts %j", (path, segments) => {
    expect(checkBrowserPath(path)).toEqual(segments);
  });

  it.each([
    ["", "Path is required."],
    ["C:notes", "Browser vault paths must be relative."],
    ["/notes", "Browser vault paths must be relative."],
    ["\\notes", "Browser vault paths must be relative."],
    ["a\0b", "Browser vault paths cannot contain null bytes."],
    ["notes\\a.md", "Browser vault paths must use forward slashes."],
    [
      "notes//a.md",
      "Browser vault paths cannot contain empty or traversal segments.",
    ],
    [
      "notes/../a.md",
      "Browser vault paths cannot contain empty or traversal segments.",
    ],
    [
      "notes/",
      "Browser vault paths cannot contain empty or traversal segments.",
    ],
    [
      "notes/.git/x.md",
      "Browser vault paths can only use hidden segments inside .orvanel.",
    ],
    [
      ".draft.md",
      "Browser vault paths can only use hidden segments inside .orvanel.",
    ],
  ])("refuses %j", (path, message) => {
    expect(() => checkBrowserPath(path)).toThrow(message);
  });

  it("lets the empty path stand for the root where a folder is meant", () => {
    expect(checkBrowserPath("", true)).toEqual([]);
  });
});
