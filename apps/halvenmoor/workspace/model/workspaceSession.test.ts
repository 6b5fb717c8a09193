import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../../model/fixtures/snapshotBuilder";
import { buildVaultIndex } from "../../model/vaultIndex";
import { defaultLayout, documentPaths } from "./dockLayout";
import {
  createTab,
  nextActiveAfterClose,
  planBulkClose,
  updateTabText,
  type DocumentTab,
} from "./documentTabs";
import { frecencyScore, recordAccess, type FileAccessStat } from "./frecency";
import { applyPathChanges } from "./pathChange";
import { newGroupFromTab, renameTabGroup, tabGroupColors } from "./tabGroups";
import {
  buildSessionSnapshot,
  readStoredSessions,
  restoreWorkspace,
  storeSession,
} from "./workspaceSession";

const root = "/worlds/Ash";
const files = {
  "a.md": "# A\n",
  "people/b.md": "---\nid: b\n---\n\nBody B\n",
  "gone-later.md": "x\n",
};
const index = buildVaultIndex(
  snapshotFromFiles({ rootPath: root, files, modifiedMs: 100 }),
);
const fileOf = (path: string) =>
  index.files.find((file) => file.relativePath === path)!;
const tab = (path: string, edits?: string): DocumentTab => {
  const opened = createTab(fileOf(path), "processed");
  return edits === undefined
    ? opened
    : { ...opened, rawMarkdown: edits, dirty: true };
};

describe("path changes", () => {
  it.each([
    [
      "people/b.md",
      { fromPath: "people", toPath: "cast", mode: "tree" as const },
      "cast/b.md",
    ],
    [
      "peoples/b.md",
      { fromPath: "people", toPath: "cast", mode: "tree" as const },
      "peoples/b.md",
    ],
    [
      "people",
      { fromPath: "people", toPath: "cast", mode: "single" as const },
      "cast",
    ],
    [
      "people/b.md",
      { fromPath: "people", toPath: "cast", mode: "single" as const },
      "people/b.md",
    ],
  ])("%s through %o gives %s", (path, change, expected) => {
    expect(applyPathChanges(path, change)).toBe(expected);
  });

  it("applies a list in order", () => {
    expect(
      applyPathChanges("a/b.md", [
        { fromPath: "a", toPath: "x", mode: "tree" },
        { fromPath: "x/b.md", toPath: "x/c.md", mode: "single" },
      ]),
    ).toBe("x/c.md");
  });
});

describe("tabs", () => {
  it.each([
    ["notes.json", "processed", "source", "json"],
    ["layout.XML", "semi", "source", "xml"],
    ["a.md", "source", "source", "raw"],
    ["a.md", "semi", "write", "raw"],
  ] as const)(
    "%s opened as %s is in %s mode with view %s",
    (path, requested, mode, view) => {
      const created = createTab(
        {
          relativePath: path,
          absolutePath: `/r/${path}`,
          content: "{}",
          binary: false,
          modifiedMs: 1,
        },
        requested,
      );
      expect([created.mode, created.sourceView, created.dirty]).toEqual([
        mode,
        view,
        false,
      ]);
    },
  );

  it("a write-mode edit replaces only the body, keeping front matter; undoing the edit is clean again", () => {
    const opened = tab("people/b.md");
    const edited = updateTabText(opened, "New body\n");
    expect(edited.rawMarkdown).toBe("---\nid: b\n---\n\nNew body\n");
    expect(edited.dirty).toBe(true);
    expect(updateTabText(edited, "Body B\n").dirty).toBe(false);
  });

  it.each([
    ["the active third of five activates the second", "c", "c", "b"],
    ["the active first activates the new first", "a", "a", "b"],
    ["another tab leaves the active one", "d", "b", "b"],
    ["the last remaining tab leaves none", "only", "only", null],
  ])("closing %s", (_name, closed, active, expected) => {
    const paths = closed === "only" ? ["only"] : ["a", "b", "c", "d", "e"];
    const list = paths.map((path) => ({ ...tab("a.md"), path }));
    expect(nextActiveAfterClose(list, closed, active)).toBe(expected);
  });

  const five = [
    tab("a.md"),
    { ...tab("a.md"), path: "b" },
    { ...tab("a.md"), path: "c", dirty: true },
    { ...tab("a.md"), path: "d" },
    { ...tab("a.md"), path: "e", dirty: true },
  ];
  it.each([
    [
      "close all asks for each dirty tab and closes nothing else",
      { kind: "all" } as const,
      true,
      { dirty: ["c", "e"], close: [] },
    ],
    [
      "close all without confirmation closes everything",
      { kind: "all" } as const,
      false,
      { dirty: [], close: ["a.md", "b", "c", "d", "e"] },
    ],
    [
      "close others keeps the given one",
      { kind: "others", path: "c" } as const,
      true,
      { dirty: ["e"], close: [] },
    ],
    [
      "close to the right of d",
      { kind: "right", path: "d" } as const,
      true,
      { dirty: ["e"], close: [] },
    ],
    [
      "close to the right of an unknown tab",
      { kind: "right", path: "zz" } as const,
      true,
      { dirty: [], close: [] },
    ],
    [
      "close saved never asks",
      { kind: "saved" } as const,
      true,
      { dirty: [], close: ["a.md", "b", "d"] },
    ],
    [
      "close a group",
      { kind: "group", paths: ["a.md", "b"] } as const,
      true,
      { dirty: [], close: ["a.md", "b"] },
    ],
  ])("%s", (_name, request, confirm, expected) => {
    expect(planBulkClose(five, request, confirm)).toEqual(expected);
  });
});

describe("tab groups", () => {
  it("the seventh group takes the first colour again; a blank name keeps the old one", () => {
    let groups = newGroupFromTab([], "p0", 1);
    for (let n = 1; n < 7; n += 1) groups = newGroupFromTab(groups, `p${n}`, 1);
    expect(groups[6].color).toBe(tabGroupColors[0]);
    expect(renameTabGroup(groups, groups[0].id, "   ")[0].name).toBe("Group");
  });
});

describe("restoring the workspace", () => {
  const sessionFor = (tabs: DocumentTab[], active: string) => {
    const layout = defaultLayout(tabs, { activePath: active });
    return storeSession(
      {},
      buildSessionSnapshot(
        root,
        active,
        tabs,
        layout,
        newGroupFromTab([], "gone.md", 5),
        ["people"],
      ),
    );
  };

  it("rebuilds a stored session from disk, dropping tabs whose files were deleted and their groups", () => {
    const sessions = readStoredSessions(
      JSON.parse(
        JSON.stringify(
          sessionFor(
            [
              tab("a.md"),
              { ...tab("a.md"), path: "gone.md" },
              tab("people/b.md"),
            ],
            "people/b.md",
          ),
        ),
      ),
    );
    const restored = restoreWorkspace({
      index,
      currentRoot: null,
      tabs: [],
      activePath: null,
      selectedPath: null,
      layout: null,
      groups: [],
      sessions,
      persistTabs: true,
    });
    expect(restored.tabs.map((t) => [t.path, t.rawMarkdown, t.dirty])).toEqual([
      ["a.md", "# A\n", false],
      ["people/b.md", files["people/b.md"], false],
    ]);
    expect(restored.nextPath).toBe("people/b.md");
    expect(documentPaths(restored.layout)).toEqual(["a.md", "people/b.md"]);
    expect(restored.groups).toEqual([]);
  });

  it("with persistTabs off restores no tabs", () => {
    const restored = restoreWorkspace({
      index,
      currentRoot: null,
      tabs: [],
      activePath: null,
      selectedPath: null,
      layout: null,
      groups: [],
      sessions: sessionFor([tab("a.md")], "a.md"),
      persistTabs: false,
    });
    expect(restored.tabs).toEqual([]);
  });

  it("on a reload a dirty tab keeps its text and its recorded time unless the disk holds what it saved", () => {
    const changedOnDisk = { ...tab("a.md", "# A edited\n"), modifiedMs: 50 };
    const unchanged = { ...tab("people/b.md", "mine\n"), modifiedMs: 50 };
    const restored = restoreWorkspace({
      index,
      currentRoot: root,
      tabs: [
        changedOnDisk,
        { ...changedOnDisk, path: "a.md" },
        unchanged,
        tab("gone-later.md"),
      ].map((t, i) => (i === 0 ? { ...t, savedMarkdown: "older\n" } : t)),
      activePath: "a.md",
      selectedPath: null,
      layout: defaultLayout([]),
      groups: [],
      sessions: {},
      persistTabs: true,
    });
    expect(
      restored.tabs.map((t) => [t.path, t.rawMarkdown, t.modifiedMs, t.dirty]),
    ).toEqual([
      ["a.md", "# A edited\n", 50, true],
      ["people/b.md", "mine\n", 100, true],
      ["gone-later.md", "x\n", 100, false],
    ]);
  });

  it("a renamed folder carries a dirty tab's text to its new path, and the preferred path wins", () => {
    const moved = buildVaultIndex(
      snapshotFromFiles({
        rootPath: root,
        files: { "cast/b.md": files["people/b.md"], "a.md": "# A\n" },
      }),
    );
    const restored = restoreWorkspace({
      index: moved,
      currentRoot: root,
      tabs: [tab("people/b.md", "unsaved\n")],
      activePath: "people/b.md",
      selectedPath: null,
      layout: defaultLayout([{ path: "people/b.md" }]),
      groups: [],
      sessions: {},
      persistTabs: true,
      pathChange: { fromPath: "people", toPath: "cast", mode: "tree" },
    });
    expect(restored.tabs.map((t) => [t.path, t.title, t.rawMarkdown])).toEqual([
      ["cast/b.md", "b", "unsaved\n"],
    ]);
    expect(restored.nextPath).toBe("cast/b.md");
    expect(documentPaths(restored.layout)).toEqual(["cast/b.md"]);
  });
});

describe("frecency", () => {
  const day = 86_400_000;
  const now = 100 * day;
  it("keeps the 100 most used when a 101st path is opened, dropping the least recent among equals", () => {
    const stats: FileAccessStat[] = Array.from({ length: 100 }, (_, i) => ({
      path: `p${i}`,
      count: i === 0 ? 1 : 2,
      lastAccessed: now - 1000 + i,
    }));
    const next = recordAccess(stats, "new", now);
    expect(next).toHaveLength(100);
    expect(next.map((s) => s.path)).toContain("new");
    expect(next.map((s) => s.path)).not.toContain("p0");
  });

  it("forgets an entry last opened 30 days ago at the next access of any file", () => {
    expect(
      recordAccess(
        [{ path: "old", count: 9, lastAccessed: now - 30 * day }],
        "x",
        now,
      ).map((s) => s.path),
    ).toEqual(["x"]);
  });

  it.each([
    ["the most used, opened today", "top", 1],
    ["half as used, 15 days old", "half", 0.7 * 0.5 + 0.3 * 0.5],
    ["unknown", "none", 0],
  ])("%s", (_name, path, score) => {
    const stats = [
      { path: "top", count: 4, lastAccessed: now },
      { path: "half", count: 2, lastAccessed: now - 15 * day },
    ];
    expect(frecencyScore(stats, path, now)).toBeCloseTo(score, 10);
  });
});
