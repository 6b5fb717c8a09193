import { describe, expect, it } from "vitest";
import type {
  StoryCanvasNode,
  StoryNodeKind,
} from "../model/canvas/canvasGraphTypes";
import type { InspectorTab } from "../model/inspectorDock";
import type { StorySelection } from "../model/storySelection";
import {
  closeEventCard,
  closeEventCards,
  closeTabCard,
  closeTabCards,
  DEBUG_TAB_ID,
  dockModelOf,
  openInspectorFor,
  pruneToEvents,
  saveGroupStep,
  sessionOfDock,
  toggleTabCard,
  withDebugTab,
  type InspectorDockModel,
} from "./inspectorDockState";

function node(
  id: string,
  kind: StoryNodeKind,
  details: Record<string, unknown> = {},
): StoryCanvasNode {
  return {
    id,
    type: "story",
    position: { x: 0, y: 0 },
    data: {
      kind,
      title: "",
      subtitle: "",
      storyObjectId: id,
      badges: [],
      infoBadges: [],
      details,
    },
  };
}

const nodes = [
  node("event:docks", "event"),
  node("decision:event:docks:c1", "decision", { eventId: "event:docks" }),
  node("beat:event:docks:b1", "speechBeat", { eventId: "event:docks" }),
];
const tab = (
  id: string,
  mode: InspectorTab["mode"] = "normal",
): InspectorTab => ({
  id,
  title: id,
  selection: { type: "node", id },
  mode,
});
const model = (
  events: string[],
  expandedEvent: string | undefined,
  tabs: InspectorTab[],
  expandedTab?: string,
): InspectorDockModel => ({
  dock: {
    open: events.length > 0,
    openEventIds: events,
    ...(expandedEvent ? { expandedEventId: expandedEvent } : {}),
  },
  tabs: { tabs, ...(expandedTab ? { expandedTabId: expandedTab } : {}) },
  groups: [],
  maximized: false,
});
const shape = (step: {
  model: InspectorDockModel;
  selection?: StorySelection;
}) => ({
  events: step.model.dock.openEventIds,
  expandedEvent: step.model.dock.expandedEventId,
  tabs: step.model.tabs.tabs.map((open) => open.id),
  expandedTab: step.model.tabs.expandedTabId,
  selected: step.selection?.id,
});

describe("root dock steps", () => {
  it.each([
    {
      name: "a decision opens its own tab and collapses the event",
      step: () =>
        openInspectorFor(
          model(["event:docks"], "event:docks", []),
          undefined,
          nodes,
          {
            type: "node",
            id: "decision:event:docks:c1",
          },
        ),
      expected: {
        events: ["event:docks"],
        expandedEvent: undefined,
        tabs: ["decision:decision:event:docks:c1"],
        expandedTab: "decision:decision:event:docks:c1",
        selected: "decision:event:docks:c1",
      },
    },
    {
      name: "an event opens its card and folds the expanded tab",
      step: () =>
        openInspectorFor(
          model([], undefined, [tab("t1")], "t1"),
          undefined,
          nodes,
          {
            type: "node",
            id: "event:docks",
          },
        ),
      expected: {
        events: ["event:docks"],
        expandedEvent: "event:docks",
        tabs: ["t1"],
        expandedTab: undefined,
        selected: "event:docks",
      },
    },
    {
      name: "closing the only expanded event hands the dock to the first tab when the setting is on",
      step: () =>
        closeEventCard(model(["e1"], "e1", [tab("t1"), tab("t2")]), "e1", true),
      expected: {
        events: [],
        expandedEvent: undefined,
        tabs: ["t1", "t2"],
        expandedTab: "t1",
        selected: "t1",
      },
    },
    {
      name: "closing the only expanded event with the setting off leaves nothing expanded",
      step: () => closeEventCard(model(["e1"], "e1", [tab("t1")]), "e1", false),
      expected: {
        events: [],
        expandedEvent: undefined,
        tabs: ["t1"],
        expandedTab: undefined,
        selected: undefined,
      },
    },
    {
      name: "closing the expanded tab with the setting on expands the next one and selects it",
      step: () =>
        closeTabCard(
          model([], undefined, [tab("t1"), tab("t2")], "t1"),
          "t1",
          true,
        ),
      expected: {
        events: [],
        expandedEvent: undefined,
        tabs: ["t2"],
        expandedTab: "t2",
        selected: "t2",
      },
    },
    {
      name: "closing the expanded tab with the setting off leaves nothing expanded",
      step: () =>
        closeTabCard(
          model([], undefined, [tab("t1"), tab("t2")], "t1"),
          "t1",
          false,
        ),
      expected: {
        events: [],
        expandedEvent: undefined,
        tabs: ["t2"],
        expandedTab: undefined,
        selected: undefined,
      },
    },
    {
      name: "closing the last tab opens the first event",
      step: () =>
        closeTabCard(
          model(["e1", "e2"], undefined, [tab("t1")], "t1"),
          "t1",
          true,
        ),
      expected: {
        events: ["e1", "e2"],
        expandedEvent: "e1",
        tabs: [],
        expandedTab: undefined,
        selected: "e1",
      },
    },
    {
      name: "expanding another tab collapses the event and selects the tab's object",
      step: () => toggleTabCard(model(["e1"], "e1", [tab("t1")]), "t1"),
      expected: {
        events: ["e1"],
        expandedEvent: undefined,
        tabs: ["t1"],
        expandedTab: "t1",
        selected: "t1",
      },
    },
    {
      name: "closing other tabs keeps the debug tab",
      step: () => ({
        model: closeTabCards(
          model(
            [],
            undefined,
            [tab("t1"), tab("t2"), tab(DEBUG_TAB_ID, "debug")],
            "t2",
          ),
          "others",
          "t2",
        ),
      }),
      expected: {
        events: [],
        expandedEvent: undefined,
        tabs: ["t2", DEBUG_TAB_ID],
        expandedTab: "t2",
        selected: undefined,
      },
    },
    {
      name: "closing all events closes every tab but the debug one",
      step: () => ({
        model: closeEventCards(
          model(["e1"], "e1", [tab("t1"), tab(DEBUG_TAB_ID, "debug")], "t1"),
          "all",
          "",
        ),
      }),
      expected: {
        events: [],
        expandedEvent: undefined,
        tabs: [DEBUG_TAB_ID],
        expandedTab: undefined,
        selected: undefined,
      },
    },
    {
      name: "switching to another sequence closes the cards of events outside it",
      step: () => ({
        model: pruneToEvents(model(["e1", "e2"], "e2", []), ["e1"]),
      }),
      expected: {
        events: ["e1"],
        expandedEvent: undefined,
        tabs: [],
        expandedTab: undefined,
        selected: undefined,
      },
    },
  ])("$name", ({ step, expected }) => {
    expect(shape(step())).toEqual(expected);
  });

  it("keeps one debug tab last, expanded only when nothing else is, and drops it with the setting", () => {
    const selection: StorySelection = { type: "node", id: "event:docks" };
    const quiet = withDebugTab(
      model([], undefined, [tab("t1")]),
      true,
      true,
      selection,
    );
    expect(shape({ model: quiet })).toMatchObject({
      tabs: ["t1", DEBUG_TAB_ID],
      expandedTab: DEBUG_TAB_ID,
    });
    const busy = withDebugTab(
      model([], undefined, [tab("t1")], "t1"),
      true,
      true,
      selection,
    );
    expect(busy.tabs.expandedTabId).toBe("t1");
    const moved = withDebugTab(quiet, true, true, { type: "canon", id: "x" });
    expect(
      moved.tabs.tabs.filter((open) => open.mode === "debug"),
    ).toHaveLength(1);
    expect(moved.tabs.tabs.at(-1)?.selection).toEqual({
      type: "canon",
      id: "x",
    });
    expect(withDebugTab(quiet, true, true, selection)).toBe(quiet);
    const off = withDebugTab(quiet, false, true, selection);
    expect(shape({ model: off })).toMatchObject({
      tabs: ["t1"],
      expandedTab: undefined,
    });
  });

  it("stores the dock in the session and reads the same dock back", () => {
    const start = {
      ...model(["e1", "e2"], "e2", [tab("t1")]),
      maximized: true,
    };
    const saved = saveGroupStep(start, "Night", 1000, () => 0.5);
    expect(saved.status).toBe('Saved inspector tab group "Night".');
    expect(dockModelOf(sessionOfDock(saved.model))).toEqual(saved.model);
    expect(saveGroupStep(model([], undefined, []), "x", 1).status).toBe(
      "Open inspector tabs before saving a group.",
    );
  });
});
