// @vitest-environment jsdom
import { fireEvent, render } from "@testing-library/react";
import { beforeAll, describe, expect, it } from "vitest";
import { ROW_HEIGHT, type ExplorerRow } from "../model/explorerTree";
import { FileTreeView, type RowState } from "./FileTreeView";

const noop = () => undefined;
beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    disconnect() {}
    unobserve() {}
  } as unknown as typeof ResizeObserver;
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
  return render(
    <FileTreeView
      rows={rows}
      state={state}
      emptyText="No files"
      onActivate={noop}
      onMenu={noop}
      onToggleFavorite={noop}
      onToggleFocus={noop}
      onFolderNote={noop}
      onDrop={noop}
    />,
  );
}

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
    const rows = Array.from({ length: 1000 }, (_, at) =>
      file(`note-${String(at).padStart(4, "0")}.md`),
    );
    const { container } = tree(rows);
    const list = container.querySelector(".hm-explorer-rows") as HTMLElement;
    expect(list.style.height).toBe(`${1000 * ROW_HEIGHT}px`);
    const drawn = [...container.querySelectorAll("[data-explorer-path]")];
    expect(drawn.length).toBeLessThan(100);
    drawn.forEach((element, at) =>
      expect((element as HTMLElement).style.top).toBe(`${at * ROW_HEIGHT}px`),
    );
  });
});
