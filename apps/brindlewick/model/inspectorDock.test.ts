import { describe, expect, it } from "vitest";
import type { StoryCanvasNode, StoryNodeKind } from "./canvas/canvasGraphTypes";
import {
  addInspectorTab,
  availableCardHeight,
  canExpandCard,
  closeEvent,
  closeEventsAbove,
  closeEventsBelow,
  closeInspectorTab,
  closeOtherEvents,
  closeTabsOfNode,
  collapseEvent,
  eventOfSelection,
  inspectorTabFor,
  loadTabGroup,
  NOTHING_TO_GROUP,
  openEvent,
  pruneEvents,
  pruneTabGroups,
  saveTabGroup,
  toggleInspectorTab,
  type EventDockState,
  type InspectorTab,
  type InspectorTabGroup,
} from "./inspectorDock";

const dock = (ids: string[], expanded?: string): EventDockState => ({
  open: ids.length > 0,
  openEventIds: ids,
  ...(expanded ? { expandedEventId: expanded } : {}),
});

function node(
  id: string,
  kind: StoryNodeKind,
  title = "",
  details: Record<string, unknown> = {},
): StoryCanvasNode {
  return {
    id,
    type: "story",
    position: { x: 0, y: 0 },
    data: {
      kind,
      title,
      subtitle: "",
      storyObjectId: id,
      badges: [],
      infoBadges: [],
      details,
    },
  };
}

const tab = (id: string): InspectorTab => ({
  id,
  title: id,
  selection: { type: "node", id },
  mode: "normal",
});

describe("event dock", () => {
  it.each([
    [
      "open puts a new event first and expands it",
      openEvent(dock(["a"]), "b"),
      dock(["b", "a"], "b"),
    ],
    [
      "open of an open event only expands it",
      openEvent(dock(["a", "b"], "a"), "b"),
      dock(["a", "b"], "b"),
    ],
    [
      "collapse of the expanded event",
      collapseEvent(dock(["a", "b"], "a"), "a"),
      dock(["a", "b"]),
    ],
    [
      "close the expanded one selects the next",
      closeEvent(dock(["a", "b", "c"], "b"), "b", true),
      dock(["a", "c"], "c"),
    ],
    [
      "close the last expanded one selects the one before",
      closeEvent(dock(["a", "b"], "b"), "b", true),
      dock(["a"], "a"),
    ],
    [
      "close with the setting off leaves nothing expanded",
      closeEvent(dock(["a", "b"], "a"), "a", false),
      dock(["b"]),
    ],
    [
      "close of another keeps the expanded one",
      closeEvent(dock(["a", "b"], "a"), "b", true),
      dock(["a"], "a"),
    ],
    [
      "closing the only event closes the dock",
      closeEvent(dock(["a"], "a"), "a", true),
      dock([]),
    ],
    [
      "close above keeps it and those after",
      closeEventsAbove(dock(["a", "b", "c"], "a"), "b"),
      dock(["b", "c"]),
    ],
    [
      "close below keeps up to it",
      closeEventsBelow(dock(["a", "b", "c"], "a"), "b"),
      dock(["a", "b"], "a"),
    ],
    [
      "close others leaves it open and expanded",
      closeOtherEvents(dock(["a", "b", "c"], "a"), "c"),
      dock(["c"], "c"),
    ],
    [
      "prune keeps the listed events",
      pruneEvents(dock(["a", "b", "c"], "b"), ["a", "c"]),
      dock(["a", "c"]),
    ],
  ])("%s", (_name, actual, expected) => {
    expect(actual).toEqual(expected);
  });

  it("answers the same state when nothing changes", () => {
    const state = dock(["a", "b"], "a");
    expect(openEvent(state, "a")).toBe(state);
    expect(collapseEvent(state, "b")).toBe(state);
    expect(closeEvent(state, "z", true)).toBe(state);
    expect(pruneEvents(state, ["a", "b", "c"])).toBe(state);
  });
});

describe("tabs made from a selection", () => {
  const nodes = [
    node("event:docks", "event", "Docks"),
    node("decision:event:docks:c1", "decision", "", { eventId: "event:docks" }),
    node("beat:event:docks:b1", "speechBeat", "Mara", {
      eventId: "event:docks",
    }),
    node("dialogue:event:docks:d1", "dialogue", "", {
      eventId: "event:docks",
      dialogue: { text: { content: "x".repeat(60) } },
    }),
    node("gate", "routeGate"),
  ];
  it.each([
    [
      { type: "node", id: "decision:event:docks:c1" },
      "decision:decision:event:docks:c1",
      "Decision",
    ],
    [
      { type: "node", id: "beat:event:docks:b1" },
      "speechBeat:beat:event:docks:b1",
      "Speech Beat",
    ],
    [
      { type: "node", id: "dialogue:event:docks:d1" },
      "dialogue:dialogue:event:docks:d1",
      "x".repeat(48),
    ],
    [{ type: "node", id: "gate" }, "routeGate:gate", "Route Gate"],
    [
      { type: "edge", id: "edge:transition:t1" },
      "edge:edge:transition:t1",
      "Transition",
    ],
    [
      { type: "explorerProperty", id: "mood", source: "local" },
      "explorerProperty:mood:local",
      "mood",
    ],
  ] as const)("%o", (selection, id, title) => {
    expect(inspectorTabFor(undefined, nodes, selection)).toMatchObject({
      id,
      title,
      mode: "normal",
    });
  });

  it("makes no tab for an event or a node off the canvas, and finds the event a beat belongs to", () => {
    expect(
      inspectorTabFor(undefined, nodes, { type: "node", id: "event:docks" }),
    ).toBeUndefined();
    expect(
      inspectorTabFor(undefined, nodes, { type: "node", id: "elsewhere" }),
    ).toBeUndefined();
    expect(
      eventOfSelection(nodes, { type: "node", id: "beat:event:docks:b1" }),
    ).toBe("event:docks");
    expect(
      eventOfSelection(nodes, { type: "file", id: "file:event:event:docks" }),
    ).toBe("event:docks");
  });
});

describe("inspector tabs", () => {
  const three = { tabs: [tab("a"), tab("b"), tab("c")], expandedTabId: "b" };
  it("adds a tab in front once and expands it; a second click collapses it", () => {
    const added = addInspectorTab(three, tab("d"));
    expect(added.tabs.map((open) => open.id)).toEqual(["d", "a", "b", "c"]);
    expect(addInspectorTab(added, tab("a")).tabs).toHaveLength(4);
    expect(toggleInspectorTab(three, "b").expandedTabId).toBeUndefined();
    expect(toggleInspectorTab(three, "c").expandedTabId).toBe("c");
  });
  it.each([
    [true, "c"],
    [false, undefined],
  ])(
    "closing the expanded tab with next-on-close %s expands %s",
    (selectNext, expected) => {
      expect(closeInspectorTab(three, "b", selectNext).expandedTabId).toBe(
        expected,
      );
    },
  );
  it("closes the tabs of a deleted node and clears the expanded one", () => {
    expect(closeTabsOfNode(three, "b")).toEqual({ tabs: [tab("a"), tab("c")] });
  });
});

describe("tab groups", () => {
  const group: InspectorTabGroup = {
    id: "g1",
    name: "Harbor",
    eventIds: ["a"],
    expandedEventId: "a",
    createdAt: 1,
    updatedAt: 1,
    inspectorTabs: [],
  };
  it("refuses to save when nothing is open", () => {
    expect(saveTabGroup([], "x", dock([]), { tabs: [] }, 5)).toEqual({
      refusal: NOTHING_TO_GROUP,
    });
  });
  it("updates a group whose name matches without case, and adds one whose accents differ", () => {
    const updated = saveTabGroup(
      [group],
      "  harbor ",
      dock(["b", "c"], "c"),
      { tabs: [] },
      9,
    );
    expect("groups" in updated && updated.groups).toEqual([
      {
        ...group,
        name: "harbor",
        eventIds: ["b", "c"],
        expandedEventId: "c",
        updatedAt: 9,
      },
    ]);
    const added = saveTabGroup(
      [group],
      "Hárbor",
      dock(["b"]),
      { tabs: [tab("t")], expandedTabId: "t" },
      36,
      () => 0,
    );
    expect("groups" in added && added.groups[1]).toEqual({
      id: "event-tabs-10-000000",
      name: "Hárbor",
      createdAt: 36,
      updatedAt: 36,
      eventIds: ["b"],
      inspectorTabs: [tab("t")],
      inspectorExpandedTabId: "t",
    });
  });
  it("loading a group selects its expanded tab, else its expanded event", () => {
    const withTab = {
      ...group,
      eventIds: ["a", "a", "b"],
      inspectorTabs: [tab("t")],
      inspectorExpandedTabId: "t",
    };
    expect(loadTabGroup(withTab)).toEqual({
      dock: { open: true, openEventIds: ["a", "b"] },
      tabs: { tabs: [tab("t")], expandedTabId: "t" },
      selection: tab("t").selection,
    });
    expect(loadTabGroup(group).selection).toEqual({ type: "node", id: "a" });
  });
  it("prunes groups to the sequence's events and drops one left empty", () => {
    const other = { ...group, id: "g2", eventIds: ["z"] };
    const kept = {
      ...group,
      id: "g3",
      eventIds: ["a", "z"],
      inspectorTabs: [tab("t")],
    };
    expect(pruneTabGroups([group, other, kept], ["a"])).toEqual([
      group,
      { ...kept, eventIds: ["a"] },
    ]);
  });
});

describe("card heights", () => {
  it("counts other cards' title bars and the tool row, and refuses to expand a short dock", () => {
    expect(availableCardHeight(false, 500, 3, true)).toBe(
      500 - 2 * 42 - 2 * 4 - 42,
    );
    expect(availableCardHeight(false, undefined, 1, false)).toBe(440);
    expect(canExpandCard(false, availableCardHeight(false, 300, 2, true))).toBe(
      false,
    );
    expect(canExpandCard(true, availableCardHeight(true, 300, 9, true))).toBe(
      true,
    );
  });
});
