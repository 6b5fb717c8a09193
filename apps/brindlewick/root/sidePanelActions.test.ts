import { describe, expect, it } from "vitest";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import { createStateStore } from "./stateStore";
import type { StoryChange } from "./storyCommits";
import { initialRootState, type StoryRootState } from "./storyRootState";
import { createSidePanelActions } from "./sidePanelActions";

const base = normalizeProject(sampleProjectInput);
const projectOf = (change: StoryChange): StoryProject =>
  "sequences" in change ? change : change.project;

function setUp(answer = true) {
  const store = createStateStore<StoryRootState>({
    ...initialRootState,
    project: base,
  });
  const commits: {
    label: string;
    project: StoryProject;
    selection?: StorySelection;
  }[] = [];
  const statuses: string[] = [];
  const asked: string[] = [];
  const actions = createSidePanelActions({
    store,
    commits: {
      commitProjectChange: async (label, change, selection) => {
        commits.push({ label, project: projectOf(change), selection });
        store.set((state) => ({ ...state, project: projectOf(change) }));
        return true;
      },
    },
    onSelect: () => undefined,
    showStatus: (text) => statuses.push(text),
    confirm: async (message) => {
      asked.push(message);
      return answer;
    },
  });
  return { store, actions, commits, statuses, asked };
}

describe("side panel actions", () => {
  it("creates a local property selected for the inspector, then deletes it", () => {
    const { actions, commits } = setUp();
    actions.onCreateProperty("Mood", "text", {});
    const created = commits[0];
    expect(created.label).toBe("Created local Explorer property");
    const [property] = created.project.localExplorerProperties.slice(-1);
    expect(property.label).toBe("Mood");
    expect(created.selection).toEqual({
      type: "explorerProperty",
      id: property.id,
      source: "local",
    });
    actions.onDeleteLocalExplorerProperty(property.id);
    expect(commits[1].label).toBe("Deleted local Explorer property");
    expect(commits[1].project.localExplorerProperties).toEqual(
      base.localExplorerProperties,
    );
  });

  it("imports nothing when the Twine import is declined", async () => {
    const { actions, commits, asked } = setUp(false);
    await actions.onImportTwine("<html></html>", "harbor.html");
    expect(asked).toEqual([
      "Import harbor.html as a new sequence? Your existing sequences, branches, canon, assets, and project settings will be kept.",
    ]);
    expect(commits).toEqual([]);
  });

  it("shows a refused Twine file as the error and commits nothing", async () => {
    const { actions, commits, store } = setUp(true);
    await actions.onImportTwine("<html><body>no story</body></html>", "x.html");
    expect(commits).toEqual([]);
    expect(store.get().error).toBeTruthy();
  });

  it("says so for an action that is not available instead of doing nothing", () => {
    const { actions, commits, statuses } = setUp();
    actions.onCreateEntity();
    actions.onExport();
    expect(commits).toEqual([]);
    expect(statuses).toEqual([
      "This action is not available yet.",
      "Export is not available yet.",
    ]);
  });
});
