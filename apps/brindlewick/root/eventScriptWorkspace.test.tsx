// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { useSyncExternalStore } from "react";
import { buildCanvasGraph } from "../model/canvas/buildCanvasGraph";
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import { showScope } from "../model/canvas/scopeNavigation";
import { createNestedEvent } from "../model/editStructure";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { scriptTargetOfNode } from "./eventScriptTarget";
import { useEventScriptWorkspace } from "./hooks/useEventScriptWorkspace";
import { createStateStore } from "./stateStore";
import { createStoryCommits } from "./storyCommits";
import { initialRootState, type StoryRootState } from "./storyRootState";

afterEach(cleanup);

const base = normalizeProject(sampleProjectInput);
const docksNodes = buildCanvasGraph(
  showScope(base, { kind: "event", id: "event:docks" }),
  {} as never,
).nodes;
const nodeOf = (id: string) => docksNodes.find((node) => node.id === id)!;

describe("the script a canvas node opens", () => {
  const withOwnKey: StoryCanvasNode = {
    ...nodeOf("beat:event:docks:b1"),
    data: {
      ...nodeOf("beat:event:docks:b1").data,
      details: {
        ...nodeOf("beat:event:docks:b1").data.details,
        block: { id: "block:1", kind: "speech", textKey: "harbor.mara.1" },
      },
    },
  };
  it.each<[string, StoryCanvasNode, unknown]>([
    [
      "a speech beat, at its block's text",
      nodeOf("beat:event:docks:b1"),
      { eventId: "event:docks", textKey: "script.script:harbor.block:1" },
    ],
    [
      "a direction beat, at its block's text",
      nodeOf("beat:event:docks:b2"),
      { eventId: "event:docks", textKey: "script.script:harbor.block:2" },
    ],
    [
      "a beat whose block names its own text key",
      withOwnKey,
      { eventId: "event:docks", textKey: "harbor.mara.1" },
    ],
    [
      "a decision, at the event only",
      nodeOf("decision:event:docks:c1"),
      { eventId: "event:docks" },
    ],
  ])("%s", (_, node, target) => {
    expect(scriptTargetOfNode(node)).toEqual(target);
  });
});

/** The root around the workspace: a store over an open universe, a commit path whose saves succeed. */
function renderRoot(project: StoryProject = base) {
  const store = createStateStore<StoryRootState>({
    ...initialRootState,
    project,
    workspace: {
      manifest: { version: "0.2", stories: [] },
      activeProject: project,
      createdDefaultStory: false,
    } as unknown as StoryWorkspace,
    fileState: { dirty: false, universePath: "/u", storyPath: "s/story.json" },
  });
  const saved: StoryProject[] = [];
  const commits = createStoryCommits({
    store,
    saveActiveStory: async (next, workspace, fileState) => {
      saved.push(next);
      return {
        project: next,
        workspace,
        fileState: { ...fileState, dirty: false },
      };
    },
  });
  const hook: { current?: ReturnType<typeof useEventScriptWorkspace> } = {};
  function Root() {
    const state = useSyncExternalStore(store.subscribe, store.get);
    hook.current = useEventScriptWorkspace({
      store,
      commits,
      state,
      onSelect: (selection) => store.set((root) => ({ ...root, selection })),
    });
    return <main>{hook.current.view ?? <p>canvas</p>}</main>;
  }
  render(<Root />);
  const open = (node: StoryCanvasNode) =>
    act(() => hook.current!.openFromNode(node));
  return { store, saved, hook, open };
}

const workspace = () =>
  screen.queryByRole("region", { name: /^Event workspace for / });

describe("the event script workspace in the main area", () => {
  it("edits a line of the event's script and saves it as a path edit", async () => {
    const root = renderRoot();
    await root.open(nodeOf("beat:event:docks:b2"));
    expect(workspace()?.getAttribute("aria-label")).toBe(
      "Event workspace for Docks",
    );
    expect(screen.queryByText("canvas")).toBeNull();
    const field = within(workspace()!).getByLabelText("Decisión");
    fireEvent.change(field, { target: { value: "Which way?" } });
    await act(async () => {
      fireEvent.blur(field);
    });
    const docks = (project?: StoryProject) =>
      project?.events.find((event) => event.id === "event:docks");
    expect(docks(root.store.get().project)?.decisions[0].name).toBe(
      "Which way?",
    );
    expect(docks(root.saved.at(-1))?.decisions[0].name).toBe("Which way?");
    // An ordinary commit: the edit can be undone.
    expect(root.store.get().history.undo).toEqual([base]);
    // The workspace stays open on the edited event.
    expect(workspace()).not.toBeNull();
  });

  it("shows the event's path as breadcrumbs, each closing the workspace on its scope", async () => {
    const nested = createNestedEvent(base, "event:docks");
    const inner = nested.project.events.find(
      (event) => event.parentEventId === "event:docks",
    )!;
    const root = renderRoot(nested.project);
    await root.open({
      ...nodeOf("beat:event:docks:b1"),
      data: {
        ...nodeOf("beat:event:docks:b1").data,
        details: { eventId: inner.id },
      },
    });
    const crumbs = within(workspace()!)
      .getAllByRole("listitem")
      .map((item) => item.textContent);
    expect(crumbs).toEqual(["Act 1", "Docks", inner.name, "Visual Builder"]);

    fireEvent.click(
      within(workspace()!).getByRole("button", { name: "Docks" }),
    );
    expect(workspace()).toBeNull();
    expect(root.store.get().project?.canvas.activeScope).toEqual({
      kind: "event",
      id: "event:docks",
    });
    expect(root.store.get().selection).toEqual({
      type: "node",
      id: "event:docks",
    });
    // Showing a scope is no edit: nothing is saved or undoable.
    expect(root.saved).toEqual([]);
    expect(root.store.get().history.undo).toEqual([]);
  });

  it.each<[string, (store: ReturnType<typeof renderRoot>["store"]) => void]>([
    [
      "its event is deleted",
      (store) =>
        store.set((root) => ({
          ...root,
          project: {
            ...root.project!,
            events: root.project!.events.filter(
              (event) => event.id !== "event:docks",
            ),
          },
        })),
    ],
    [
      "another sequence is shown",
      (store) =>
        store.set((root) => ({
          ...root,
          project: {
            ...root.project!,
            sequences: [
              ...root.project!.sequences,
              { ...root.project!.sequences[0], id: "sequence:act-2" },
            ],
            canvas: {
              ...root.project!.canvas,
              activeSequenceId: "sequence:act-2",
              activeScope: { kind: "sequence", id: "sequence:act-2" },
            },
          },
        })),
    ],
    [
      "another universe opens",
      (store) =>
        store.set((root) => ({
          ...root,
          fileState: { ...root.fileState, universePath: "/other" },
        })),
    ],
  ])("gives the main area back to the canvas when %s", async (_, change) => {
    const root = renderRoot();
    await root.open(nodeOf("beat:event:docks:b1"));
    expect(workspace()).not.toBeNull();
    act(() => change(root.store));
    expect(workspace()).toBeNull();
    expect(screen.getByText("canvas")).not.toBeNull();
    expect(root.hook.current?.target).toBeUndefined();
  });
});
