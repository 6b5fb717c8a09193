import { describe, expect, it } from "vitest";
import { generateProject } from "../fixtures/generatedProject";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { normalizeProject } from "../normalizeProject";
import type { CanvasScope, StoryProject } from "../project";
import { applyAutoLayout, type AutoLayout } from "./autoLayout";
import { buildCanvasGraph } from "./buildCanvasGraph";
import type { StoryCanvasNode } from "./canvasGraphTypes";
import { nodeRect } from "./canvasNodes";
import {
  persistCanvasPositions,
  setAuxiliaryPanel,
  setNodePosition,
} from "./canvasPositions";
import { isContentNode, paddedContentBounds } from "./canvasWorkspace";
import { organizeGrid, organizeLine, organizeOrder } from "./organize";

const sample = normalizeProject(sampleProjectInput);
const docks: CanvasScope = { kind: "event", id: "event:docks" };

/** Route gates are junctions drawn above the nodes on the edges they gather; the story nodes must not overlap. */
function overlaps(nodes: readonly StoryCanvasNode[]): string[] {
  const rects = nodes
    .filter((node) => node.data.kind !== "routeGate")
    .map((node) => ({ id: node.id, ...nodeRect(node) }));
  const found: string[] = [];
  rects.forEach((a, i) =>
    rects.slice(i + 1).forEach((b) => {
      if (
        a.x < b.x + b.width &&
        b.x < a.x + a.width &&
        a.y < b.y + b.height &&
        b.y < a.y + a.height
      )
        found.push(`${a.id} / ${b.id}`);
    }),
  );
  return found;
}

const placed = (
  nodes: readonly StoryCanvasNode[],
  positions: ReadonlyMap<string, { x: number; y: number }>,
) =>
  nodes
    .filter((node) => positions.has(node.id))
    .map((node) => ({ ...node, position: positions.get(node.id)! }));

describe("applyAutoLayout", () => {
  // Branches, a cycle back to the start and an event no route reaches.
  const story = normalizeProject({
    sequences: [
      {
        id: "s",
        name: "S",
        entryEventId: "a",
        eventIds: ["a", "b", "c", "d", "lone"],
        branchIds: ["branch:y"],
      },
    ],
    branches: [
      { id: "branch:x", title: "X" },
      { id: "branch:y", title: "Y" },
    ],
    events: [
      {
        id: "a",
        name: "A",
        branchRef: "branch:x",
        transitions: [
          { id: "1", from: "a", to: "b" },
          { id: "2", from: "a", to: "c" },
        ],
      },
      {
        id: "b",
        name: "B",
        branchRef: "branch:y",
        transitions: [{ id: "3", from: "b", to: "d" }],
      },
      { id: "c", name: "C", transitions: [{ id: "4", from: "c", to: "a" }] },
      { id: "d", name: "D", branchRef: "branch:x" },
      { id: "lone", name: "Lone" },
    ],
  });
  const positionsOf = (project: StoryProject) =>
    Object.fromEntries(
      ["start:s", "a", "b", "c", "d", "lone"].map((id) => [
        id,
        project.canvas.nodes?.[id]?.position,
      ]),
    );

  it.each([
    [
      "timeline",
      {
        "start:s": [80, 80],
        a: [360, 80],
        b: [360, 268],
        c: [360, 456],
        d: [360, 644],
        lone: [360, 832],
      },
    ],
    // Rows: the sequence's branch Y, then X as the events name it, then the events without a branch.
    [
      "branches",
      {
        "start:s": [80, 80],
        a: [360, 270],
        b: [360, 90],
        c: [360, 460],
        d: [652, 280],
        lone: [652, 460],
      },
    ],
    // Depth from the entry; "lone" is never reached and takes its list index (4) as its column.
    [
      "branching",
      {
        "start:s": [80, 80],
        a: [360, 80],
        b: [652, 80],
        c: [652, 256],
        d: [944, 80],
        lone: [1528, 80],
      },
    ],
  ] as const)("%s", (layout, expected) => {
    const laid = applyAutoLayout(story, layout);
    expect(positionsOf(laid)).toEqual(
      Object.fromEntries(
        Object.entries(expected).map(([id, [x, y]]) => [id, { x, y }]),
      ),
    );
    expect(overlaps(buildCanvasGraph(laid).nodes)).toEqual([]);
    expect(applyAutoLayout(laid, layout)).toEqual(laid);
  });

  it("snaps to the grid and keeps the other fields of each entry", () => {
    const collapsed = {
      ...story,
      canvas: {
        ...story.canvas,
        nodes: { b: { position: { x: 0, y: 0 }, collapsed: true } },
      },
    } as StoryProject;
    const laid = applyAutoLayout(collapsed, "timeline", {
      snapToGrid: true,
      gridSize: 50,
    });
    expect(laid.canvas.nodes?.b).toEqual({
      position: { x: 350, y: 250 },
      collapsed: true,
    });
    expect(laid.canvas.activeSequenceId).toBe("s");
  });

  it("moves nodes the sequence's own scope had placed, which would otherwise hide the layout", () => {
    const project = normalizeProject({
      sequences: [{ id: "s", name: "S", eventIds: ["a"] }],
      events: [{ id: "a", name: "A" }],
      canvas: {
        scopes: {
          "sequence:s": { nodes: { a: { position: { x: 999, y: 999 } } } },
        },
      },
    });
    const laid = applyAutoLayout(project, "timeline");
    expect(
      buildCanvasGraph(laid).nodes.find((node) => node.id === "a")?.position,
    ).toEqual({ x: 360, y: 80 });
  });

  it("lays out a generated story without overlaps", () => {
    const project = normalizeProject(generateProject(40, 2));
    for (const layout of [
      "timeline",
      "branches",
      "branching",
    ] as AutoLayout[]) {
      expect(
        overlaps(buildCanvasGraph(applyAutoLayout(project, layout)).nodes),
      ).toEqual([]);
    }
  });
});

describe("organize", () => {
  const graph = buildCanvasGraph(sample, { scope: docks });
  const content = graph.nodes.filter(isContentNode);

  it("orders the content by the flow, the cycle's nodes after the ordered ones", () => {
    expect(
      organizeOrder(graph.nodes, graph.edges).map((node) => node.id),
    ).toEqual([
      "beat:event:docks:b1",
      "beat:event:docks:b2",
      "decision:event:docks:c1",
      "dialogue-start:event:docks:t1",
      "dialogue:event:docks:d1",
      "beat:event:docks:b3",
      "beat:event:docks:b4",
    ]);
  });

  it.each([
    [
      "a grid of three columns",
      () => organizeGrid(graph.nodes, graph.edges, 3, 1, 1, 24),
    ],
    [
      "a grid of one column without gaps",
      () => organizeGrid(graph.nodes, graph.edges, 1, 0, 0, 24),
    ],
    [
      "a grid with fractional columns and a small grid",
      () => organizeGrid(graph.nodes, graph.edges, 2.4, 0, 0, 10),
    ],
    ["a line", () => organizeLine(graph.nodes, graph.edges, 1, 24)],
    ["a line without gaps", () => organizeLine(graph.nodes, graph.edges, 0, 7)],
  ])(
    "%s: every content node placed on the grid, none overlapping, the same on a second run",
    (_case, organize) => {
      const positions = organize();
      expect([...positions.keys()].sort()).toEqual(
        content.map((node) => node.id).sort(),
      );
      expect(overlaps(placed(graph.nodes, positions))).toEqual([]);
      expect(organize()).toEqual(positions);
    },
  );

  it("starts two cells inside the working area and centres direction beats in their row", () => {
    const workspace = graph.nodes.find(
      (node) => node.data.kind === "workspace",
    )!;
    const positions = organizeGrid(graph.nodes, graph.edges, 2, 1, 1, 24);
    const onGrid = (value: number) => Math.round(value / 24) * 24;
    expect(positions.get("beat:event:docks:b1")).toEqual({
      x: onGrid(workspace.position.x + 48),
      y: onGrid(workspace.position.y + 48),
    });
    // b2 (144 high) shares the first row with b1 (240 high).
    expect(
      positions.get("beat:event:docks:b2")!.y -
        positions.get("beat:event:docks:b1")!.y,
    ).toBe(48);
  });

  it("arranges only the selection when one is given", () => {
    const positions = organizeLine(graph.nodes, graph.edges, 1, 24, [
      "beat:event:docks:b4",
      "beat:event:docks:b3",
    ]);
    expect([...positions.keys()]).toEqual([
      "beat:event:docks:b3",
      "beat:event:docks:b4",
    ]);
  });
});

describe("writing positions back", () => {
  it("keeps organized positions and the working area through a rebuild, dropping builder-placed entries", () => {
    const graph = buildCanvasGraph(sample, { scope: docks });
    const positions = organizeGrid(graph.nodes, graph.edges, 3, 1, 1, 24);
    const moved = graph.nodes.map((node) =>
      positions.has(node.id)
        ? { ...node, position: positions.get(node.id)! }
        : node,
    );
    const bounds = paddedContentBounds(moved, 2, 24);
    const withArea = moved.map((node) =>
      node.data.kind === "workspace"
        ? {
            ...node,
            position: { x: bounds.x, y: bounds.y },
            width: bounds.width,
            height: bounds.height,
          }
        : node,
    );
    const stale = setNodePosition(
      sample,
      "boundary:event:docks:input:old",
      { x: 1, y: 1 },
      docks,
    );
    const saved = persistCanvasPositions(stale, withArea, docks);
    const entries = saved.canvas.scopes["event:event:docks"].nodes;
    expect(Object.keys(entries).some((id) => id.startsWith("boundary:"))).toBe(
      false,
    );
    expect(saved.canvas.nodes).toEqual(sample.canvas.nodes);
    const rebuilt = buildCanvasGraph(saved, { scope: docks });
    for (const [id, position] of positions)
      expect(rebuilt.nodes.find((node) => node.id === id)?.position).toEqual(
        position,
      );
    const area = rebuilt.nodes.find((node) => node.data.kind === "workspace")!;
    expect({
      ...area.position,
      width: area.width,
      height: area.height,
    }).toEqual(bounds);
  });

  it("stores a logic-layer gate by the small gate's corner, so both layers draw it in one place", () => {
    const project = normalizeProject({
      sequences: [{ id: "s", name: "S", eventIds: ["a", "b", "c"] }],
      events: [
        {
          id: "a",
          name: "A",
          decisions: [
            { id: "d", name: "D", outcomes: [{ id: "o", name: "O" }] },
          ],
          transitions: [
            { id: "1", from: "outcome:a:d:o", to: "b" },
            { id: "2", from: "outcome:a:d:o", to: "c" },
          ],
        },
        { id: "b", name: "B" },
        { id: "c", name: "C" },
      ],
    });
    const gateOf = (mode: "visual" | "logic", from: StoryProject) =>
      buildCanvasGraph(from, { canvasLayerMode: mode }).nodes.find(
        (n) => n.data.kind === "routeGate",
      )!;
    const logicGate = gateOf("logic", project);
    const dragged = { ...logicGate, position: { x: 500, y: 600 } };
    const saved = persistCanvasPositions(project, [dragged], {
      kind: "sequence",
      id: "s",
    });
    expect(gateOf("visual", saved).position).toEqual({ x: 567, y: 629 });
    expect(gateOf("logic", saved).position).toEqual({ x: 500, y: 600 });
  });

  it("opens an auxiliary panel in the entry of the node's scope", () => {
    const opened = setAuxiliaryPanel(
      sample,
      "beat:event:docks:b1",
      "notes",
      true,
      docks,
    );
    expect(
      opened.canvas.scopes["event:event:docks"].nodes["beat:event:docks:b1"],
    ).toEqual({ position: { x: 10, y: 20 }, auxiliaryPanels: { notes: true } });
    expect(
      setAuxiliaryPanel(sample, "event:docks", "notes", true, undefined).canvas
        .nodes?.["event:docks"],
    ).toEqual({ auxiliaryPanels: { notes: true } });
  });
});
