import { describe, expect, it } from "vitest";
import { workingCopyPath } from "../../universe/storyLayout";
import type { CanonWorkingCopy, StoryProject } from "../model/project";
import { NOW, sampleProject, setUpRoot } from "./testing/flowHarness";
import {
  createWorkingCopyCallbacks,
  NO_UNIVERSE_FOR_WORKING_COPY,
  WORKING_COPY_EXISTS,
} from "./workingCopies";

const NOTE = "Characters/Mara.md";
const NOTE_TEXT = "---\nid: character:mara\n---\n\nMara flies.\n";

function copies(options: Parameters<typeof setUpRoot>[0] = {}) {
  const root = setUpRoot({
    entities: [{ id: "character:mara", content: NOTE_TEXT, modifiedMs: 40 }],
    disk: { [NOTE]: { content: NOTE_TEXT, modifiedMs: 40 } },
    ...options,
  });
  const callbacks = createWorkingCopyCallbacks({
    store: root.store,
    commits: root.commitsApi,
    storage: root.storage,
    showStatus: root.showStatus,
    confirm: root.confirm,
    clock: root.clock,
  });
  return { ...root, callbacks };
}

const withCopy = (copy: Partial<CanonWorkingCopy>): StoryProject => ({
  ...sampleProject,
  canonWorkingCopies: [
    {
      canonRefId: "character:mara",
      sourcePath: NOTE,
      sourceModifiedMs: 40,
      sourceContent: NOTE_TEXT,
      draftContent: "Mara sails.\n",
      path: workingCopyPath("character:mara"),
      createdAt: "2026-01-01T00:00:00.000Z",
      ...copy,
    },
  ],
});

describe("creating a working copy", () => {
  it("snapshots the note's text and time, writes the copy create-only and links the reference", async () => {
    const root = copies();
    await root.callbacks.onCreateWorkingCopy("character:mara");
    expect(root.writes).toEqual([
      {
        path: workingCopyPath("character:mara"),
        content: NOTE_TEXT,
        expectedModifiedMs: undefined,
        createOnly: true,
      },
    ]);
    const [commit] = root.commits;
    expect(commit.label).toBe("Created Canon working copy");
    expect(commit.project.canonWorkingCopies).toEqual([
      {
        canonRefId: "character:mara",
        sourcePath: NOTE,
        sourceModifiedMs: 40,
        sourceContent: NOTE_TEXT,
        draftContent: NOTE_TEXT,
        path: workingCopyPath("character:mara"),
        createdAt: NOW.toISOString(),
        updatedAt: NOW.toISOString(),
        legacy: false,
      },
    ]);
    expect(
      commit.project.canonRefs.find((ref) => ref.id === "character:mara")
        ?.workingCopyPath,
    ).toBe(workingCopyPath("character:mara"));
    expect(root.statuses).toEqual(["Created a manual snapshot for Mara."]);
  });

  it("takes an older copy file's text as the draft without writing it again", async () => {
    const oldPath = ".orvanel/.brindlewick/old/mara.md";
    const project: StoryProject = {
      ...sampleProject,
      canonRefs: sampleProject.canonRefs.map((ref) =>
        ref.id === "character:mara"
          ? { ...ref, workingCopyPath: oldPath }
          : ref,
      ),
    };
    const root = copies({
      project,
      disk: { [oldPath]: { content: "Old draft.\n", modifiedMs: 3 } },
    });
    await root.callbacks.onCreateWorkingCopy("character:mara");
    expect(root.writes).toEqual([]);
    expect(root.commits[0].project.canonWorkingCopies[0]).toMatchObject({
      draftContent: "Old draft.\n",
      sourceContent: NOTE_TEXT,
      legacy: true,
    });
  });

  it.each<[string, Parameters<typeof setUpRoot>[0], string]>([
    ["no universe is open", { universe: false }, NO_UNIVERSE_FOR_WORKING_COPY],
    ["the reference has one", { project: withCopy({}) }, WORKING_COPY_EXISTS],
  ])("is refused when %s", async (_, options, status) => {
    const root = copies(options);
    await root.callbacks.onCreateWorkingCopy("character:mara");
    expect(root.statuses).toEqual([status]);
    expect(root.writes).toEqual([]);
    expect(root.commits).toEqual([]);
  });

  it("shows a refused write as the error", async () => {
    const root = copies({
      disk: {
        [workingCopyPath("character:mara")]: { content: "x", modifiedMs: 1 },
      },
    });
    // The listing the workspace was built from predates the file.
    root.store.set((state) => ({
      ...state,
      workspace: state.workspace && { ...state.workspace, files: [] },
    }));
    await root.callbacks.onCreateWorkingCopy("character:mara");
    expect(root.store.get().error).toBe(
      "A file already exists at this universe path.",
    );
    expect(root.commits).toEqual([]);
  });
});

describe("saving and proposing a working copy", () => {
  it("saves the draft and records it", async () => {
    const root = copies({ project: withCopy({}) });
    await root.callbacks.onSaveWorkingCopy("character:mara", "Mara lands.\n");
    expect(root.disk.get(workingCopyPath("character:mara"))?.content).toBe(
      "Mara lands.\n",
    );
    expect(root.commits[0].label).toBe("Saved Canon working copy");
    expect(root.commits[0].project.canonWorkingCopies[0]).toMatchObject({
      draftContent: "Mara lands.\n",
      updatedAt: NOW.toISOString(),
    });
    expect(root.statuses).toEqual(["Saved working copy."]);
  });

  it("exports a proposed change set as JSON text at its path", async () => {
    const root = copies({ project: withCopy({}) });
    await root.callbacks.onExportWorkingCopy("character:mara");
    const [write] = root.writes;
    expect(write.path).toMatch(
      /^\.orvanel\/changes\/change-character-mara-.*\.json$/,
    );
    expect(write.content.endsWith("}\n")).toBe(true);
    const changeSet = JSON.parse(write.content);
    expect(changeSet).toMatchObject({
      status: "proposed",
      target: { entityId: "character:mara", path: NOTE },
      proposed: { content: "Mara sails.\n" },
    });
    expect(root.commits[0].label).toBe("Exported Canon change set");
    expect(root.commits[0].project.canonChangeSets).toEqual([changeSet]);
    expect(root.statuses).toEqual([
      "Exported a reviewable Canon change proposal.",
    ]);
  });
});

describe("applying a working copy", () => {
  it("asks first and changes nothing when declined", async () => {
    const root = copies({ project: withCopy({}), answer: false });
    await root.callbacks.onApplyWorkingCopy("character:mara");
    expect(root.asked).toEqual([
      `Apply this working copy to ${NOTE}? A conflict check will run first.`,
    ]);
    expect(root.writes).toEqual([]);
    expect(root.commits).toEqual([]);
  });

  it("writes the draft over the unchanged note and records the applied change set", async () => {
    const root = copies({ project: withCopy({}) });
    await root.callbacks.onApplyWorkingCopy("character:mara");
    expect(root.disk.get(NOTE)?.content).toBe("Mara sails.\n");
    expect(root.writes[0]).toMatchObject({
      path: NOTE,
      expectedModifiedMs: 40,
    });
    const [commit] = root.commits;
    expect(commit.label).toBe("Applied Canon working copy");
    expect(commit.project.canonChangeSets[0]).toMatchObject({
      status: "applied",
      appliedAt: NOW.toISOString(),
      appliedBy: "brindlewick",
      updatedAt: NOW.toISOString(),
    });
    expect(commit.project.canonWorkingCopies[0]).toMatchObject({
      sourceContent: "Mara sails.\n",
      draftContent: "Mara sails.\n",
      sourceModifiedMs: root.disk.get(NOTE)?.modifiedMs,
    });
    expect(root.statuses).toEqual([
      "Applied working copy and recorded the change set.",
    ]);
  });

  it.each<[string, Partial<CanonWorkingCopy>, string]>([
    [
      "the note changed on disk since the copy read it",
      { sourceModifiedMs: 39 },
      "Universe file changed on disk. Reopen before overwriting.",
    ],
    [
      "the copy never recorded the note's time",
      { sourceModifiedMs: 0 },
      "A file already exists at this universe path.",
    ],
  ])(
    "records a conflicted change set and leaves the note when %s",
    async (_, copy, status) => {
      const root = copies({ project: withCopy(copy) });
      await root.callbacks.onApplyWorkingCopy("character:mara");
      expect(root.disk.get(NOTE)).toEqual({
        content: NOTE_TEXT,
        modifiedMs: 40,
      });
      const [commit] = root.commits;
      expect(commit.label).toBe("Recorded Canon conflict");
      expect(commit.project.canonChangeSets.map((set) => set.status)).toEqual([
        "conflicted",
      ]);
      expect(commit.project.canonWorkingCopies).toEqual(
        withCopy(copy).canonWorkingCopies,
      );
      const setFile = root.writes[1];
      expect(JSON.parse(setFile.content).status).toBe("conflicted");
      expect(root.statuses).toEqual([status]);
    },
  );

  it("without a recorded time still creates a note that does not exist", async () => {
    const root = copies({
      project: withCopy({ sourceModifiedMs: 0 }),
      disk: {},
    });
    await root.callbacks.onApplyWorkingCopy("character:mara");
    expect(root.writes[0]).toMatchObject({ path: NOTE, createOnly: true });
    expect(root.disk.get(NOTE)?.content).toBe("Mara sails.\n");
    expect(root.commits[0].label).toBe("Applied Canon working copy");
  });

  it("sets the error when the universe cannot be written", async () => {
    const root = copies({ project: withCopy({}), failWith: "No access." });
    await root.callbacks.onApplyWorkingCopy("character:mara");
    expect(root.store.get().error).toBe("No access.");
    expect(root.commits).toEqual([]);
  });
});
