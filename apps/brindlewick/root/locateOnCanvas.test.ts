import { describe, expect, it } from "vitest";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import { nodeIds } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import { locateOnCanvas } from "./locateOnCanvas";
import { initialRootState, showProject } from "./storyRootState";

// The sample story shows the docks event's inner canvas.
const state = showProject(
  initialRootState,
  normalizeProject(sampleProjectInput as never),
);
const shown = [{ id: nodeIds.beat("event:docks", "b1") }];

describe("locating an object from the inspector", () => {
  it.each([
    {
      name: "a node on the canvas is centred at the zoom shown",
      selection: { type: "node", id: nodeIds.beat("event:docks", "b1") },
      scope: { kind: "event", id: "event:docks" },
      focus: { nodeId: nodeIds.beat("event:docks", "b1"), serial: 1 },
    },
    {
      name: "an event drawn on its sequence's canvas enters that scope and centres at zoom 1",
      selection: { type: "node", id: "event:lighthouse" },
      scope: { kind: "sequence", id: "sequence:act-1" },
      focus: { nodeId: "event:lighthouse", serial: 1, zoom: 1 },
    },
    {
      name: "an object without a node is only selected",
      selection: { type: "canon", id: "character:mara" },
      scope: { kind: "event", id: "event:docks" },
      focus: undefined,
    },
    {
      name: "a node no scope draws is only selected",
      selection: { type: "node", id: "beat:event:gone:b1" },
      scope: { kind: "event", id: "event:docks" },
      focus: undefined,
    },
  ] satisfies {
    name: string;
    selection: StorySelection;
    scope: unknown;
    focus: unknown;
  }[])("$name", ({ selection, scope, focus }) => {
    const next = locateOnCanvas(state, shown, selection);
    expect(next.selection).toEqual(selection);
    expect(next.project?.canvas.activeScope).toEqual(scope);
    expect(next.focusRequest).toEqual(focus);
    // Moving the view is no change to the story.
    expect(next.revision).toBe(state.revision);
  });

  it("locating the same node again is a new request", () => {
    const selection: StorySelection = {
      type: "node",
      id: nodeIds.beat("event:docks", "b1"),
    };
    const once = locateOnCanvas(state, shown, selection);
    expect(locateOnCanvas(once, shown, selection).focusRequest?.serial).toBe(2);
  });
});
