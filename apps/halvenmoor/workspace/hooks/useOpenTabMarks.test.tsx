// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { updateTabText, type DocumentTab } from "../model/documentTabs";
import { withStableHandlers } from "./stableHandlers";
import { useOpenTabMarks } from "./useOpenTabMarks";

const tab = (path: string, text: string): DocumentTab => ({
  path,
  title: path,
  absolutePath: `/u/${path}`,
  rawMarkdown: text,
  savedMarkdown: text,
  dirty: false,
  mode: "write",
  writingMode: "processed",
  sourceView: "raw",
  modifiedMs: 1,
  isTemplate: false,
});

// The explorer as the workspace mounts it: memoised, with its callbacks made stable.
let explorerDraws = 0;
const Explorer = withStableHandlers(
  (props: {
    openPaths: ReadonlySet<string>;
    dirtyPaths: ReadonlySet<string>;
    onOpen(path: string): void;
  }) => {
    explorerDraws += 1;
    return <p>{[...props.dirtyPaths].join(",")}</p>;
  },
);

function mount(initial: readonly DocumentTab[]) {
  let setTabs!: (
    change: (tabs: readonly DocumentTab[]) => readonly DocumentTab[],
  ) => void;
  function Workspace() {
    const [tabs, set] = useState(initial);
    setTabs = set;
    const marks = useOpenTabMarks(tabs);
    return (
      <Explorer
        openPaths={marks.openPaths}
        dirtyPaths={marks.dirtyPaths}
        onOpen={() => tabs.length}
      />
    );
  }
  explorerDraws = 0;
  const view = render(<Workspace />);
  const change = (
    edit: (tabs: readonly DocumentTab[]) => readonly DocumentTab[],
  ) => {
    const before = explorerDraws;
    act(() => setTabs(edit));
    return { draws: explorerDraws - before, shown: view.container.textContent };
  };
  return { change };
}

const typeInto =
  (path: string, text: string) => (tabs: readonly DocumentTab[]) =>
    tabs.map((open) => (open.path === path ? updateTabText(open, text) : open));

describe("open tab marks", () => {
  it("keeps the explorer as drawn when a text handed to its tab leaves every dirty marker as it was", () => {
    const { change } = mount([
      tab("a.md", "---\nid: a\n---\n\nOne"),
      tab("b.md", "Two"),
    ]);
    // The first hand-over marks the tab dirty: the explorer shows it.
    expect(change(typeInto("a.md", "One more"))).toEqual({
      draws: 1,
      shown: "a.md",
    });
    // Later hand-overs of the same tab change only its text.
    expect(change(typeInto("a.md", "One more word")).draws).toBe(0);
    expect(change(typeInto("a.md", "One more word!")).draws).toBe(0);
    // Typing back to the saved text makes the tab clean again.
    expect(change(typeInto("a.md", "One"))).toEqual({ draws: 1, shown: "" });
  });

  it("redraws the explorer when a tab opens or closes, with the same dirty markers", () => {
    const { change } = mount([tab("a.md", "One")]);
    expect(change((tabs) => [...tabs, tab("b.md", "Two")]).draws).toBe(1);
    expect(
      change((tabs) => tabs.filter((open) => open.path !== "a.md")).draws,
    ).toBe(1);
    expect(change((tabs) => [...tabs]).draws).toBe(0);
  });
});
