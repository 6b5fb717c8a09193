import { describe, expect, it } from "vitest";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import {
  normalizeWorkspaceSession,
  storyPanelIds,
} from "../settings/storySession";
import { defaultStorySettings } from "../settings/storySettings";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { loadStoryWorkspace } from "./loadWorkspace";
import { initialRootState } from "./storyRootState";
import {
  sessionOf,
  togglePanel,
  workspaceColumns,
  setPanelCollapsed,
} from "./workspaceLayout";

const project = normalizeProject(sampleProjectInput);
const workspace = (createdDefaultStory: boolean): StoryWorkspace =>
  ({
    manifest: { version: "0.2", stories: [] },
    canonIndex: { canonRefs: [] },
    files: [],
    activeProject: project,
    createdDefaultStory,
    storyModifiedMs: 42,
    ...(createdDefaultStory
      ? {}
      : {
          activeStory: {
            id: "s",
            name: "S",
            path: ".orvanel/.brindlewick/stories/s/story.json",
            updatedAt: "",
          },
        }),
  }) as StoryWorkspace;

describe("installing an opened universe", () => {
  it("folds every panel for a first visit to a universe with only the default story", () => {
    const { layout } = loadStoryWorkspace(
      initialRootState,
      workspace(true),
      "/u",
      defaultStorySettings,
      1000,
    );
    expect(storyPanelIds.every((id) => layout.panelCollapsed[id])).toBe(true);
    const opened = loadStoryWorkspace(
      initialRootState,
      workspace(false),
      "/u",
      defaultStorySettings,
      1000,
    );
    expect(opened.layout.panelCollapsed).toMatchObject({
      assets: false,
      outline: false,
      logic: true,
    });
    expect(opened.state.fileState).toMatchObject({
      universePath: "/u",
      storyPath: ".orvanel/.brindlewick/stories/s/story.json",
      modifiedMs: 42,
      dirty: false,
      lastSavedAt: 1000,
    });
  });

  it("raises the revision on every open, so a late save of the previous universe never matches", () => {
    const first = loadStoryWorkspace(
      { ...initialRootState, revision: 7, savedRevision: 5 },
      workspace(false),
      "/u",
      defaultStorySettings,
    );
    expect(first.state).toMatchObject({ revision: 8, savedRevision: 8 });
  });

  it("restores the stored session as it was written, through the cleaning reader", () => {
    const opened = loadStoryWorkspace(
      initialRootState,
      workspace(false),
      "/u",
      defaultStorySettings,
    );
    let layout = togglePanel(opened.layout, "player");
    layout = setPanelCollapsed(layout, "outline", true);
    layout = {
      ...layout,
      storiesWidth: 300,
      canvasLayerMode: "logic",
      storyOutlineTab: "paths",
    };
    const selection = { type: "node" as const, id: project.events[0]!.id };
    const scope = { kind: "event" as const, id: project.events[0]!.id };
    const stored = JSON.parse(
      JSON.stringify(sessionOf(layout, selection, scope)),
    );
    expect(normalizeWorkspaceSession(stored)).toEqual(stored);

    const settings = {
      ...defaultStorySettings,
      workspaceSessions: { "/u": stored },
    };
    const again = loadStoryWorkspace(
      initialRootState,
      workspace(false),
      "/u",
      settings,
    );
    expect(again.layout).toMatchObject({
      storiesWidth: 300,
      canvasLayerMode: "logic",
      storyOutlineTab: "paths",
      filesOpen: false,
    });
    expect(again.layout.panelVisibility.player).toBe(false);
    expect(again.state.selection).toEqual(selection);
    expect(again.state.project?.canvas.activeScope).toEqual(scope);
    expect(workspaceColumns(again.layout)).toEqual({
      panels: ["assets", "logic", "outline", "main", "export", "connect"],
      template: "282px 36px 36px minmax(0, 1fr) 36px 36px",
    });
  });
});
