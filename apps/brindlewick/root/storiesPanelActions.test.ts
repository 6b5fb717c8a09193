import { describe, expect, it } from "vitest";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StorySelection } from "../model/storySelection";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { createStateStore } from "./stateStore";
import type { StoryChange } from "./storyCommits";
import { initialRootState, type StoryRootState } from "./storyRootState";
import { createStoriesPanelActions } from "./storiesPanelActions";

const base = normalizeProject({
  ...sampleProjectInput,
  sequences: [
    ...normalizeProject(sampleProjectInput).sequences,
    { id: "sequence:act-2", name: "Act 2", eventIds: [], branchIds: [] },
  ],
});

/** The actions over a store holding the sample story; commits and selections are recorded. */
function setUp(createdDefaultStory = false) {
  const store = createStateStore<StoryRootState>({
    ...initialRootState,
    project: base,
    workspace: { createdDefaultStory } as unknown as StoryWorkspace,
  });
  const commits: {
    label: string;
    change: StoryChange;
    selection?: StorySelection;
  }[] = [];
  const selections: (StorySelection | undefined)[] = [];
  const actions = createStoriesPanelActions({
    store,
    commits: {
      commitProjectChange: async (label, change, selection) => {
        commits.push({ label, change, selection });
        return true;
      },
    },
    onSelect: (selection) => selections.push(selection),
    onNavigate: () => undefined,
    onOutlineTabChange: () => undefined,
  });
  return { actions, commits, selections };
}

describe("Stories panel actions", () => {
  it.each([
    ["an event", "file:event:event:docks", { type: "node", id: "event:docks" }],
    ["a branch", "file:branch:branch:x", { type: "node", id: "branch:x" }],
    [
      "a data object",
      "file:data-object:object:key",
      { type: "dataObject", id: "object:key" },
    ],
    [
      "anything else, as a file",
      "file:asset:maps/north.png",
      { type: "file", id: "file:asset:maps/north.png" },
    ],
  ])("selects %s from its file tree id", (_case, fileTreeId, selection) => {
    const { actions, commits, selections } = setUp();
    actions.onSelect(fileTreeId);
    expect(selections).toEqual([selection]);
    expect(commits).toEqual([]);
  });

  it("switches the sequence as a canvas commit that selects it", () => {
    const { actions, commits } = setUp();
    actions.onSelect("file:sequence:sequence:act-2");
    expect(commits).toHaveLength(1);
    const [{ label, change, selection }] = commits;
    expect(label).toBe("Canvas updated");
    expect(selection).toEqual({ type: "node", id: "sequence:act-2" });
    const project = "project" in change ? change.project : change;
    expect(project.canvas.activeSequenceId).toBe("sequence:act-2");
    expect(project.canvas.activeScope).toEqual({
      kind: "sequence",
      id: "sequence:act-2",
    });
  });

  it.each([
    ["branches", (a: Actions) => a.onCreateBranch()],
    ["events", (a: Actions) => a.onCreateEventInBranch("branch:x")],
  ])("refuses new %s while the default story is shown", (things, act) => {
    const { actions, commits } = setUp(true);
    act(actions);
    expect(commits).toHaveLength(1);
    const { change } = commits[0];
    expect("project" in change && change.project).toBe(base);
    expect("message" in change && change.message).toBe(
      `Create an Orvanel Brindlewick story before adding ${things}.`,
    );
  });

  it("creates a branch once a story of the writer's own is open", () => {
    const { actions, commits } = setUp(false);
    actions.onCreateBranch();
    const { label, change } = commits[0];
    expect(label).toBe("Created branch");
    const project = "project" in change ? change.project : change;
    expect(project.branches.length).toBe(base.branches.length + 1);
  });
});

type Actions = ReturnType<typeof setUp>["actions"];
