// @vitest-environment jsdom
import { render } from "@testing-library/react";
import axe from "axe-core";
import { describe, expect, it } from "vitest";
import {
  activateDockTab,
  defaultLayout,
  documentTabId,
  removeDockTab,
  type DockLayout,
  type DockTab,
} from "../model/dockLayout";
import { KEPT_PANES } from "../model/keptPanes";
import type { DocumentTabGroup } from "../model/tabGroups";
import { DockWorkspace } from "./DockWorkspace";

const paths = ["a.md", "b.md", "c.md", "d.md", "e.md", "f.md"];
const noop = () => undefined;

function Dock({
  layout,
  mounts,
  tabGroups = [],
}: {
  layout: DockLayout;
  mounts: string[];
  tabGroups?: readonly DocumentTabGroup[];
}) {
  return (
    <DockWorkspace
      layout={layout}
      documents={new Map()}
      tabGroups={tabGroups}
      onSelectTab={noop}
      onCloseTab={noop}
      onMoveTab={noop}
      onResize={noop}
      onToggleTabGroup={noop}
      onOpenNote={noop}
      onTabMenu={noop}
      renderTab={(tab: DockTab) => (
        <div
          data-pane={tab.path ?? tab.id}
          ref={(element) => {
            if (element && !mounts.includes(element.dataset.pane ?? ""))
              mounts.push(element.dataset.pane ?? "");
          }}
        />
      )}
      renderEmptyDocuments={() => <p>No documents</p>}
    />
  );
}

const pane = (container: HTMLElement, path: string) =>
  container.querySelector(`[data-pane="${path}"]`);
const keptPane = (container: HTMLElement, path: string) =>
  pane(container, path)?.closest(".dock-kept-pane") as HTMLElement | null;

describe("kept document panes", () => {
  it("keeps recently shown documents mounted and hidden in place, and lets the least recent go", () => {
    const mounts: string[] = [];
    let layout = defaultLayout(
      paths.map((path) => ({ path })),
      { activePath: "a.md" },
    );
    const { container, rerender } = render(
      <Dock layout={layout} mounts={mounts} />,
    );
    const first = pane(container, "a.md");
    for (const path of paths.slice(1)) {
      layout = activateDockTab(layout, documentTabId(path));
      rerender(<Dock layout={layout} mounts={mounts} />);
    }
    // f shown last: it and the three shown before it stay; a and b were let go.
    const kept = paths.filter((path) => pane(container, path));
    expect(kept).toEqual(paths.slice(paths.length - KEPT_PANES));
    for (const path of kept) {
      const box = keptPane(container, path) as HTMLElement;
      const hidden = path !== "f.md";
      expect(box.hasAttribute("data-hidden"), path).toBe(hidden);
      expect(box.inert, path).toBe(hidden);
    }
    // Back to a kept pane: the same element is shown again, nothing is built anew.
    const before = pane(container, "d.md");
    layout = activateDockTab(layout, documentTabId("d.md"));
    rerender(<Dock layout={layout} mounts={mounts} />);
    expect(pane(container, "d.md")).toBe(before);
    expect(keptPane(container, "d.md")?.hasAttribute("data-hidden")).toBe(
      false,
    );
    expect(mounts.filter((path) => path.endsWith(".md"))).toEqual(paths);
    expect(first?.isConnected).toBe(false);

    // A closed tab's pane goes with it.
    layout = removeDockTab(layout, documentTabId("e.md"));
    rerender(<Dock layout={layout} mounts={mounts} />);
    expect(pane(container, "e.md")).toBeNull();
  });

  it("puts a kept pane's scroll offsets back when it is shown again", () => {
    let layout = defaultLayout([{ path: "a.md" }, { path: "b.md" }], {
      activePath: "a.md",
    });
    const { container, rerender } = render(
      <Dock layout={layout} mounts={[]} />,
    );
    const scroller = pane(container, "a.md") as HTMLElement;
    scroller.scrollTop = 240;
    scroller.dispatchEvent(new Event("scroll"));
    layout = activateDockTab(layout, documentTabId("b.md"));
    rerender(<Dock layout={layout} mounts={[]} />);
    // Hidden, the element may lose its offset (and scroll events while hidden are not noted).
    scroller.scrollTop = 0;
    scroller.dispatchEvent(new Event("scroll"));
    layout = activateDockTab(layout, documentTabId("a.md"));
    rerender(<Dock layout={layout} mounts={[]} />);
    expect(scroller.scrollTop).toBe(240);
  });
});

describe("the dock's tab list for assistive technology", () => {
  const group = (
    id: string,
    collapsed: boolean,
    tabPaths: string[],
  ): DocumentTabGroup => ({
    id,
    name: id,
    color: "#4f8cff",
    collapsed,
    tabPaths,
  });

  it.each([
    ["no tab groups", []],
    [
      "an open and a folded tab group",
      [group("Drafts", false, ["b.md", "c.md"]), group("Old", true, ["e.md"])],
    ],
  ])("holds only tabs with %s", async (_, tabGroups) => {
    const layout = defaultLayout(
      paths.map((path) => ({ path })),
      { activePath: "a.md" },
    );
    const { container } = render(
      <Dock layout={layout} mounts={[]} tabGroups={tabGroups} />,
    );
    const results = await axe.run(container, {
      runOnly: {
        type: "rule",
        values: [
          "aria-required-children",
          "aria-required-parent",
          "aria-allowed-role",
          "aria-allowed-attr",
          "nested-interactive",
        ],
      },
    });
    expect(
      results.violations.flatMap((rule) =>
        rule.nodes.map((node) => `${rule.id}: ${node.html}`),
      ),
    ).toEqual([]);
    const labels = [...container.querySelectorAll(".dock-tab-group-label")];
    expect(labels.map((label) => label.getAttribute("aria-expanded"))).toEqual(
      tabGroups.map((tabGroup) => String(!tabGroup.collapsed)),
    );
  });
});
