import { describe, expect, it } from "vitest";
import {
  DOCUMENTS_GROUP,
  TOOLS_GROUP,
  defaultLayout,
  documentPaths,
  listGroups,
  moveDockTab,
  normalizeLayout,
  openDocumentTab,
  orderTabsByLayout,
  presetLayout,
  readStoredLayout,
  removeDockTab,
  renameDocumentTabs,
  resizeSplit,
  syncLayoutWithTabs,
  toggleDockPanel,
  type DockLayout,
  type DockNode,
} from "./dockLayout";

const docs = [{ path: "a.md" }, { path: "people/b.md" }];
const base = defaultLayout(docs, { activePath: "people/b.md" });

// A compact picture of the tree: groups as "id[tab,tab*]" (* = active), splits as "(dir ratio first | second)".
function shape(node: DockNode): string {
  if (node.type === "group")
    return `${node.id}[${node.tabs.map((tab) => tab.id + (tab.id === node.activeTabId ? "*" : "")).join(",")}]`;
  return `(${node.direction[0]} ${node.ratio} ${shape(node.first)} | ${shape(node.second)})`;
}

describe("default and preset layouts", () => {
  it.each([
    [
      "default",
      "(h 0.22 dock-explorer[panel:explorer*] | (h 0.72 dock-documents[document:a.md,document:people/b.md*] | dock-tools[panel:inspector*]))",
    ],
    [
      "writing",
      "(h 0.24 dock-explorer[panel:explorer*] | dock-documents[document:a.md,document:people/b.md*])",
    ],
    [
      "graph",
      "(h 0.2 dock-explorer[panel:explorer*] | dock-documents[document:a.md,document:people/b.md,panel:graph*])",
    ],
    ["focus", "dock-documents[document:a.md,document:people/b.md*]"],
  ] as const)("%s", (preset, expected) => {
    const layout = presetLayout(preset, docs, "people/b.md");
    expect(shape(layout.root)).toBe(expected);
    expect(layout.activeGroupId).toBe(DOCUMENTS_GROUP);
  });
});

describe("moving tabs", () => {
  const cases: [
    string,
    DockLayout,
    Parameters<typeof moveDockTab>[1],
    string,
  ][] = [
    [
      "the inspector onto the left edge of the documents splits it, new group first at 0.5",
      base,
      {
        tabId: "panel:inspector",
        sourceGroupId: TOOLS_GROUP,
        targetGroupId: DOCUMENTS_GROUP,
        position: "left",
      },
      "(h 0.22 dock-explorer[panel:explorer*] | (h 0.5 dock-documents-panel-inspector-group[panel:inspector*] | dock-documents[document:a.md,document:people/b.md*]))",
    ],
    [
      "the explorer onto the bottom of the tools stacks it second",
      base,
      {
        tabId: "panel:explorer",
        sourceGroupId: "dock-explorer",
        targetGroupId: TOOLS_GROUP,
        position: "bottom",
      },
      "(h 0.72 dock-documents[document:a.md,document:people/b.md*] | (v 0.5 dock-tools[panel:inspector*] | dock-tools-panel-explorer-group[panel:explorer*]))",
    ],
    [
      "a document dropped onto the explorer is not moved",
      base,
      {
        tabId: "document:a.md",
        sourceGroupId: DOCUMENTS_GROUP,
        targetGroupId: "dock-explorer",
        position: "center",
      },
      shape(base.root),
    ],
    [
      "a document onto an edge of the documents is not moved",
      base,
      {
        tabId: "document:a.md",
        sourceGroupId: DOCUMENTS_GROUP,
        targetGroupId: DOCUMENTS_GROUP,
        position: "right",
      },
      shape(base.root),
    ],
    [
      "a move to the centre of its own group reorders before the target tab",
      base,
      {
        tabId: "document:people/b.md",
        sourceGroupId: DOCUMENTS_GROUP,
        targetGroupId: DOCUMENTS_GROUP,
        position: "center",
        targetTabId: "document:a.md",
      },
      "(h 0.22 dock-explorer[panel:explorer*] | (h 0.72 dock-documents[document:people/b.md*,document:a.md] | dock-tools[panel:inspector*]))",
    ],
    [
      "the last tools panel dragged into the explorer group removes the tools group and its split",
      base,
      {
        tabId: "panel:inspector",
        sourceGroupId: TOOLS_GROUP,
        targetGroupId: "dock-explorer",
        position: "center",
      },
      "(h 0.22 dock-explorer[panel:explorer,panel:inspector*] | dock-documents[document:a.md,document:people/b.md*])",
    ],
  ];
  it.each(cases)("%s", (_name, layout, move, expected) => {
    const moved = moveDockTab(layout, move);
    expect(shape(moved.root)).toBe(expected);
    const ids = listGroups(moved.root).flatMap((group) =>
      group.tabs.map((tab) => tab.id),
    );
    expect(new Set(ids).size).toBe(ids.length);
  });
});

describe("closing and normalising", () => {
  it("closing every document keeps the empty documents group", () => {
    const closed = removeDockTab(
      removeDockTab(base, "document:a.md"),
      "document:people/b.md",
    );
    expect(shape(closed.root)).toBe(
      "(h 0.22 dock-explorer[panel:explorer*] | (h 0.72 dock-documents[] | dock-tools[panel:inspector*]))",
    );
  });

  it("a layout whose only group is a panel group gets an empty documents group on its left", () => {
    const lone: DockLayout = {
      version: 1,
      root: {
        type: "group",
        id: "side",
        tabs: [{ id: "panel:links", kind: "links", title: "Links" }],
        activeTabId: null,
      },
      activeGroupId: "side",
    };
    expect(shape(normalizeLayout(lone).root)).toBe(
      "(h 0.72 dock-documents[] | side[panel:links*])",
    );
  });

  it("toggling a panel removes it and opens it again in a panel group", () => {
    const hidden = toggleDockPanel(base, "inspector");
    expect(shape(hidden.root)).not.toContain("inspector");
    expect(shape(toggleDockPanel(hidden, "inspector").root)).toContain(
      "dock-explorer[panel:explorer,panel:inspector*]",
    );
  });
});

describe("resizing", () => {
  it.each([
    [0.9, 0.82],
    [0.123456, 0.18],
    [Number.NaN, 0.5],
    [0.333333, 0.3333],
  ])("%s is stored as %s", (ratio, stored) => {
    const resized = resizeSplit(base, "dock-root", ratio);
    expect(resized.root.type === "split" && resized.root.ratio).toBe(stored);
  });

  it("an unknown split or an unchanged ratio returns the same value", () => {
    expect(resizeSplit(base, "nowhere", 0.4)).toBe(base);
    expect(resizeSplit(base, "dock-root", 0.22)).toBe(base);
  });
});

describe("following the open tabs", () => {
  it("drops closed documents, appends new ones to the documents and activates the active path", () => {
    const synced = syncLayoutWithTabs(
      base,
      [{ path: "people/b.md", title: "Bee" }, { path: "c.md" }],
      "c.md",
    );
    expect(shape(synced.root)).toContain(
      "dock-documents[document:people/b.md,document:c.md*]",
    );
    expect(documentPaths(synced)).toEqual(["people/b.md", "c.md"]);
  });

  it.each([
    ["the default layout", defaultLayout([])],
    ["the writing layout", presetLayout("writing", [], null)],
    [
      "the explorer group active",
      { ...defaultLayout([]), activeGroupId: "dock-explorer" },
    ],
  ])(
    "puts a new document into the empty documents group with %s",
    (_, empty) => {
      const synced = syncLayoutWithTabs(empty, [{ path: "new.md" }], "new.md");
      expect(shape(synced.root)).toContain("dock-documents[document:new.md*]");
      expect(shape(synced.root)).toContain("dock-explorer[panel:explorer*]");
      expect(synced.activeGroupId).toBe(DOCUMENTS_GROUP);
    },
  );

  it("opens a document in the active documents group even when a panel group is active", () => {
    const opened = openDocumentTab(
      { ...base, activeGroupId: TOOLS_GROUP },
      "d.md",
    );
    expect(shape(opened.root)).toContain(
      "dock-documents[document:a.md,document:people/b.md,document:d.md*]",
    );
  });

  it("renames documents through a folder move and keeps the active one active", () => {
    const renamed = renameDocumentTabs(base, {
      fromPath: "people",
      toPath: "cast",
      mode: "tree",
    });
    expect(shape(renamed.root)).toContain("document:cast/b.md*");
    expect(
      renameDocumentTabs(base, {
        fromPath: "nowhere",
        toPath: "x",
        mode: "tree",
      }),
    ).toBe(base);
  });

  it("orders the tab list like the dock, unknown tabs last", () => {
    const moved = moveDockTab(base, {
      tabId: "document:people/b.md",
      sourceGroupId: DOCUMENTS_GROUP,
      targetGroupId: DOCUMENTS_GROUP,
      position: "center",
      targetTabId: "document:a.md",
    });
    expect(
      orderTabsByLayout(
        [{ path: "a.md" }, { path: "z.md" }, { path: "people/b.md" }],
        moved,
      ).map((tab) => tab.path),
    ).toEqual(["people/b.md", "a.md", "z.md"]);
  });
});

describe("a stored layout read back", () => {
  it.each([
    ["not an object", "x", null],
    ["no root", { version: 1 }, null],
    [
      "repeated tabs, unknown kinds, the retired outline and an out-of-range ratio",
      {
        root: {
          type: "split",
          id: "s",
          direction: "sideways",
          ratio: 7,
          first: {
            type: "group",
            id: "g1",
            tabs: [
              { kind: "explorer" },
              { kind: "outline" },
              { kind: "teleporter" },
            ],
            activeTabId: "gone",
          },
          second: {
            type: "group",
            id: DOCUMENTS_GROUP,
            tabs: [
              { kind: "document", path: "a.md" },
              { kind: "explorer" },
              { kind: "document" },
            ],
          },
        },
        activeGroupId: "missing",
      },
      "(h 0.82 g1[panel:explorer*] | dock-documents[document:a.md*])",
    ],
    [
      "a split with one broken side keeps the other, and the documents group is added back",
      {
        root: {
          type: "split",
          id: "s",
          first: null,
          second: { type: "group", id: "tools", tabs: [{ kind: "links" }] },
        },
      },
      "(h 0.72 dock-documents[] | tools[panel:links*])",
    ],
  ])("%s", (_name, stored, expected) => {
    const layout = readStoredLayout(stored);
    expect(layout === null ? null : shape(layout.root)).toBe(expected);
  });
});
