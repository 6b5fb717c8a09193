import { describe, expect, it } from "vitest";
import { createSequence } from "../model/editStructure";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { createStateStore } from "./stateStore";
import { createStoryCommits } from "./storyCommits";
import { HISTORY_LIMIT } from "./storyHistory";
import {
  initialRootState,
  type SavedStory,
  type StoryRootState,
} from "./storyRootState";

const base = normalizeProject(sampleProjectInput);
const renamed = (name: string): StoryProject => ({ ...base, name });

function deferred() {
  let resolve!: () => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A root with an open universe whose saves wait until the test lets each one end. */
function setUp() {
  const workspace = {
    manifest: { version: "0.2", stories: [] },
    activeProject: base,
    createdDefaultStory: false,
  } as unknown as StoryWorkspace;
  const store = createStateStore<StoryRootState>({
    ...initialRootState,
    project: base,
    workspace,
    fileState: {
      dirty: false,
      universePath: "/u",
      storyPath: "s/story.json",
      modifiedMs: 100,
    },
  });
  const saves: {
    project: StoryProject;
    expected: number | null | undefined;
    gate: ReturnType<typeof deferred>;
  }[] = [];
  let clock = 100;
  const commits = createStoryCommits({
    store,
    saveActiveStory: async (project, ws, fileState): Promise<SavedStory> => {
      const gate = deferred();
      saves.push({ project, expected: fileState.modifiedMs, gate });
      await gate.promise;
      clock += 1;
      return {
        project,
        workspace: { ...ws, activeProject: project },
        fileState: { ...fileState, dirty: false, modifiedMs: clock },
      };
    },
  });
  const settled = () => new Promise((done) => setTimeout(done, 0));
  return { store, commits, saves, settled };
}

describe("commits, undo and redo", () => {
  it("saves a commit and keeps the project unsaved until the save ends", async () => {
    const { store, commits, saves, settled } = setUp();
    const done = commits.commitProjectChange("Renamed", renamed("One"));
    expect(store.get().fileState.dirty).toBe(true);
    expect(store.get().status).toBe("Renamed...");
    await settled();
    saves[0]!.gate.resolve();
    expect(await done).toBe(true);
    expect(store.get()).toMatchObject({
      status: "Renamed saved.",
      fileState: { dirty: false, modifiedMs: 101 },
    });
    expect(store.get().history.undo).toEqual([base]);
    expect(store.get().history.activity).toEqual(["Renamed"]);
  });

  it("applies only the selection and message of a change that leaves the project as it was", async () => {
    const { store, commits, saves } = setUp();
    const ok = await commits.commitProjectChange("Canvas updated", {
      project: base,
      message: "Nothing to do.",
      selection: { type: "node", id: "n" },
    });
    expect(ok).toBe(true);
    expect(saves).toHaveLength(0);
    expect(store.get()).toMatchObject({
      status: "Nothing to do.",
      selection: { type: "node", id: "n" },
      revision: 0,
    });
    expect(store.get().history.undo).toEqual([]);
  });

  it("keeps the ten newest undo entries and an edit after an undo empties the redo stack", async () => {
    const { store, commits, saves, settled } = setUp();
    for (let n = 1; n <= HISTORY_LIMIT + 1; n += 1) {
      const done = commits.commitProjectChange(`Edit ${n}`, renamed(`P${n}`));
      await settled();
      saves.at(-1)!.gate.resolve();
      await done;
    }
    const { history } = store.get();
    expect(history.undo.map((project) => project.name)).toEqual([
      "P1",
      "P2",
      "P3",
      "P4",
      "P5",
      "P6",
      "P7",
      "P8",
      "P9",
      "P10",
    ]);
    expect(history.activity).toHaveLength(HISTORY_LIMIT);

    const undone = commits.undo();
    await settled();
    saves.at(-1)!.gate.resolve();
    expect(await undone).toBe(true);
    expect(store.get().project?.name).toBe("P10");
    expect(store.get().history.redo.map((project) => project.name)).toEqual([
      "P11",
    ]);
    expect(store.get().status).toBe("Undo saved.");

    const redone = commits.redo();
    await settled();
    saves.at(-1)!.gate.resolve();
    await redone;
    expect(store.get().project?.name).toBe("P11");
  });

  it("does nothing on undo without history or without a project", async () => {
    const { store, commits, saves } = setUp();
    expect(await commits.undo()).toBe(false);
    expect(await commits.redo()).toBe(false);
    store.set((state) => ({ ...state, project: undefined }));
    expect(await commits.commitProjectChange("Edit", renamed("X"))).toBe(false);
    expect(saves).toHaveLength(0);
  });

  it("rolls a refused save back whole: project, stacks, revision and the error shown", async () => {
    const { store, commits, saves, settled } = setUp();
    const before = store.get();
    const done = commits.commitProjectChange(
      "Created sequence",
      createSequence(base, "Harbor"),
    );
    await settled();
    saves[0]!.gate.reject(
      new Error("File changed externally. Reload before saving."),
    );
    expect(await done).toBe(false);
    const after = store.get();
    expect(after.project).toBe(before.project);
    expect(after.history).toEqual(before.history);
    expect(after.revision).toBe(before.revision);
    // The disk is not what is shown any more (someone else's file is there): unsaved until a save succeeds.
    expect(after.fileState).toMatchObject({ dirty: true, modifiedMs: 100 });
    expect(after.error).toBe("File changed externally. Reload before saving.");
  });

  it("with two overlapping commits whose first save fails, keeps the newer edit unsaved, then saves it", async () => {
    const { store, commits, saves, settled } = setUp();
    const first = commits.commitProjectChange("First", renamed("First"));
    await settled();
    const second = commits.commitProjectChange("Second", renamed("Second"));
    await settled();
    // Only one save runs at a time.
    expect(saves).toHaveLength(1);
    expect(saves[0]!.project.name).toBe("First");
    saves[0]!.gate.reject(new Error("Disk full."));
    expect(await first).toBe(false);
    expect(store.get()).toMatchObject({
      project: { name: "Second" },
      error: "Disk full.",
      fileState: { dirty: true },
    });
    await settled();
    expect(saves).toHaveLength(2);
    // The second save writes the newest project with the time the disk last showed us.
    expect(saves[1]!.project.name).toBe("Second");
    expect(saves[1]!.expected).toBe(100);
    saves[1]!.gate.resolve();
    expect(await second).toBe(true);
    expect(store.get()).toMatchObject({
      project: { name: "Second" },
      error: undefined,
      fileState: { dirty: false },
    });
    expect(store.get().history.undo.map((project) => project.name)).toEqual([
      base.name,
      "First",
    ]);
  });

  it("when the first of two overlapping saves succeeds and the second fails, goes back to the first edit as saved", async () => {
    const { store, commits, saves, settled } = setUp();
    const first = commits.commitProjectChange("First", renamed("First"));
    await settled();
    const second = commits.commitProjectChange("Second", renamed("Second"));
    saves[0]!.gate.resolve();
    expect(await first).toBe(true);
    // Overtaken by the second edit: still unsaved.
    expect(store.get().fileState).toMatchObject({
      dirty: true,
      modifiedMs: 101,
    });
    await settled();
    saves[1]!.gate.reject(new Error("Refused."));
    expect(await second).toBe(false);
    // The first edit is shown again, with the story file's time our own save left; unsaved, as the refused
    // save may have left part of the second on disk.
    expect(store.get()).toMatchObject({
      project: { name: "First" },
      error: "Refused.",
      fileState: { dirty: true, modifiedMs: 101 },
    });
    expect(store.get().history.undo.map((project) => project.name)).toEqual([
      base.name,
    ]);
  });

  it("refuses to save without an open universe", async () => {
    const { store, commits } = setUp();
    store.set((state) => ({ ...state, fileState: { dirty: false } }));
    expect(await commits.commitProjectChange("Edit", renamed("X"))).toBe(false);
    expect(store.get().error).toBe(
      "Open a universe before saving an Orvanel Brindlewick story.",
    );
    expect(store.get().project).toBe(base);
  });
});
