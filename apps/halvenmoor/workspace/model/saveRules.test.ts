import { describe, expect, it } from "vitest";
import type { ListedCanonChangeSet } from "../../../universe/canonChangeSet";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import { changeSetDiff, changeSetRecord, decideApply } from "./changeSets";
import { createTab, markTabSaved } from "./documentTabs";
import {
  advanceCloseQueue,
  askToClose,
  cancelCloseQueue,
  changedOnDisk,
  idleCloseQueue,
  saveRequest,
  NO_WRITABLE_PATH,
} from "./saveRules";

const file: VaultFile = {
  relativePath: "a.md",
  absolutePath: "/u/a.md",
  content: "one\n",
  binary: false,
  modifiedMs: 10,
};
const opened = createTab(file, "source");

describe("saving a tab", () => {
  it("sends the whole text with the recorded time, and refuses a tab without a writable path", () => {
    expect(saveRequest({ ...opened, rawMarkdown: "two\n" })).toEqual({
      path: "/u/a.md",
      content: "two\n",
      expectedModifiedMs: 10,
    });
    expect(() => saveRequest({ ...opened, absolutePath: undefined })).toThrow(
      NO_WRITABLE_PATH,
    );
  });

  it("gives a note of a browser-opened folder no desktop path to save to", () => {
    const browserTab = createTab(
      { ...file, absolutePath: "browser:Realm/a.md" },
      "source",
    );
    expect(browserTab.absolutePath).toBeUndefined();
    expect(() => saveRequest(browserTab)).toThrow(NO_WRITABLE_PATH);
  });

  it.each([
    [
      "the written text is still there: clean, new time",
      "two\n",
      "two\n",
      20,
      { dirty: false, modifiedMs: 20 },
    ],
    [
      "typed on during the write: still dirty, but the new time is kept",
      "two\n",
      "three\n",
      20,
      { dirty: true, modifiedMs: 20 },
    ],
    [
      "a write that returned no time keeps the recorded one",
      "two\n",
      "two\n",
      null,
      { dirty: false, modifiedMs: 10 },
    ],
  ])("%s", (_name, written, current, time, expected) => {
    const saved = markTabSaved(
      { ...opened, rawMarkdown: current, dirty: true },
      written,
      time,
    );
    expect({ dirty: saved.dirty, modifiedMs: saved.modifiedMs }).toEqual(
      expected,
    );
    expect(saved.savedMarkdown).toBe(written);
  });

  it.each([
    [10, 10, false],
    [10, 11, true],
    [null, 11, false],
    [10, null, false],
  ])(
    "recorded %s against disk %s: changed = %s",
    (recorded, current, changed) => {
      expect(changedOnDisk(recorded, current)).toBe(changed);
    },
  );
});

describe("the close queue", () => {
  it("asks one path at a time, without repeats, and Cancel empties it unless a save is running", () => {
    let queue = askToClose(idleCloseQueue, ["a", "b"]);
    queue = askToClose(queue, ["b", "c"]);
    expect(queue).toEqual({ current: "a", waiting: ["b", "c"], saving: false });
    queue = advanceCloseQueue(queue);
    expect(queue.current).toBe("b");
    expect(cancelCloseQueue({ ...queue, saving: true })).toEqual({
      ...queue,
      saving: true,
    });
    expect(cancelCloseQueue(queue)).toEqual(idleCloseQueue);
  });
});

describe("change sets", () => {
  const set = (
    base: Partial<ListedCanonChangeSet["base"]>,
  ): ListedCanonChangeSet => ({
    specVersion: "0.1",
    id: "c1",
    kind: "canon-change-set",
    sourceApp: "brindlewick",
    target: { entityId: "a", path: "a.md" },
    base: { content: "one\n", capturedAt: "2026-01-01T00:00:00Z", ...base },
    proposed: { content: "one\ntwo\n", diff: "+stale stored diff" },
    status: "proposed",
    revision: 3,
    path: ".orvanel/changes/c1.json",
    modifiedMs: 5,
  });

  it.each([
    ["same base time", { modifiedMs: 10 }, [file], "apply"],
    ["another base time", { modifiedMs: 9 }, [file], "conflict"],
    ["target missing", { modifiedMs: 10 }, [], "conflict"],
    ["no base time, same text", {}, [file], "apply"],
    [
      "no base time, the note changed since",
      {},
      [{ ...file, content: "edited\n" }],
      "conflict",
    ],
  ])("%s: %s", (_name, base, files, kind) => {
    expect(decideApply(set(base), files as VaultFile[]).kind).toBe(kind);
  });

  it("shows the diff from base to proposed, not a stored one, and flags a changed base", () => {
    expect(changeSetDiff(set({}), [file])).toEqual({
      text: " one\n-\n+two\n+",
      baseChanged: false,
    });
    expect(
      changeSetDiff(set({}), [{ ...file, content: "x" }]).baseChanged,
    ).toBe(true);
  });

  it("writes the record without its listing fields and with a new updatedAt", () => {
    const record = changeSetRecord(
      set({}),
      { status: "dismissed" },
      new Date("2026-02-03T04:05:06Z"),
    );
    expect(record).not.toHaveProperty("path");
    expect(record).not.toHaveProperty("modifiedMs");
    expect(record).toMatchObject({
      status: "dismissed",
      updatedAt: "2026-02-03T04:05:06.000Z",
      revision: 3,
    });
  });
});
