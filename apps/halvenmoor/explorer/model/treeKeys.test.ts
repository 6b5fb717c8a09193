import { describe, expect, it } from "vitest";
import { treeKeyAction } from "./treeKeys";

// places/ (open) > harbor.md, ports/ (closed, with children); people/ (empty); readme.md
const rows = [
  { kind: "folder", depth: 0, hasChildren: true, isExpanded: true },
  { kind: "file", depth: 1, hasChildren: false, isExpanded: false },
  { kind: "folder", depth: 1, hasChildren: true, isExpanded: false },
  { kind: "folder", depth: 0, hasChildren: false, isExpanded: false },
  { kind: "file", depth: 0, hasChildren: false, isExpanded: false },
] as const;

describe("the explorer tree's keys", () => {
  it.each([
    ["ArrowDown", 0, { type: "move", index: 1 }],
    ["ArrowDown", 4, null],
    ["ArrowUp", 2, { type: "move", index: 1 }],
    ["ArrowUp", 0, null],
    ["Home", 3, { type: "move", index: 0 }],
    ["Home", 0, null],
    ["End", 1, { type: "move", index: 4 }],
    // Right opens a closed folder, then steps into an open one; nothing on a file or an empty folder.
    ["ArrowRight", 2, { type: "toggle", index: 2 }],
    ["ArrowRight", 0, { type: "move", index: 1 }],
    ["ArrowRight", 1, null],
    ["ArrowRight", 3, null],
    // Left closes an open folder, else goes to the parent; nothing at the top level.
    ["ArrowLeft", 0, { type: "toggle", index: 0 }],
    ["ArrowLeft", 2, { type: "move", index: 0 }],
    ["ArrowLeft", 1, { type: "move", index: 0 }],
    ["ArrowLeft", 4, null],
    ["Enter", 1, null],
  ])("%s on row %i", (key, index, expected) => {
    expect(treeKeyAction(rows, index, key)).toEqual(expected);
  });
});
