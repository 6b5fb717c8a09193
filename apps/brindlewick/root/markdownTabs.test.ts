import { describe, expect, it } from "vitest";
import { workingCopyPath } from "../../universe/storyLayout";
import type { CanonRef } from "../model/project";
import {
  changeMarkdownTabFormat,
  closeMarkdownTab,
  createMarkdownTabCallbacks,
  editMarkdownTab,
  NO_UNIVERSE_FOR_MARKDOWN,
  openMarkdownTab,
  type MarkdownTabs,
} from "./markdownTabs";
import { createStateStore } from "./stateStore";
import { NOW, sampleProject, setUpRoot } from "./testing/flowHarness";

const mara = sampleProject.canonRefs.find(
  (ref) => ref.id === "character:mara",
)!;
const refs: CanonRef[] = ["a", "b", "c", "d", "e", "f"].map((id) => ({
  id: `item:${id}`,
  kind: "item",
}));
const empty: MarkdownTabs = { tabs: [] };

describe("Markdown tabs", () => {
  it("opens a tab once per reference, keeping the five newest", () => {
    let state = refs.reduce((state, ref) => openMarkdownTab(state, ref), empty);
    expect(state.tabs.map((tab) => tab.id)).toEqual([
      "canon:item:b",
      "canon:item:c",
      "canon:item:d",
      "canon:item:e",
      "canon:item:f",
    ]);
    state = openMarkdownTab(state, refs[2]);
    expect(state.tabs).toHaveLength(5);
    expect(state.activeId).toBe("canon:item:c");
    expect(openMarkdownTab(empty, mara).tabs[0]).toMatchObject({
      title: "Mara",
      format: "markdown",
      content: expect.stringContaining("# Mara"),
      dirty: false,
    });
  });

  it.each<[string, boolean, (content: string) => void]>([
    [
      "replaces a clean tab's text with the template",
      false,
      (content) => {
        expect(content.startsWith("# Mara\n\n## Ink Beat")).toBe(true);
      },
    ],
    [
      "keeps a dirty tab's text above a separator",
      true,
      (content) => {
        expect(
          content.startsWith("My notes\n\n---\n\n# Mara\n\n## Ink Beat"),
        ).toBe(true);
      },
    ],
  ])("changing to ink %s", (_, dirty, check) => {
    let state = openMarkdownTab(empty, mara);
    if (dirty)
      state = editMarkdownTab(state, "canon:character:mara", "My notes \n\n");
    const changed = changeMarkdownTabFormat(
      state,
      "canon:character:mara",
      "ink",
      mara,
    );
    expect(changed.tabs[0].format).toBe("ink");
    expect(changed.tabs[0].dirty).toBe(true);
    check(changed.tabs[0].content);
  });

  it("changes only the format without the reference", () => {
    const state = openMarkdownTab(empty, mara);
    const changed = changeMarkdownTabFormat(
      state,
      "canon:character:mara",
      "gameData",
      undefined,
    );
    expect(changed.tabs[0]).toEqual({ ...state.tabs[0], format: "gameData" });
  });

  it("activates the last remaining tab when the active one closes", () => {
    const state = refs
      .slice(0, 3)
      .reduce((state, ref) => openMarkdownTab(state, ref), empty);
    const activeFirst = { ...state, activeId: "canon:item:a" };
    expect(closeMarkdownTab(activeFirst, "canon:item:a").activeId).toBe(
      "canon:item:c",
    );
    expect(closeMarkdownTab(activeFirst, "canon:item:b").activeId).toBe(
      "canon:item:a",
    );
    expect(
      closeMarkdownTab(
        { tabs: [state.tabs[0]], activeId: "canon:item:a" },
        "canon:item:a",
      ),
    ).toEqual({ tabs: [] });
  });
});

describe("saving a Markdown tab", () => {
  function saving(options: Parameters<typeof setUpRoot>[0] = {}) {
    const root = setUpRoot(options);
    const tabs = createStateStore<MarkdownTabs>(
      editMarkdownTab(
        openMarkdownTab(empty, mara),
        "canon:character:mara",
        "Draft\n",
      ),
    );
    const callbacks = createMarkdownTabCallbacks({
      tabs,
      store: root.store,
      commits: root.commitsApi,
      storage: root.storage,
      showStatus: root.showStatus,
      clock: root.clock,
    });
    return { ...root, tabs, callbacks };
  }
  const path = workingCopyPath("character:mara");

  it("creates the file on the first save, links the reference and marks the tab saved", async () => {
    const root = saving();
    await root.callbacks.onSave("canon:character:mara");
    expect(root.writes).toEqual([
      {
        path,
        content: "Draft\n",
        expectedModifiedMs: undefined,
        createOnly: true,
      },
    ]);
    expect(root.tabs.get().tabs[0]).toMatchObject({
      workingCopyPath: path,
      dirty: false,
      saving: false,
      lastSavedAt: NOW.getTime(),
      modifiedMs: root.disk.get(path)?.modifiedMs,
    });
    expect(root.commits[0].label).toBe("Linked Markdown working copy");
    expect(
      root.commits[0].project.canonRefs.find((ref) => ref.id === mara.id)
        ?.workingCopyPath,
    ).toBe(path);
    expect(root.statuses).toEqual([`Saved working copy: ${path}.`]);

    root.callbacks.onEdit("canon:character:mara", "Second\n");
    await root.callbacks.onSave("canon:character:mara");
    expect(root.writes[1]).toMatchObject({
      expectedModifiedMs: root.tabs.get().tabs[0].modifiedMs! - 1,
      createOnly: false,
    });
    expect(root.disk.get(path)?.content).toBe("Second\n");
  });

  it("saves a tab whose note left the story without touching the story", async () => {
    const root = saving({
      project: {
        ...sampleProject,
        canonRefs: sampleProject.canonRefs.filter((ref) => ref.id !== mara.id),
      },
    });
    await root.callbacks.onSave("canon:character:mara");
    expect(root.disk.get(path)?.content).toBe("Draft\n");
    expect(root.tabs.get().tabs[0]).toMatchObject({ dirty: false });
    expect(root.commits).toEqual([]);
    expect(root.statuses.at(-1)).toBe(`Saved working copy: ${path}.`);
  });

  it.each<[string, Parameters<typeof setUpRoot>[0], string]>([
    ["no universe is open", { universe: false }, NO_UNIVERSE_FOR_MARKDOWN],
    [
      "a file it never read is in the way",
      {
        disk: {
          [workingCopyPath("character:mara")]: {
            content: "theirs",
            modifiedMs: 3,
          },
        },
      },
      "A file already exists at this universe path.",
    ],
  ])(
    "shows a status and keeps the tab unsaved when %s",
    async (_, options, status) => {
      const root = saving(options);
      await root.callbacks.onSave("canon:character:mara");
      expect(root.statuses).toEqual([status]);
      expect(root.tabs.get().tabs[0]).toMatchObject({
        dirty: true,
        saving: false,
      });
      expect(root.commits).toEqual([]);
      expect(root.store.get().error).toBeUndefined();
    },
  );
});
