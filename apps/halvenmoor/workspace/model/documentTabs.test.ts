import { describe, expect, it } from "vitest";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import { createTab, lastKnownDiskText, markTabSaved } from "./documentTabs";

const read: VaultFile = {
  relativePath: "kela.md",
  absolutePath: "/u/kela.md",
  content: "---\nstatus: draft\n---\n",
  binary: false,
  modifiedMs: 100,
};
const opened = createTab(read, "processed");
// The inspector wrote a new status at 200; the index still holds what it read at 100.
const metadataSaved = markTabSaved(
  { ...opened, rawMarkdown: "---\nstatus: review\n---\n" },
  "---\nstatus: review\n---\n",
  200,
);

describe("the note's text on disk as far as the workspace knows", () => {
  it.each([
    ["no open tab", read, undefined, read.content],
    ["a tab just opened", read, opened, read.content],
    [
      "a tab written after the index read it",
      read,
      metadataSaved,
      "---\nstatus: review\n---\n",
    ],
    [
      "a tab written, with unsaved typing since",
      read,
      { ...metadataSaved, rawMarkdown: "typed", dirty: true },
      "---\nstatus: review\n---\n",
    ],
    [
      "an index read after the tab's write",
      { ...read, content: "changed elsewhere", modifiedMs: 300 },
      metadataSaved,
      "changed elsewhere",
    ],
    [
      "a tab without a recorded time",
      read,
      { ...metadataSaved, modifiedMs: null },
      read.content,
    ],
    [
      "an index without a time",
      { ...read, modifiedMs: null },
      metadataSaved,
      "---\nstatus: review\n---\n",
    ],
    [
      "another note's tab",
      read,
      { ...metadataSaved, path: "other.md" },
      read.content,
    ],
  ])("%s", (_, file, tab, expected) => {
    expect(lastKnownDiskText(file, tab)).toBe(expected);
  });
});
