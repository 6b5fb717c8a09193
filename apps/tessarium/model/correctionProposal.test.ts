import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import {
  buildCorrectionFile,
  changedLineCount,
  correctionSlug,
  lineDiff,
  sha256ContentHash,
} from "./correctionProposal";

const source =
  "---\nid: Ada:Lovelace Prime\nname: Ada\n---\nBorn in 1815.\nDied in 1852.\n";

describe("lineDiff", () => {
  it.each([
    ["same text", source, source, ""],
    [
      "one line replaced",
      source,
      source.replace("1852", "1853"),
      "-Died in 1852.\n+Died in 1853.",
    ],
    ["line added at the end", "a\nb", "a\nb\nc", "+c"],
    ["line removed in the middle", "a\nb\nc", "a\nc", "-b"],
    ["repeated lines do not cross the common start", "x\nx", "x\nx\nx", "+x"],
  ])("%s", (_, before, after, expected) => {
    expect(lineDiff(before, after)).toBe(expected);
  });

  it("counts a replaced line as two changed lines and an unchanged draft as none", () => {
    expect(changedLineCount(source, source.replace("1815", "1816"))).toBe(2);
    expect(changedLineCount(source, source)).toBe(0);
  });
});

describe("correctionSlug", () => {
  it.each([
    ["Ada:Lovelace Prime", "ada-lovelace-prime"],
    ["--Odd  Id!!", "odd-id"],
    ["x".repeat(60), "x".repeat(48)],
  ])("%s", (id, slug) => expect(correctionSlug(id)).toBe(slug));
});

describe("buildCorrectionFile", () => {
  const entity = {
    id: "Ada:Lovelace Prime",
    path: "Characters/Ada.md",
    sourceContent: source,
    modifiedMs: 1700000000123,
  };
  const now = new Date("2026-12-17T05:41:02.345Z");

  it("names the file after the slug and stamp and writes the change set as indented JSON", async () => {
    const draft = source.replace("1852", "1853");
    const contentHash = await sha256ContentHash(source);
    const file = buildCorrectionFile({
      entity,
      draft,
      reason: "  Wrong year.  ",
      contentHash,
      now,
    });
    expect(file.path).toBe(
      ".orvanel/changes/ada-lovelace-prime-tessarium-2026-12-17T05-41-02-345Z.json",
    );
    const iso = "2026-12-17T05:41:02.345Z";
    const expected = {
      specVersion: "0.1",
      id: "change:ada-lovelace-prime:tessarium-2026-12-17T05-41-02-345Z",
      kind: "canon-change-set",
      sourceApp: "tessarium",
      target: { entityId: "Ada:Lovelace Prime", path: "Characters/Ada.md" },
      base: {
        content: source,
        modifiedMs: 1700000000123,
        contentHash,
        capturedAt: iso,
      },
      proposed: { content: draft, diff: "-Died in 1852.\n+Died in 1853." },
      status: "proposed",
      revision: 1,
      createdAt: iso,
      updatedAt: iso,
      note: "Wrong year.",
    };
    expect(file.content).toBe(`${JSON.stringify(expected, null, 2)}\n`);
  });

  it("leaves out a blank reason and records an unknown time as 0", () => {
    const file = buildCorrectionFile({
      entity: { ...entity, modifiedMs: null },
      draft: "x",
      reason: "   ",
      contentHash: "h",
      now,
    });
    const parsed = JSON.parse(file.content) as Record<string, unknown>;
    expect("note" in parsed).toBe(false);
    expect((parsed.base as { modifiedMs: number }).modifiedMs).toBe(0);
  });

  it("hashes the UTF-8 bytes of the source", async () => {
    const text = "Ñandú — 🐉\n";
    expect(await sha256ContentHash(text)).toBe(
      `sha256:${createHash("sha256").update(Buffer.from(text, "utf8")).digest("hex")}`,
    );
    expect(await sha256ContentHash("")).toBe(
      "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
    );
  });
});
