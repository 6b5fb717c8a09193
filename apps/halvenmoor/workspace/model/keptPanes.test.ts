import { describe, expect, it } from "vitest";
import { keepShownPane } from "./keptPanes";

describe("kept document panes", () => {
  it.each([
    ["first pane shown", [], "a", ["a", "b"], 4, ["a"]],
    [
      "shown pane moves to the front",
      ["a", "b", "c"],
      "c",
      ["a", "b", "c"],
      4,
      ["c", "a", "b"],
    ],
    [
      "the least recently shown falls out",
      ["c", "b", "a"],
      "d",
      ["a", "b", "c", "d"],
      3,
      ["d", "c", "b"],
    ],
    [
      "closed tabs are dropped",
      ["c", "b", "a"],
      "c",
      ["a", "c"],
      4,
      ["c", "a"],
    ],
    ["no shown pane keeps the rest", ["c", "b"], null, ["b"], 4, ["b"]],
    [
      "a limit below one still keeps the shown pane",
      ["b"],
      "a",
      ["a", "b"],
      0,
      ["a"],
    ],
  ] as const)("%s", (_name, kept, shown, present, limit, expected) => {
    expect(keepShownPane(kept, shown, present, limit)).toEqual(expected);
  });

  it("answers the same list when nothing changed, so callers can compare by identity", () => {
    const kept = ["b", "a"];
    expect(keepShownPane(kept, "b", ["a", "b"])).toBe(kept);
    const moved = keepShownPane(kept, "a", ["a", "b"]);
    expect(keepShownPane(moved, "a", ["a", "b"])).toBe(moved);
  });
});
