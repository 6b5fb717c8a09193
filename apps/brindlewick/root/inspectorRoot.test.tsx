// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { act, renderHook } from "@testing-library/react";
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import { updateEvent } from "../model/editOperations";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { INDENT_ERROR } from "../model/vesket/parse";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { applyVesketText, NO_OPEN_PROJECT } from "./applyVesketText";
import { createStateStore } from "./stateStore";
import { createStoryCommits } from "./storyCommits";
import { initialRootState, type StoryRootState } from "./storyRootState";
import { useInspectorDock } from "./useInspectorDock";
import type { InspectorSession } from "./workspaceLayout";
import { eventToVesket } from "../model/vesket/serialize";

const base = normalizeProject(sampleProjectInput);

function eventNode(id: string): StoryCanvasNode {
  return {
    id,
    type: "story",
    position: { x: 0, y: 0 },
    data: {
      kind: "event",
      title: id,
      subtitle: "",
      storyObjectId: id,
      badges: [],
      infoBadges: [],
      details: {},
    },
  };
}

/** A root over an open universe whose saves are recorded and always succeed. */
function setUp() {
  const store = createStateStore<StoryRootState>({
    ...initialRootState,
    project: base,
    workspace: {
      manifest: { version: "0.2", stories: [] },
      activeProject: base,
      createdDefaultStory: false,
    } as unknown as StoryWorkspace,
    fileState: { dirty: false, universePath: "/u", storyPath: "s/story.json" },
    selection: { type: "node", id: "event:docks" },
  });
  const saved: StoryProject[] = [];
  const commits = createStoryCommits({
    store,
    saveActiveStory: async (project, workspace, fileState) => {
      saved.push(project);
      return { project, workspace, fileState: { ...fileState, dirty: false } };
    },
  });
  let session: InspectorSession = {};
  const { result } = renderHook(() =>
    useInspectorDock({
      store,
      commits,
      nodes: [eventNode("event:docks"), eventNode("event:lighthouse")],
      session,
      setSession: (change) => {
        session = change(session);
      },
      settings: {
        inspectorTabCloseSelectsNext: false,
        inspectorDebugEnabled: false,
      },
      showStatus: () => undefined,
      onDisableDebug: () => undefined,
      universePath: "/u",
    }),
  );
  return { store, saved, commits, dock: result, session: () => session };
}

describe("edits of an event's own records", () => {
  it.each([
    {
      name: "the selected event's edit is saved at once without an undo entry",
      eventId: "event:docks",
      undo: 0,
      activity: [],
    },
    {
      name: "another event's edit is an ordinary commit",
      eventId: "event:lighthouse",
      undo: 1,
      activity: ["Canvas updated"],
    },
  ])("$name", async ({ eventId, undo, activity }) => {
    const { store, saved, dock } = setUp();
    await act(() =>
      dock.current.dockProps.commitEventEdit(
        eventId,
        "Canvas updated",
        updateEvent(base, eventId, { description: "Changed" }),
      ),
    );
    const state = store.get();
    expect(
      state.project?.events.find((event) => event.id === eventId)?.description,
    ).toBe("Changed");
    expect(
      saved.at(-1)?.events.find((event) => event.id === eventId)?.description,
    ).toBe("Changed");
    expect(state.history.undo).toHaveLength(undo);
    expect(state.history.activity).toEqual(activity);
    expect(state.fileState.dirty).toBe(false);
  });
});

describe("path text applied from the inspector", () => {
  const docksText = () => eventToVesket(base, "event:docks");

  it("commits a change as an applied path edit", async () => {
    const { store, commits } = setUp();
    const labels: string[] = [];
    const answer = await applyVesketText(
      store.get().project,
      "event:docks",
      docksText().replace("Where now?", "Which way?"),
      (label, change) => {
        labels.push(label);
        return commits.commitProjectChange(label, change);
      },
    );
    expect(answer.errors).toEqual([]);
    expect(labels).toEqual(["Applied Path edit"]);
    expect(store.get().history.undo).toHaveLength(1);
    expect(store.get().project?.events[0].decisions[0].name).toBe("Which way?");
  });

  it.each([
    {
      name: "a structural error is answered and nothing is committed",
      project: base,
      text: () => `${docksText()}\n   stray`,
      message: INDENT_ERROR,
    },
    {
      name: "without a project the answer is one error on line 1",
      project: undefined,
      text: docksText,
      message: NO_OPEN_PROJECT,
    },
  ])("$name", async ({ project, text, message }) => {
    const labels: string[] = [];
    const answer = await applyVesketText(
      project,
      "event:docks",
      text(),
      async (label) => {
        labels.push(label);
        return true;
      },
    );
    expect(answer.errors.map((error) => error.message)).toContain(message);
    expect(labels).toEqual([]);
  });
});

describe("the dock's cards in the stored session", () => {
  it("one card is expanded at a time: a tab opened after an event takes the expansion from it", () => {
    const { dock, session } = setUp();
    act(() => dock.current.openInspector({ type: "node", id: "event:docks" }));
    expect(session().eventInspectorExpandedEventId).toBe("event:docks");
    act(() =>
      dock.current.openInspector({ type: "canon", id: "character:mara" }),
    );
    expect(session().eventInspectorExpandedEventId).toBeUndefined();
    expect(session().inspectorExpandedTabId).toBe("canon:character:mara");
    // And back: the event's card takes it from the tab.
    act(() => dock.current.openInspector({ type: "node", id: "event:docks" }));
    expect(session().inspectorExpandedTabId).toBeUndefined();
    expect(session().eventInspectorExpandedEventId).toBe("event:docks");
  });
});
