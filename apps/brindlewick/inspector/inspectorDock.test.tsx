// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import type { EventDockState, InspectorTab } from "../model/inspectorDock";
import { normalizeProject } from "../model/normalizeProject";
import { InspectorDock, type InspectorDockProps } from "./InspectorDock";

afterEach(cleanup);

const project = normalizeProject(sampleProjectInput as never);
const tab = (
  id: string,
  mode: InspectorTab["mode"] = "normal",
): InspectorTab => ({
  id,
  title: `Tab ${id}`,
  selection: { type: "node", id },
  mode,
});

function renderDock(overrides: Partial<InspectorDockProps>) {
  const calls: string[] = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      calls.push(
        [
          name,
          ...args.map((arg) =>
            typeof arg === "object" ? JSON.stringify(arg) : String(arg),
          ),
        ].join(" "),
      );
  const props: InspectorDockProps = {
    project,
    selection: undefined,
    eventInspector: { open: false, openEventIds: [] },
    tabGroups: [],
    inspectorTabs: [],
    inspectorMaximized: false,
    onOpenEvent: record("openEvent"),
    onCollapseEvent: record("collapseEvent"),
    onCloseEvent: record("closeEvent"),
    onCloseAllEvents: record("closeAllEvents"),
    onCloseEventsAbove: record("closeEventsAbove"),
    onCloseEventsBelow: record("closeEventsBelow"),
    onCloseOtherEvents: record("closeOtherEvents"),
    onSaveGroup: record("saveGroup"),
    onLoadGroup: record("loadGroup"),
    onDeleteGroup: record("deleteGroup"),
    onLocate: record("locate"),
    onOpenInspectorTab: record("openTab"),
    onCloseInspectorTab: record("closeTab"),
    onCloseAllInspectorTabs: record("closeAllTabs"),
    onCloseInspectorTabsAbove: record("closeTabsAbove"),
    onCloseInspectorTabsBelow: record("closeTabsBelow"),
    onCloseOtherInspectorTabs: record("closeOtherTabs"),
    onDisableInspectorDebug: record("disableDebug"),
    onToggleInspectorMaximized: record("toggleMaximized"),
    renderForm: (selection) => <p>{`form for ${selection.id}`}</p>,
    ...overrides,
  };
  render(<InspectorDock {...props} />);
  return calls;
}

const docks: EventDockState = {
  open: true,
  openEventIds: ["event:docks", "event:lighthouse"],
  expandedEventId: "event:docks",
};

describe("InspectorDock", () => {
  it("stacks tab cards above event cards and shows the form of the expanded one only", () => {
    renderDock({ eventInspector: docks, inspectorTabs: [tab("a")] });
    const stack = screen.getByRole("complementary", {
      name: "Event inspector stack",
    });
    const cards = within(stack).getAllByRole("listitem");
    expect(cards.map((card) => card.dataset.inspectorKind)).toEqual([
      "node",
      "event",
      "event",
    ]);
    expect(screen.getByText("form for event:docks")).toBeTruthy();
    expect(screen.queryByText("form for a")).toBeNull();
    expect(
      screen.getByRole("button", { name: "Open Lighthouse: Top" }).textContent,
    ).toBe("Lighthouse: TopFinalSea");
  });

  it("opens a minimised card, but not in a dock too short for it", () => {
    const tabs = ["a", "b", "c", "d", "e"].map((id) => tab(id));
    const roomy = renderDock({
      inspectorTabs: tabs.slice(0, 2),
      expandedInspectorTabId: "a",
    });
    fireEvent.click(screen.getByRole("button", { name: "Tab b" }));
    expect(roomy).toEqual(["openTab b"]);
    cleanup();
    const short = renderDock({
      inspectorTabs: tabs,
      expandedInspectorTabId: "a",
    });
    fireEvent.click(screen.getByRole("button", { name: "Tab e" }));
    expect(short).toEqual([]);
    cleanup();
    const maximized = renderDock({
      inspectorTabs: tabs,
      expandedInspectorTabId: "a",
      inspectorMaximized: true,
    });
    fireEvent.click(screen.getByRole("button", { name: "Tab e" }));
    expect(maximized).toEqual(["openTab e"]);
  });

  it("a right click on close offers the tab menu, which Escape closes", () => {
    const calls = renderDock({
      inspectorTabs: [tab("a"), tab("b")],
      expandedInspectorTabId: "a",
    });
    fireEvent.contextMenu(
      screen.getAllByRole("button", { name: "Close inspector" })[1],
    );
    expect(
      screen.getAllByRole("menuitem").map((item) => item.textContent),
    ).toEqual([
      "Close tabs above",
      "Close tabs below",
      "Close other tabs",
      "Close all inspector tabs",
    ]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Close other tabs" }));
    expect(calls).toEqual(["closeOtherTabs b"]);
    fireEvent.contextMenu(
      screen.getAllByRole("button", { name: "Close inspector" })[0],
    );
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("the debug tab's close button disables debugging", () => {
    const calls = renderDock({ inspectorTabs: [tab("debug:active", "debug")] });
    fireEvent.click(
      screen.getByRole("button", { name: "Disable Inspector Debug" }),
    );
    expect(calls).toEqual(["disableDebug"]);
  });

  it("collapses to a launcher for the selected event, and to nothing without one", () => {
    const calls = renderDock({ selectedEventId: "event:lighthouse" });
    fireEvent.click(
      within(
        screen.getByRole("complementary", { name: "Event authoring dock" }),
      ).getByRole("button", { name: "Open inspector" }),
    );
    expect(calls).toEqual(["openEvent event:lighthouse"]);
    cleanup();
    renderDock({});
    expect(screen.queryByRole("complementary")).toBeNull();
  });

  it("saves and loads groups from the group menu", () => {
    const group = {
      id: "g1",
      name: "Harbor",
      eventIds: ["event:docks"],
      createdAt: 1,
      updatedAt: 1,
      inspectorTabs: [],
    };
    const calls = renderDock({ eventInspector: docks, tabGroups: [group] });
    fireEvent.click(
      screen.getByRole("button", { name: "Inspector tab groups" }),
    );
    fireEvent.click(screen.getByRole("button", { name: "Save current group" }));
    fireEvent.click(screen.getByRole("button", { name: "Load" }));
    expect(calls).toEqual(["saveGroup", "loadGroup g1"]);
  });
});
