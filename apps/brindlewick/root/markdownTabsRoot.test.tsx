// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import { useState } from "react";
import { workingCopyPath } from "../../universe/storyLayout";
import { normalizeWorkspaceSession } from "../settings/storySession";
import { defaultStorySettings } from "../settings/storySettings";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { useMarkdownTabs } from "./hooks/useMarkdownTabs";
import { loadStoryWorkspace } from "./loadWorkspace";
import { MarkdownTabsPanel } from "./MarkdownTabsPanel";
import { initialRootState } from "./storyRootState";
import { sampleProject, setUpRoot, UNIVERSE } from "./testing/flowHarness";
import {
  initialLayout,
  sessionOf,
  type WorkspaceLayout,
} from "./workspaceLayout";

afterEach(cleanup);

describe("Markdown tabs restored with the universe's session", () => {
  const stored = (index: string, extra: object = {}) => ({
    id: `canon:item:${index}`,
    canonRefId: `item:${index}`,
    title: `Item ${index}`,
    content: `# Item ${index}\n`,
    format: "markdown",
    ...extra,
  });
  const tabs = [
    stored("a", { modifiedMs: 40, lastSavedAt: 30 }),
    stored("b", {
      dirty: true,
      saving: true,
      lastSavedAt: "yesterday",
      modifiedMs: "soon",
    }),
    stored("c", { format: "pdf" }),
    { id: "canon:item:d", title: "No reference" },
  ];
  const open = (session: object) =>
    loadStoryWorkspace(
      initialRootState,
      {
        manifest: { version: "0.2", stories: [] },
        canonIndex: { canonRefs: [] },
        files: [],
        activeProject: sampleProject,
        createdDefaultStory: false,
      } as unknown as StoryWorkspace,
      UNIVERSE,
      {
        ...defaultStorySettings,
        workspaceSessions: { [UNIVERSE]: session },
      },
    ).layout;

  it.each<[string, unknown, string | undefined]>([
    ["an active tab among them stays active", "canon:item:a", "canon:item:a"],
    [
      "an active tab that is gone gives the newest",
      "canon:item:c",
      "canon:item:b",
    ],
    ["an active id of the wrong type gives the newest", 7, "canon:item:b"],
  ])("%s", (_, activeMarkdownTabId, active) => {
    const layout = open({ markdownTabs: tabs, activeMarkdownTabId });
    expect(layout.activeMarkdownTabId).toBe(active);
  });

  it("keeps the well-formed tabs with their text, never mid-save, and stores them back as read", () => {
    const layout = open({ markdownTabs: tabs, activeMarkdownTabId: "x" });
    expect(layout.markdownTabs).toEqual([
      {
        ...stored("a"),
        modifiedMs: 40,
        lastSavedAt: 30,
        dirty: false,
        saving: false,
      },
      // Unsaved text comes back unsaved; fields of the wrong type are dropped.
      { ...stored("b"), dirty: true, saving: false },
    ]);
    const again = open(
      JSON.parse(JSON.stringify(sessionOf(layout, undefined, undefined))),
    );
    expect(again.markdownTabs).toEqual(layout.markdownTabs);
    expect(again.activeMarkdownTabId).toBe(layout.activeMarkdownTabId);
  });

  it("opens no tab when the stored list is not a list", () => {
    const layout = open({
      markdownTabs: { 0: stored("a") },
      activeMarkdownTabId: "canon:item:a",
    });
    expect(layout.markdownTabs).toEqual([]);
    expect(layout.activeMarkdownTabId).toBeUndefined();
  });
});

/** The tabs as the root holds them: in the layout, beside a universe on a map. */
function renderTabs(options: { answer?: boolean } = {}) {
  const root = setUpRoot();
  const asked: string[] = [];
  const shown: { layout?: WorkspaceLayout } = {};
  const hook: { current?: ReturnType<typeof useMarkdownTabs> } = {};
  function Root() {
    const [layout, setLayout] = useState(() =>
      initialLayout(defaultStorySettings),
    );
    shown.layout = layout;
    hook.current = useMarkdownTabs({
      layout,
      setLayout,
      store: root.store,
      commits: root.commitsApi,
      storage: root.storage,
      showStatus: root.showStatus,
      clock: root.clock,
      confirmDiscard: async (title) => {
        asked.push(title);
        return options.answer ?? true;
      },
    });
    return (
      <MarkdownTabsPanel
        tabs={layout.markdownTabs}
        {...(layout.activeMarkdownTabId !== undefined
          ? { activeId: layout.activeMarkdownTabId }
          : {})}
        width={360}
        onActivate={hook.current.onActivate}
        onEdit={hook.current.onEdit}
        onChangeFormat={hook.current.onChangeFormat}
        onClose={(id) => void hook.current?.onClose(id)}
        onSave={(id) => void hook.current?.onSave(id)}
      />
    );
  }
  render(<Root />);
  const openTab = (id: string) => act(() => hook.current!.onOpenById(id));
  const text = () => screen.getByRole("textbox") as HTMLTextAreaElement;
  const tabNames = () =>
    screen
      .queryAllByRole("listitem")
      .map((tab) => tab.querySelector(".markdown-tab-button")?.textContent);
  const click = (name: string) =>
    act(async () => {
      fireEvent.click(screen.getByRole("button", { name }));
    });
  return { ...root, asked, shown, openTab, text, tabNames, click };
}

describe("Markdown tabs in the root", () => {
  const maraPath = workingCopyPath("character:mara");

  it("opens, switches, edits and saves a note's tab, and the session keeps it", async () => {
    const root = renderTabs();
    await root.openTab("character:mara");
    await root.openTab("item:lantern");
    expect(root.tabNames()).toEqual(["Mara", "Lantern"]);
    expect(root.text().value).toMatch(/^# Lantern\n/);

    fireEvent.click(screen.getByRole("button", { name: "Mara" }));
    expect(
      screen.getByRole("button", { name: "Mara" }).getAttribute("aria-current"),
    ).toBe("true");
    expect(root.text().value).toMatch(/^# Mara\n/);
    fireEvent.change(root.text(), { target: { value: "# Mara\n\nTired.\n" } });
    expect(root.tabNames()).toEqual(["Mara● (unsaved)", "Lantern"]);

    await root.click("Save");
    expect(root.disk.get(maraPath)?.content).toBe("# Mara\n\nTired.\n");
    expect(root.statuses.at(-1)).toBe(`Saved working copy: ${maraPath}.`);
    expect(root.tabNames()).toEqual(["Mara", "Lantern"]);
    const session = normalizeWorkspaceSession(
      JSON.parse(
        JSON.stringify(sessionOf(root.shown.layout!, undefined, undefined)),
      ),
    );
    expect(session.activeMarkdownTabId).toBe("canon:character:mara");
    expect(session.markdownTabs?.map((tab) => tab.content)).toEqual([
      "# Mara\n\nTired.\n",
      expect.stringMatching(/^# Lantern\n/),
    ]);
  });

  it.each<[string, boolean, readonly string[]]>([
    [
      "declined keeps the tab and its text",
      false,
      ["Mara● (unsaved)", "Lantern"],
    ],
    ["accepted drops it", true, ["Lantern"]],
  ])(
    "closing a tab with unsaved text asks first: %s",
    async (_, answer, left) => {
      const root = renderTabs({ answer });
      await root.openTab("character:mara");
      fireEvent.change(root.text(), { target: { value: "Draft" } });
      await root.openTab("item:lantern");
      await root.click("Close Mara");
      expect(root.asked).toEqual(["Mara"]);
      expect(root.tabNames()).toEqual(left);
      // A tab without unsaved text closes without a question.
      await root.click("Close Lantern");
      expect(root.asked).toEqual(["Mara"]);
    },
  );

  it("reopens a saved note's tab on its file, and saving it again checks the file's time", async () => {
    const root = renderTabs();
    await root.openTab("character:mara");
    fireEvent.change(root.text(), { target: { value: "First\n" } });
    await root.click("Save");
    const firstTime = root.disk.get(maraPath)!.modifiedMs;
    await root.click("Close Mara");

    await root.openTab("character:mara");
    expect(root.text().value).toBe("First\n");
    expect(screen.getByText(maraPath)).not.toBeNull();
    fireEvent.change(root.text(), { target: { value: "Second\n" } });
    await root.click("Save");
    expect(root.writes.at(-1)).toEqual({
      path: maraPath,
      content: "Second\n",
      expectedModifiedMs: firstTime,
      createOnly: false,
    });
    expect(root.disk.get(maraPath)?.content).toBe("Second\n");
    // The reference was linked by the first save; the second changes nothing in the story.
    expect(root.commits.map((commit) => commit.label)).toEqual([
      "Linked Markdown working copy",
    ]);
  });
});
