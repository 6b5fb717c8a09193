import { describe, expect, it } from "vitest";
import {
  buildCanonChangeSet,
  buildWorkingCopyMarkdown,
  buildWorkingCopyTemplate,
  canonChangeSetPath,
  contentHash,
  diffLines,
} from "./canon";

const mara = { id: "character:mara", kind: "character", label: "Mara", preview: "  Pilot of the harbor.  ", canonSourcePath: "Characters/Mara.md" };

describe("working copies", () => {
  it("writes the Markdown working copy with and without preview", () => {
    expect(buildWorkingCopyMarkdown(mara)).toBe("# Mara\n\n> Canon source: Characters/Mara.md\n\nPilot of the harbor.\n");
    expect(buildWorkingCopyMarkdown({ id: "x", kind: "item" })).toBe("# x\n\n> Canon source: x\n\n");
  });

  it("writes each template kind", () => {
    expect(buildWorkingCopyTemplate("ink", mara)).toBe(
      "# Mara\n\n## Ink Beat\n\n```ink\n=== character_mara ===\nMara\n+ [Continue]\n  -> DONE\n```\n",
    );
    expect(buildWorkingCopyTemplate("gameData", mara)).toBe(
      '# Mara\n\n## GameData Note\n\n```json\n{\n  "canonRef": "character:mara",\n  "source": "Characters/Mara.md",\n  "tags": []\n}\n```\n',
    );
    expect(buildWorkingCopyTemplate("frontmatter", mara)).toBe(
      "---\ncanonRef: character:mara\ncanonSourcePath: Characters/Mara.md\nformat: brindlewick-working-copy\n---\n\n# Mara\n\n",
    );
    expect(buildWorkingCopyTemplate("other", mara)).toBe(buildWorkingCopyMarkdown(mara));
  });
});

describe("contentHash", () => {
  it.each([
    ["", "fnv1a:811c9dc5"],
    ["a", "fnv1a:e40c292c"],
    ["foobar", "fnv1a:bf9cf968"],
  ])("hashes %j", (text, hash) => {
    expect(contentHash(text)).toBe(hash);
  });

  it("always writes eight hex digits", () => {
    const hashes = Array.from({ length: 2000 }, (_, index) => contentHash(`text ${index}`));
    expect(hashes.every((hash) => /^fnv1a:[0-9a-f]{8}$/.test(hash))).toBe(true);
  });
});

describe("diffLines", () => {
  it.each([
    ["a\nb", "a\nc", " a\n-b\n+c"],
    ["a\r\nb", "a\nb", " a\n b"],
    ["a", "a\nb", " a\n+b"],
    ["x\na", "a", "-x\n+a\n-a"],
  ])("compares %j with %j by position", (base, proposed, diff) => {
    expect(diffLines(base, proposed)).toBe(diff);
  });
});

describe("canon change sets", () => {
  it.each([
    ["change:Hero:abc", ".orvanel/changes/change-hero-abc.json"],
    [":::", ".orvanel/changes/canon-change.json"],
    ["a b/c", ".orvanel/changes/a-b-c.json"],
  ])("files %j", (id, path) => {
    expect(canonChangeSetPath(id)).toBe(path);
  });

  it("builds a proposed set at the given time", () => {
    const time = new Date("2024-05-01T10:00:00.000Z");
    const copy = {
      canonRefId: "character:mara",
      sourcePath: "Characters/Mara.md",
      sourceModifiedMs: 42,
      sourceContent: "a\nb",
      draftContent: "a\nc",
      createdAt: "2024-04-30T09:00:00.000Z",
    };
    expect(buildCanonChangeSet(copy, time)).toEqual({
      specVersion: "0.1",
      id: `change:character:mara:${time.getTime().toString(36)}`,
      kind: "canon-change-set",
      sourceApp: "brindlewick",
      target: { entityId: "character:mara", path: "Characters/Mara.md" },
      base: { content: "a\nb", modifiedMs: 42, contentHash: contentHash("a\nb"), capturedAt: "2024-04-30T09:00:00.000Z" },
      proposed: { content: "a\nc", diff: " a\n-b\n+c" },
      status: "proposed",
      revision: 1,
      createdAt: "2024-05-01T10:00:00.000Z",
      updatedAt: "2024-05-01T10:00:00.000Z",
    });
    expect(buildCanonChangeSet({ ...copy, createdAt: "" }, time).base.capturedAt).toBe("2024-05-01T10:00:00.000Z");
  });
});
