import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "../model/fixtures/snapshotBuilder";
import {
  defaultGraphSettings,
  type GraphSettings,
} from "../model/notesSettings";
import { buildVaultIndex, type VaultIndex } from "../model/vaultIndex";
import {
  largeGraphTicks,
  smallGraphNodes,
} from "../../suite/web/ui/forceGraph/forceLayout";
import { createFlowMapEngine, type FlowMapEngineHost } from "./flowMapEngine";
import {
  buildFlowMap,
  flowLinks,
  isMapNote,
  type FlowNode,
} from "./flowMapModel";
import {
  nodeAssembly,
  nodeChunk,
  packNodes,
  unpackNodes,
  type FlowMapReply,
  type FlowMapRequest,
} from "./flowMapWire";

const note = (front: string, body: string) => `---\n${front}\n---\n${body}`;
const files = {
  "a.md": note(
    "id: a\nname: Alda\ntype: character\ntags: [lore/old, sea]\naliases: [Old Alda, Al]",
    "Knows [[Bren]] and [[Ghost]].",
  ),
  "b.md": note(
    "id: b\nname: Bren\ntype: character\nparentId: a\ntags: [sea]",
    "Back to [[a]].",
  ),
  "c.md": note("id: c\nname: Cove\ntype: place\ntags: [sea]", "[[b#x]]"),
  "d.md": "No front matter, links [[Cove]].",
  ".orvanel/templates/t.md": note("id: t\nname: T", "[[a]]"),
};
const indexOf = (contents: Record<string, string>) =>
  buildVaultIndex(snapshotFromFiles({ files: contents }));
const settings = (overrides: Partial<GraphSettings> = {}): GraphSettings => ({
  ...defaultGraphSettings,
  ...overrides,
});
const forces = {
  linkDistance: 110,
  linkForce: 0.45,
  repelForce: 240,
  centerForce: 0.08,
};

/** An engine whose deferred steps run only when the test drains them. */
function engine(host: Partial<FlowMapEngineHost> = {}) {
  const replies: FlowMapReply[] = [];
  /** Requests answered for the last time, in order. */
  const ended: FlowMapRequest[] = [];
  const waiting: (() => void)[] = [];
  const answerTo = createFlowMapEngine({
    later: (step) => waiting.push(step),
    now: () => 0,
    sliceMs: 0,
    ...host,
  });
  const receive = (request: FlowMapRequest) =>
    answerTo(request, (reply, last) => {
      if (reply) replies.push(reply);
      if (last) ended.push(request);
    });
  const drain = () => {
    while (waiting.length > 0) waiting.shift()!();
  };
  return { receive, replies, ended, drain, waiting };
}

/** What the window sends for one state of the universe: every path, the texts it names, every entity. */
function sourceOf(
  index: VaultIndex,
  source: number,
  texts = index.markdownFiles.filter((file) => isMapNote(file.relativePath)),
): FlowMapRequest[] {
  return [
    {
      kind: "source",
      source,
      paths: index.markdownFiles.map((file) => file.relativePath),
    },
    {
      kind: "texts",
      source,
      paths: texts.map((file) => file.relativePath),
      contents: texts.map((file) => file.content),
    },
    { kind: "entities", source, entities: index.entities },
  ];
}

/** The map of `build` as the window gathers it: its nodes' replies, then the map's own. */
const graphOf = (replies: readonly FlowMapReply[], build: number) => {
  const arriving = nodeAssembly();
  for (const reply of replies) {
    if (reply.build !== build) continue;
    if (reply.kind === "nodes") arriving.add(reply);
    if (reply.kind === "graph") {
      const nodes = arriving.take(build);
      return { nodes, links: flowLinks(nodes, reply.links) };
    }
  }
  throw new Error(`no map for build ${build}`);
};

describe("the Flow Map's worker", () => {
  it.each([
    ["default settings", settings()],
    [
      "tags, hierarchy and shared-tag relations",
      settings({
        showTags: true,
        showHierarchy: true,
        showTagRelations: true,
        existingFilesOnly: false,
      }),
    ],
    ["a search", settings({ searchQuery: "sea" })],
  ])("answers the map the index gives, with %s", (_, chosen) => {
    const index = indexOf(files);
    const { receive, replies } = engine();
    for (const request of sourceOf(index, 1)) receive(request);
    receive({
      kind: "build",
      build: 1,
      source: 1,
      settings: chosen,
      activePath: null,
      forces,
    });
    expect(graphOf(replies, 1)).toEqual(buildFlowMap(index, chosen, null));
  });

  it("takes only the changed texts of a later state, and forgets notes that are gone", () => {
    const before = indexOf(files);
    const { "d.md": _gone, ...rest } = files;
    const after = indexOf({
      ...rest,
      "c.md": note("id: c\nname: Cove\ntype: place", "Now [[Alda]]."),
    });
    const { receive, replies } = engine();
    for (const request of sourceOf(before, 1)) receive(request);
    const changed = after.markdownFiles.filter(
      (file) => file.relativePath === "c.md",
    );
    for (const request of sourceOf(after, 2, changed)) receive(request);
    receive({
      kind: "build",
      build: 1,
      source: 2,
      settings: settings({ existingFilesOnly: false }),
      activePath: null,
      forces,
    });
    expect(graphOf(replies, 1)).toEqual(
      buildFlowMap(after, settings({ existingFilesOnly: false }), null),
    );
  });

  it("ignores a build of a state it no longer holds", () => {
    const index = indexOf(files);
    const { receive, replies } = engine();
    for (const request of sourceOf(index, 1)) receive(request);
    receive({ kind: "source", source: 2, paths: [] });
    receive({
      kind: "build",
      build: 1,
      source: 1,
      settings: settings(),
      activePath: null,
      forces,
    });
    expect(replies).toEqual([]);
  });
});

describe("the Flow Map's worker on a large map", () => {
  const count = smallGraphNodes + 20;
  const chain: Record<string, string> = {};
  for (let at = 0; at < count; at++)
    chain[`n${at}.md`] = `Next [[n${(at + 1) % count}]].`;
  const index = indexOf(chain);
  const build = (build: number): FlowMapRequest => ({
    kind: "build",
    build,
    source: 1,
    settings: settings(),
    activePath: null,
    forces,
  });

  it("lays the map out until it has settled, reporting positions as it goes", () => {
    const { receive, replies, drain } = engine();
    for (const request of sourceOf(index, 1)) receive(request);
    receive(build(1));
    drain();
    // The nodes come first, in chunks, and gather into the whole map in its order.
    const chunks = replies.filter((reply) => reply.kind === "nodes");
    expect(chunks).toHaveLength(Math.ceil(count / nodeChunk));
    expect(chunks.length).toBeGreaterThan(1);
    expect(graphOf(replies, 1)).toEqual(buildFlowMap(index, settings(), null));
    const [graph, ...moves] = replies.slice(chunks.length);
    expect(graph).toMatchObject({ kind: "graph", build: 1 });
    expect(graph?.kind === "graph" && graph.positions?.length).toBe(2 * count);
    // One tick a slice here: one report per tick of the budget, the last one settled.
    expect(moves).toHaveLength(largeGraphTicks);
    expect(moves.map((move) => move.kind === "positions" && move.done)).toEqual(
      [...Array(largeGraphTicks - 1).fill(false), true],
    );
  });

  it("stops an older layout once a newer build arrives, and starts a dragged node where it was left", () => {
    const { receive, replies, ended, waiting } = engine();
    for (const request of sourceOf(index, 1)) receive(request);
    const first = build(1);
    receive(first);
    waiting.shift()!();
    receive({ kind: "moved", id: "n5.md", x: 12345, y: -678 });
    expect(ended).not.toContain(first);
    receive(build(2));
    // The older layout's request ends as the newer one starts: nothing waits for it any more.
    expect(ended).toContain(first);
    while (waiting.length > 0) waiting.shift()!();
    const older = replies.filter((reply) => reply.build === 1);
    expect(older.map((reply) => reply.kind)).toEqual([
      ...Array(Math.ceil(count / nodeChunk)).fill("nodes"),
      "graph",
      "positions",
    ]);
    const newer = replies.find(
      (reply) => reply.kind === "graph" && reply.build === 2,
    );
    const at = index.markdownFiles.findIndex(
      (file) => file.relativePath === "n5.md",
    );
    expect(newer?.kind === "graph" && newer.positions?.[2 * at]).toBe(12345);
    expect(newer?.kind === "graph" && newer.positions?.[2 * at + 1]).toBe(-678);
    expect(replies.at(-1)).toMatchObject({ build: 2, done: true });
  });

  it("draws the nodes alone while the layout moves, and the links too once it has settled", () => {
    // A surface that counts what a frame strokes and fills.
    const painted = { strokes: 0, fills: 0 };
    class CountedPath {
      moveTo() {}
      lineTo() {}
      arc() {}
      closePath() {}
    }
    const context = new Proxy(
      {
        stroke: (path?: unknown) => {
          if (path) painted.strokes += 1;
        },
        fill: () => {
          painted.fills += 1;
        },
      } as Record<string | symbol, unknown>,
      { get: (target, key) => target[key] ?? (() => {}) },
    );
    const originalPath = globalThis.Path2D;
    globalThis.Path2D = CountedPath as unknown as typeof Path2D;
    try {
      const { receive, replies, waiting } = engine({
        surface: {
          width: 1,
          height: 1,
          getContext: () => context as unknown as CanvasRenderingContext2D,
          transferToImageBitmap: () => ({}) as ImageBitmap,
        },
      });
      const frame = (at: number): FlowMapRequest => ({
        kind: "draw",
        build: 1,
        frame: at,
        view: {
          width: 800,
          height: 600,
          ratio: 1,
          transform: { x: 400, y: 300, k: 0.05 },
          background: "#fff",
          accent: "#000",
          textColor: "#000",
          settings: settings(),
          activeNodeId: null,
          hoveredId: null,
        },
      });
      for (const request of sourceOf(index, 1)) receive(request);
      receive(build(1));
      waiting.shift()!();
      receive(frame(1));
      expect(painted.strokes).toBe(0);
      expect(painted.fills).toBeGreaterThan(0);
      while (waiting.length > 0) waiting.shift()!();
      receive(frame(2));
      expect(painted.strokes).toBeGreaterThan(0);
      expect(
        replies.filter((reply) => reply.kind === "frame" && reply.bitmap),
      ).toHaveLength(2);
    } finally {
      globalThis.Path2D = originalPath;
    }
  });
});

describe("the map's nodes as columns", () => {
  it("come back as they went, shared and odd fields alike", () => {
    const base = { degree: 1, tags: [], aliases: [], color: "#111111" };
    const nodes: FlowNode[] = [
      {
        ...base,
        id: "a.md",
        label: "A",
        type: "place",
        group: "place",
        path: "a.md",
        kind: "note",
        tags: ["x", "y"],
      },
      {
        ...base,
        id: "b.md",
        label: "B",
        type: "place",
        group: "odd",
        path: "elsewhere/b.md",
        kind: "note",
        aliases: ["Bee"],
      },
      {
        ...base,
        id: "unresolved:c",
        label: "C",
        type: "unresolved",
        group: "unresolved",
        kind: "unresolved",
        unresolvedTarget: "C ",
        color: "#222222",
      },
      {
        ...base,
        id: "tag:x",
        label: "#x",
        type: "tag",
        group: "tag",
        kind: "tag",
        degree: 0,
      },
    ];
    expect(unpackNodes(packNodes(nodes))).toEqual(nodes);
  });

  it("gather for the map they belong to: a newer build's chunks start over, a map without chunks has no nodes", () => {
    const node = (id: string): FlowNode => ({
      id,
      label: id,
      type: "note",
      group: "note",
      path: id,
      degree: 0,
      tags: [],
      aliases: [],
      kind: "note",
      color: "#111111",
    });
    const chunk = (build: number, ...ids: string[]) => ({
      kind: "nodes" as const,
      build,
      nodes: packNodes(ids.map(node)),
    });
    const arriving = nodeAssembly();
    arriving.add(chunk(1, "a.md", "b.md"));
    arriving.add(chunk(2, "c.md"));
    arriving.add(chunk(2, "d.md", "e.md"));
    expect(arriving.take(1)).toEqual([]);
    arriving.add(chunk(3, "f.md"));
    arriving.add(chunk(3, "g.md"));
    expect(arriving.take(3).map((each) => each.id)).toEqual(["f.md", "g.md"]);
    // Taken once: the next map gathers from nothing.
    expect(arriving.take(3)).toEqual([]);
  });
});
