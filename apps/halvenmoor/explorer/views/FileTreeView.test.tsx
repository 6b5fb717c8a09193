// @vitest-environment jsdom
import { act, fireEvent, render } from "@testing-library/react";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { ROW_HEIGHT, type ExplorerRow } from "../model/explorerTree";
import { FileTreeView, type RowState } from "./FileTreeView";
import { stubResizeObserver } from "../../../suite/web/testing/resizeObserverStub";

const noop = () => undefined;
beforeAll(() => {
  stubResizeObserver();
  vi.stubGlobal("requestAnimationFrame", (step: FrameRequestCallback) =>
    frames.push(step),
  );
});
afterAll(() => vi.unstubAllGlobals());
// Scroll updates wait for the next frame: the tests run the frames themselves.
const frames: FrameRequestCallback[] = [];
const nextFrame = () =>
  act(() => {
    for (const step of frames.splice(0)) step(0);
  });
const file = (path: string): ExplorerRow => ({
  name: path,
  path,
  kind: "file",
  children: [],
  depth: 0,
  hasChildren: false,
  isExpanded: false,
});
const state: RowState = {
  selectedPath: null,
  selection: [],
  openPaths: new Set(),
  dirtyPaths: new Set(),
  favorites: ["kept.md"],
  icons: {},
  focusedFolder: null,
  tagColors: new Map(),
  folderNotesEnabled: false,
};

function tree(rows: readonly ExplorerRow[]) {
  return render(treeOf(rows));
}
function treeOf(rows: readonly ExplorerRow[]) {
  return (
    <FileTreeView
      rows={rows}
      state={state}
      emptyText="No files"
      onActivate={noop}
      onMenu={noop}
      onToggleFavorite={noop}
      onToggleFocus={noop}
      onFolderNote={noop}
      onToggleExpanded={noop}
      onDrop={noop}
    />
  );
}

const notes = (count: number) =>
  Array.from({ length: count }, (_, at) =>
    file(`note-${String(at).padStart(4, "0")}.md`),
  );
const drawnRows = (container: HTMLElement) => [
  ...container.querySelectorAll<HTMLElement>("[data-explorer-path]"),
];
// The fixtures' rows are numbered in list order.
const indexOf = (element: HTMLElement) =>
  Number(/\d+/.exec(element.dataset.explorerPath ?? "")?.[0]);
// Scrolls the tree so that the given row is at the top, and runs the frame that follows.
function scrolling(container: HTMLElement) {
  const scroller = container.querySelector(".hm-explorer-tree") as HTMLElement;
  let top = 0;
  Object.defineProperty(scroller, "scrollTop", { get: () => top });
  return (rowIndex: number) => {
    top = rowIndex * ROW_HEIGHT;
    fireEvent.scroll(scroller);
    nextFrame();
  };
}
const focusedPath = () =>
  (document.activeElement as HTMLElement | null)?.dataset.explorerPath;
const row = (container: HTMLElement, path: string) =>
  container.querySelector(`[data-explorer-path="${path}"]`) as HTMLElement;

describe("the explorer's rows", () => {
  it("draws a row's inline buttons under the pointer, and an active one always", () => {
    const { container } = tree([file("kept.md"), file("plain.md")]);
    const favorite = (path: string) =>
      row(container, path).querySelector('[title$="favorite"]');
    expect(favorite("kept.md")?.getAttribute("title")).toBe("Remove favorite");
    expect(favorite("plain.md")).toBeNull();
    fireEvent.pointerEnter(row(container, "plain.md"));
    expect(favorite("plain.md")?.getAttribute("title")).toBe("Add favorite");
    fireEvent.pointerLeave(row(container, "plain.md"));
    expect(favorite("plain.md")).toBeNull();
  });

  it("places each drawn row of a long list at its own offset inside the whole list's height", () => {
    const rows = notes(1000);
    const { container } = tree(rows);
    const list = container.querySelector(".hm-explorer-rows") as HTMLElement;
    expect(list.style.height).toBe(`${1000 * ROW_HEIGHT}px`);
    const drawn = drawnRows(container);
    expect(drawn.length).toBeLessThan(100);
    for (const element of drawn)
      expect(element.style.transform).toBe(
        `translateY(${indexOf(element) * ROW_HEIGHT}px)`,
      );
  });

  it("scrolls by re-labelling the elements of rows that leave the window, keeping the others'", () => {
    const { container } = tree(notes(1000));
    const scroller = container.querySelector(
      ".hm-explorer-tree",
    ) as HTMLElement;
    let top = 0;
    Object.defineProperty(scroller, "scrollTop", { get: () => top });
    const scrollTo = (rowIndex: number) => {
      top = rowIndex * ROW_HEIGHT;
      fireEvent.scroll(scroller);
      nextFrame();
    };
    const before = drawnRows(container);
    const staying = row(container, "note-0030.md");
    scrollTo(20);
    expect(row(container, "note-0030.md")).toBe(staying);
    scrollTo(48);
    const after = drawnRows(container);
    expect(new Set(after)).toEqual(new Set(before));
    expect(row(container, "note-0030.md")).toBeNull();
    const indexes = after.map(indexOf).sort((x, y) => x - y);
    expect(indexes).toEqual(indexes.map((_, at) => 48 - 8 + at));
    for (const element of after)
      expect(element.style.transform).toBe(
        `translateY(${indexOf(element) * ROW_HEIGHT}px)`,
      );
  });

  it("keeps keyboard focus on its row when the row moves to another element, and drops it when the row leaves", () => {
    const rows = notes(1000);
    const { container, rerender } = render(treeOf(rows));
    row(container, "note-0010.md").focus();
    rerender(treeOf([file("a-new-note.md"), ...rows]));
    expect(focusedPath()).toBe("note-0010.md");
    scrolling(container)(200);
    expect(container.contains(document.activeElement)).toBe(false);
  });

  it("moves focus with Tab and Shift+Tab in list order across the elements' wrap", () => {
    const { container } = tree(notes(1000));
    scrolling(container)(48);
    // The window starts at row 40, drawn by the last element: rows 41 on stand before it.
    expect(drawnRows(container).at(-1)?.dataset.explorerPath).toBe(
      "note-0040.md",
    );
    row(container, "note-0040.md").focus();
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: "Tab" });
    expect(focusedPath()).toBe("note-0041.md");
    fireEvent.keyDown(document.activeElement as HTMLElement, {
      key: "Tab",
      shiftKey: true,
    });
    expect(focusedPath()).toBe("note-0040.md");
    // From the window's last row focus leaves the tree, after its last element.
    row(container, "note-0080.md").focus();
    const leaves = fireEvent.keyDown(row(container, "note-0080.md"), {
      key: "Tab",
    });
    expect(leaves).toBe(true);
    expect(focusedPath()).toBe("note-0040.md");
  });
});

describe("the tree's keys", () => {
  const focusedPath = () =>
    (document.activeElement as HTMLElement | null)?.dataset.explorerPath;
  const press = (container: HTMLElement, path: string, key: string) =>
    fireEvent.keyDown(
      container.querySelector(`[data-explorer-path="${path}"]`)!,
      { key },
    );

  it("moves the focus by row, and to rows outside the drawn window", () => {
    const rows = notes(400);
    const { container, unmount } = tree(rows);
    const first = container.querySelector<HTMLElement>(
      '[data-explorer-path="note-0000.md"]',
    )!;
    first.focus();
    press(container, "note-0000.md", "ArrowDown");
    expect(focusedPath()).toBe("note-0001.md");
    press(container, "note-0001.md", "ArrowUp");
    expect(focusedPath()).toBe("note-0000.md");
    press(container, "note-0000.md", "End");
    expect(focusedPath()).toBe("note-0399.md");
    press(container, "note-0399.md", "Home");
    expect(focusedPath()).toBe("note-0000.md");
    unmount();
  });

  it("opens a closed folder with Right and leaves the selection to a click", () => {
    const opened: string[] = [];
    const activated: string[] = [];
    const folder: ExplorerRow = {
      ...file("places"),
      kind: "folder",
      hasChildren: true,
    };
    const { container, unmount } = render(
      <FileTreeView
        rows={[folder, file("readme.md")]}
        state={state}
        emptyText="No files"
        onActivate={(row) => activated.push(row.path)}
        onMenu={noop}
        onToggleFavorite={noop}
        onToggleFocus={noop}
        onFolderNote={noop}
        onToggleExpanded={(row) => opened.push(row.path)}
        onDrop={noop}
      />,
    );
    press(container, "places", "ArrowRight");
    expect(opened).toEqual(["places"]);
    expect(activated).toEqual([]);
    unmount();
  });
});
