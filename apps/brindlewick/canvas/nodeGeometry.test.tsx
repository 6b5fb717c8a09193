// @vitest-environment jsdom
import { cleanup, render, waitFor } from "@testing-library/react";
import { Position } from "@xyflow/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { buildCanvasGraph } from "../model/canvas/buildCanvasGraph";
import type {
  StoryCanvasEdge,
  StoryCanvasNode,
} from "../model/canvas/canvasGraphTypes";
import { generateProject } from "../model/fixtures/generatedProject";
import { normalizeProject } from "../model/normalizeProject";
import { applyMeasuredChanges, withKnownGeometry } from "./nodeGeometry";
import { StoryCanvasView } from "./StoryCanvasView";
import { stubResizeObserver } from "../../suite/web/testing/resizeObserverStub";

const node = (
  id: string,
  extra: Partial<StoryCanvasNode> = {},
): StoryCanvasNode =>
  ({
    id,
    type: "story",
    position: { x: 0, y: 0 },
    data: { kind: "event", title: id, details: {}, badges: [] },
    ...extra,
  }) as unknown as StoryCanvasNode;

const edge = (
  source: string,
  target: string,
  sourceHandle?: string,
): StoryCanvasEdge => ({
  id: `${source}->${target}:${sourceHandle ?? ""}`,
  source,
  target,
  sourceHandle,
});

describe("the geometry React Flow is given", () => {
  const edges = [edge("a", "b"), edge("a", "c", "outcome:yes"), edge("c", "a")];

  it("estimates a node never drawn: its size, and its handles at its sides", () => {
    const [a, lone] = withKnownGeometry(
      [node("a"), node("lone", { width: 400, height: 90 })],
      edges,
      [],
    );
    // Half a pixel off any whole size, so the first drawing always measures the node.
    expect(a.measured!.width! % 1).toBe(0.5);
    expect(lone.measured).toEqual({ width: 400.5, height: 90.5 });
    expect(lone.handles).toEqual([]);
    const w = a.measured!.width!;
    const h = a.measured!.height!;
    expect(
      a.handles!.map(({ id, type, position, x, y }) => [
        id,
        type,
        position,
        x,
        y,
      ]),
    ).toEqual([
      [null, "source", Position.Right, w, h / 2],
      [null, "target", Position.Left, 0, h / 2],
    ]);
  });

  // An edge to a handle the node does not draw is not drawn once the node is measured: nor before.
  it.each([
    ["an event in the visual layer (no outcome ports)", {}, [null], [null]],
    [
      "an event with outcome ports in the logic layer",
      {
        canvasLayerMode: "logic",
        details: { logicOutcomePorts: [{ id: "outcome:yes" }] },
      },
      ["outcome:yes"],
      [null],
    ],
    [
      "a decision, one handle per option",
      { kind: "decision", details: { options: [{ handleId: "outcome:yes" }] } },
      ["outcome:yes"],
      [null],
    ],
    [
      "a route gate with routes",
      { kind: "routeGate", details: { routeOptions: [{ id: "r1" }] } },
      ["route:output"],
      [null],
    ],
  ])("gives %s only the handles it draws", (_name, data, sources, targets) => {
    const gate = edge("a", "b", "route:output");
    const [a] = withKnownGeometry(
      [
        node("a", {
          data: {
            kind: "event",
            title: "a",
            badges: [],
            details: {},
            ...data,
          } as unknown as StoryCanvasNode["data"],
        }),
      ],
      [...edges, gate],
      [],
    );
    const of = (type: string) =>
      a
        .handles!.filter((handle) => handle.type === type)
        .map((handle) => handle.id);
    expect(of("source")).toEqual(sources);
    expect(of("target")).toEqual(targets);
  });

  it.each([
    [
      "keeps the measured size of a node drawn before, without estimated handles",
      node("a", { measured: { width: 230, height: 140 } }),
      { width: 230, height: 140 },
      false,
    ],
    [
      "estimates again a node still estimated",
      node("a", {
        measured: { width: 230.5, height: 126.5 },
        handles: [],
      }),
      { width: 230.5, height: 126.5 },
      true,
    ],
  ])("%s", (_name, before, measured, estimated) => {
    const [rebuilt] = withKnownGeometry([node("a")], edges, [before]);
    expect(rebuilt.measured).toEqual(measured);
    expect(rebuilt.handles !== undefined).toBe(estimated);
  });

  it("drops the estimated handles of a node React Flow has measured, and only of that node", () => {
    const nodes = withKnownGeometry([node("a"), node("b")], edges, []);
    const next = applyMeasuredChanges(
      [
        { id: "a", type: "dimensions", dimensions: { width: 212, height: 98 } },
        { id: "b", type: "position", position: { x: 5, y: 5 } },
      ],
      nodes,
    );
    expect(next[0].measured).toEqual({ width: 212, height: 98 });
    expect(next[0].handles).toBeUndefined();
    expect(next[1].handles).toEqual(nodes[1].handles);
    expect(next[1].position).toEqual({ x: 5, y: 5 });
  });
});

describe("a large story on the canvas", () => {
  beforeAll(() => {
    stubResizeObserver();
    // jsdom has no layout: the pane is a window's size, so the nodes in view are known.
    Object.defineProperties(HTMLElement.prototype, {
      offsetWidth: { configurable: true, get: () => 1200 },
      offsetHeight: { configurable: true, get: () => 800 },
      clientWidth: { configurable: true, get: () => 1200 },
      clientHeight: { configurable: true, get: () => 800 },
    });
  });
  afterEach(cleanup);

  const story = (events: number) => {
    const project = normalizeProject(generateProject(events, 2));
    const scope = { kind: "sequence" as const, id: project.sequences[0].id };
    return { project, scope, graph: buildCanvasGraph(project, { scope }) };
  };
  const renderStory = ({ project, scope, graph }: ReturnType<typeof story>) =>
    render(
      <StoryCanvasView
        project={project}
        nodes={graph.nodes}
        edges={graph.edges}
        findings={[]}
        activeScope={scope}
        canvasBackground={{
          gridSize: 24,
          snapToGrid: false,
          showGrid: false,
          showDots: false,
          opacity: 0.5,
          connectionPadding: 24,
        }}
        minimapOpen={false}
        canvasLayerMode="visual"
        commitProjectChange={vi.fn()}
        onMessage={vi.fn()}
        onCanvasSelect={vi.fn()}
        onNavigateScope={vi.fn()}
      />,
    );

  it("draws the nodes in view, not every node of the scope", async () => {
    const large = story(200);
    renderStory(large);
    await waitFor(() =>
      expect(
        document.querySelectorAll(".react-flow__node").length,
      ).toBeGreaterThan(0),
    );
    const drawn = document.querySelectorAll(".react-flow__node").length;
    expect(drawn).toBeLessThan(large.graph.nodes.length / 2);
  });

  it("opens on the whole scope in view at its first frame", () => {
    // Small enough to fit above the smallest zoom.
    const small = story(12);
    renderStory(small);
    // No waiting: the first frame React Flow draws is already the fitted one.
    const transform = document.querySelector<HTMLElement>(
      ".react-flow__viewport",
    )!.style.transform;
    const [x, y, zoom] = (transform.match(/-?[\d.]+/g) ?? []).map(Number);
    expect(zoom).toBeLessThan(1);
    for (const node of small.graph.nodes) {
      const left = node.position.x * zoom + x;
      const top = node.position.y * zoom + y;
      expect(left).toBeGreaterThanOrEqual(0);
      expect(top).toBeGreaterThanOrEqual(0);
      expect(left).toBeLessThan(1200);
      expect(top).toBeLessThan(800);
    }
    expect(
      document.querySelectorAll(".react-flow__node").length,
    ).toBeGreaterThan(0);
  });
});
