import { describe, expect, it } from "vitest";
import { sampleProjectInput } from "./fixtures/sampleProject";
import {
  assignEventToBranch,
  branchesOfSequence,
  defaultEventName,
  defaultItemTitle,
  eventsOfBranch,
  getActiveScope,
  getActiveSequenceId,
  listCrossSequenceConnections,
  scopeKey,
} from "./lookups";
import { normalizeProject } from "./normalizeProject";
import { buildSequenceOutline } from "./outline";

const sample = normalizeProject(sampleProjectInput);

describe("scopes", () => {
  it("keys scopes and falls back to the active sequence", () => {
    expect(scopeKey(undefined)).toBe("sequence:");
    expect(scopeKey({ kind: "dialogue", id: "d1", eventId: "e" })).toBe("dialogue:d1");
    const stale = { ...sample, canvas: { ...sample.canvas, activeSequenceId: "sequence:gone", activeScope: { kind: "event" as const, id: "event:gone" } } };
    expect(getActiveSequenceId(stale)).toBe("sequence:act-1");
    expect(getActiveScope(stale)).toEqual({ kind: "sequence", id: "sequence:act-1" });
  });
});

describe("default titles", () => {
  it("names the third decision of the event Bridge in Act 1 without division", () => {
    const project = normalizeProject({
      sequences: [{ id: "s", name: "Act 1", eventIds: ["e"] }],
      events: [{ id: "e", name: "Bridge" }],
    });
    expect(defaultItemTitle(project, "e", "Decision", 3)).toBe("Act 1 · No division · Bridge · Decision 3");
  });

  it("names a new event by its siblings, its division and its type", () => {
    expect(defaultEventName(sample, "final")).toBe("Act 1 · No division · Final Event 3");
    expect(defaultEventName(sample, "normal", undefined, "branch:sea")).toBe("Act 1 · Sea · Event 2");
    const nested = normalizeProject({
      ...sampleProjectInput,
      events: [
        { ...sampleProjectInput.events[0], childEventIds: ["event:inner"] },
        ...sampleProjectInput.events.slice(1),
        { id: "event:inner", name: "Inner", parentEventId: "event:docks" },
      ],
    });
    expect(defaultEventName(nested, "exploration", "event:docks")).toBe("Act 1 · Shore · Docks · Exploration Event 2");
  });
});

describe("membership", () => {
  it("lists divisions and events of a sequence", () => {
    expect(branchesOfSequence(sample, "sequence:act-1").map((branch) => branch.id)).toEqual(["branch:shore", "branch:sea"]);
    expect(eventsOfBranch(sample, "branch:sea").map((event) => event.id)).toEqual(["event:lighthouse"]);
  });

  it("moves an event between divisions and repairs the lists", () => {
    const moved = assignEventToBranch(sample, "event:docks", "branch:sea");
    expect(moved.branches.map((branch) => branch.eventIds)).toEqual([[], ["event:docks", "event:lighthouse"]]);
    const cleared = assignEventToBranch(moved, "event:docks", undefined);
    expect(cleared.events[0]).not.toHaveProperty("branchRef");
    expect(assignEventToBranch(sample, "event:docks", "branch:none").events[0]).not.toHaveProperty("branchRef");
  });

  it("lists transitions that lead into another sequence", () => {
    const project = normalizeProject({
      ...sampleProjectInput,
      sequences: [
        { id: "s1", name: "One", eventIds: ["event:docks"] },
        { id: "s2", name: "Two", eventIds: ["event:lighthouse"] },
      ],
    });
    expect(listCrossSequenceConnections(project)).toEqual([
      expect.objectContaining({ id: "tr4", fromSequenceId: "s1", toSequenceId: "s2", toEventName: "Lighthouse: Top", label: "transition", conditionCount: 0 }),
    ]);
  });
});

describe("buildSequenceOutline", () => {
  it("builds the event tree in its fixed child order", () => {
    const [docks, lighthouse] = buildSequenceOutline(sample, sample.sequences[0]);
    expect(docks.badges).toEqual(["1 decisions", "1 dialogues"]);
    expect(docks.children.map((child) => [child.kind, child.label, child.subtitle])).toEqual([
      ["trigger", "Mara", "Dialogue Trigger"],
      ["beat", "The lights are out: all of them.", "Speech Beat"],
      ["beat", "Waves hit the {pier} hard.", "Direction"],
      ["beat", "Speech Beat 3", "Speech Beat"],
      ["beat", "Narrator: this is not a speaker", "Speech Beat"],
      ["decision", "Where now?", "2 outcomes"],
      ["dialogue", "Talk to Mara", "2 beats"],
    ]);
    expect(docks.children[1].badges).toEqual(["character:mara"]);
    const options = docks.children[5].children;
    expect(options.map((option) => [option.id, option.label, option.badges])).toEqual([
      ["outcome:event:docks:c1:o1", "Climb to the lighthouse", []],
      ["outcome:event:docks:c1:o2", "Stay [here]", ["conditional"]],
    ]);
    expect(docks.children[6].selectId).toBe("dialogue-boundary:event:docks:d1:input");
    expect(docks.children[6].children[1].subtitle).toBe("Speech Beat · Dialogue");
    expect(lighthouse.badges).toEqual([]);
  });
});
