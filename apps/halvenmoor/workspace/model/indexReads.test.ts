import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../../model/fixtures/snapshotBuilder";
import type { VaultReadResult } from "../../../universe/vaultSnapshot";
import {
  answerIndexRead,
  failIndexRead,
  noIndexReads,
  recordSavedNote,
  startIndexRead,
  type IndexReads,
} from "./indexReads";

const snapshot = (files: Record<string, string>, modifiedMs = 1000) =>
  snapshotFromFiles({ rootPath: "/u", files, modifiedMs });
const contentOf = (read: VaultReadResult, path: string) =>
  read.files.find((file) => file.relativePath === path)?.content;
const savedFile = (path: string, content: string, modifiedMs: number) => ({
  relativePath: path,
  absolutePath: `/u/${path}`,
  content,
  binary: false,
  modifiedMs,
});

describe("reads of the open universe", () => {
  // Each case starts reads, saves and answers in one order; `applied` lists the answers that were applied.
  type Step =
    | readonly ["start"]
    | readonly ["open"]
    | readonly ["fail", number]
    | readonly ["answer", number, VaultReadResult]
    | readonly ["save", string, string, number];
  it.each<[string, readonly Step[], readonly number[]]>([
    [
      "answers in order are all applied",
      [
        ["start"],
        ["answer", 1, snapshot({})],
        ["start"],
        ["answer", 2, snapshot({})],
      ],
      [1, 2],
    ],
    [
      "an older answer landing after a newer one is dropped",
      [
        ["start"],
        ["start"],
        ["answer", 2, snapshot({})],
        ["answer", 1, snapshot({})],
      ],
      [2],
    ],
    [
      "of three reads answered newest first, only the newest is applied",
      [
        ["start"],
        ["start"],
        ["start"],
        ["answer", 3, snapshot({})],
        ["answer", 1, snapshot({})],
        ["answer", 2, snapshot({})],
      ],
      [3],
    ],
    [
      "a middle answer is applied when the newest has not landed yet",
      [
        ["start"],
        ["start"],
        ["start"],
        ["answer", 2, snapshot({})],
        ["answer", 1, snapshot({})],
        ["answer", 3, snapshot({})],
      ],
      [2, 3],
    ],
    [
      "a read of the previous universe landing while another opens is dropped",
      [
        ["open"],
        ["start"],
        ["answer", 2, snapshot({})],
        ["answer", 1, snapshot({})],
      ],
      [1],
    ],
    [
      "a read begun before an open and landing during it is dropped",
      [
        ["start"],
        ["open"],
        ["answer", 1, snapshot({})],
        ["answer", 2, snapshot({})],
      ],
      [2],
    ],
    [
      "of two opens the later one wins",
      [
        ["open"],
        ["open"],
        ["answer", 1, snapshot({})],
        ["answer", 2, snapshot({})],
      ],
      [2],
    ],
    [
      "after a failed open the reads apply again",
      [["open"], ["fail", 1], ["start"], ["answer", 2, snapshot({})]],
      [2],
    ],
  ])("%s", (_case, steps, expected) => {
    let reads: IndexReads = noIndexReads;
    const applied: number[] = [];
    for (const step of steps) {
      if (step[0] === "start") reads = startIndexRead(reads).reads;
      else if (step[0] === "open") reads = startIndexRead(reads, true).reads;
      else if (step[0] === "fail") reads = failIndexRead(reads, step[1]);
      else if (step[0] === "answer") {
        const answer = answerIndexRead(reads, step[1], step[2]);
        if (answer) {
          reads = answer.reads;
          applied.push(step[1]);
        }
      }
    }
    expect(applied).toEqual(expected);
  });

  it("numbers reads one after another", () => {
    const first = startIndexRead(noIndexReads);
    const second = startIndexRead(first.reads);
    expect([first.number, second.number]).toEqual([1, 2]);
  });

  const old = snapshot({ "a.md": "old a", "b.md": "old b" }, 1000);
  it.each<
    [
      string,
      (reads: IndexReads) => IndexReads,
      VaultReadResult,
      string | undefined,
    ]
  >([
    [
      "a save made while the read ran is laid over its older text",
      (reads) => recordSavedNote(reads, savedFile("a.md", "saved a", 2000)),
      old,
      "saved a",
    ],
    [
      "a file the disk changed after the save keeps the disk's text",
      (reads) => recordSavedNote(reads, savedFile("a.md", "saved a", 2000)),
      snapshot({ "a.md": "changed on disk", "b.md": "old b" }, 3000),
      "changed on disk",
    ],
    [
      "a file gone from the snapshot (moved meanwhile) is not brought back",
      (reads) => recordSavedNote(reads, savedFile("a.md", "saved a", 2000)),
      snapshot({ "moved.md": "old a", "b.md": "old b" }, 1000),
      undefined,
    ],
    [
      "the later of two saves of one file wins",
      (reads) =>
        recordSavedNote(
          recordSavedNote(reads, savedFile("a.md", "first", 2000)),
          savedFile("a.md", "second", 2500),
        ),
      old,
      "second",
    ],
  ])("%s", (_case, save, answered, expected) => {
    const read = startIndexRead(noIndexReads);
    const answer = answerIndexRead(save(read.reads), read.number, answered);
    expect(contentOf(answer!.snapshot, "a.md")).toBe(expected);
    expect(contentOf(answer!.snapshot, "b.md")).toBe("old b");
  });

  it("a read started after a save takes the snapshot as it is, and forgets the save", () => {
    const saved = recordSavedNote(
      noIndexReads,
      savedFile("a.md", "saved a", 2000),
    );
    const read = startIndexRead(saved);
    const answer = answerIndexRead(read.reads, read.number, old)!;
    expect(answer.snapshot).toBe(old);
    expect(answer.reads.saves).toEqual([]);
  });

  it("keeps a save for a read begun before it that is still to land", () => {
    const first = startIndexRead(noIndexReads);
    const second = startIndexRead(first.reads);
    const saved = recordSavedNote(
      second.reads,
      savedFile("a.md", "saved a", 2000),
    );
    const one = answerIndexRead(saved, first.number, old)!;
    const two = answerIndexRead(one.reads, second.number, old)!;
    expect(contentOf(two.snapshot, "a.md")).toBe("saved a");
  });
});
