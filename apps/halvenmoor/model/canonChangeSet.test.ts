import { describe, expect, it } from "vitest";
import {
  isCanonChangeSet,
  listCanonChangeSets,
} from "../../universe/canonChangeSet";
import { fixtureUniverseSnapshot } from "./fixtures/fixtureUniverse";
import { positionalLineDiff } from "./lineDiff";

const validSet = {
  specVersion: "0.1",
  id: "change:ada:1",
  kind: "canon-change-set",
  sourceApp: "brindlewick",
  target: { entityId: "ada", path: "Characters/Ada.md" },
  base: {
    content: "a",
    modifiedMs: 1,
    contentHash: "fnv1a:00000000",
    capturedAt: "2025-01-01T00:00:00Z",
  },
  proposed: { content: "b" },
  status: "proposed",
  revision: 1,
};

describe("listing change sets", () => {
  it("lists only valid sets directly in the changes folder, newest first, undated last, with file path and time", () => {
    const listed = listCanonChangeSets(fixtureUniverseSnapshot.files);
    expect(listed.map((set) => [set.id, set.path])).toEqual([
      ["change:ada:2", ".orvanel/changes/2025-newer.json"],
      ["change:ada:1", ".orvanel/changes/2025-older.json"],
      ["change:ada:3", ".orvanel/changes/undated.json"],
    ]);
    expect(listed[0].modifiedMs).toBe(
      fixtureUniverseSnapshot.files[0].modifiedMs,
    );
  });
});

describe("checking a change set", () => {
  it("accepts a complete set", () => {
    expect(isCanonChangeSet(validSet)).toBe(true);
  });

  it.each<[string, Record<string, unknown>]>([
    ["another spec version", { specVersion: "0.2" }],
    ["another kind", { kind: "story" }],
    ["a numeric id", { id: 5 }],
    ["an unknown status", { status: "lost" }],
    ["a text revision", { revision: "1" }],
    ["an empty target path", { target: { entityId: "ada", path: "" } }],
    ["an empty entity id", { target: { entityId: "", path: "a.md" } }],
    ["no base capture time", { base: { content: "a" } }],
    ["no proposed content", { proposed: { diff: "x" } }],
    [
      "a parent reference in the target",
      { target: { entityId: "ada", path: "../secrets.md" } },
    ],
    [
      "an absolute target",
      { target: { entityId: "ada", path: "/etc/passwd.md" } },
    ],
    [
      "a backslash in the target",
      { target: { entityId: "ada", path: "a\\..\\b.md" } },
    ],
    [
      "a drive-like target",
      { target: { entityId: "ada", path: "C:/notes/a.md" } },
    ],
    [
      "a target that is no note",
      { target: { entityId: "ada", path: ".orvanel/version-control.json" } },
    ],
    [
      "a nested parent reference",
      { target: { entityId: "ada", path: "a/../../b.md" } },
    ],
  ])("refuses %s", (_case, change) => {
    expect(isCanonChangeSet({ ...validSet, ...change })).toBe(false);
  });

  it("accepts a target starting with ./", () => {
    expect(
      isCanonChangeSet({
        ...validSet,
        target: { entityId: "ada", path: "./Characters/Ada.md" },
      }),
    ).toBe(true);
  });
});

describe("positional line diff", () => {
  it.each([
    ["equal lines", "a\nb", "a\nb", " a\n b"],
    ["a changed line", "a\nb\nc", "a\nB\nc", " a\n-b\n+B\n c"],
    ["added lines", "a", "a\nb", " a\n+b"],
    ["removed lines", "a\nb\nc", "a", " a\n-b\n-c"],
    ["CRLF against LF", "a\r\nb", "a\nb", " a\n b"],
    [
      "an insertion shifts every later line",
      "a\nb",
      "x\na\nb",
      "-a\n+x\n-b\n+a\n+b",
    ],
  ])("%s", (_case, before, after, expected) => {
    expect(positionalLineDiff(before, after)).toBe(expected);
  });
});
