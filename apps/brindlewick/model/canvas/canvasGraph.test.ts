import { beforeAll, describe, expect, it } from "vitest";
import { createUniverseBridge } from "../../storage/universeBridge";
import { simpleReaders } from "../../storage/fixtures/fakeUniverseCommands";
import { generateProject } from "../fixtures/generatedProject";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { normalizeProject } from "../normalizeProject";
import type { CanvasScope, StoryProject } from "../project";
import { buildCanvasGraph, findBrokenCanvasEdges } from "./buildCanvasGraph";
import {
  branchAccentColor,
  eventAccentColor,
  hashString,
} from "./canvasColors";
import type { CanvasGraph, StoryCanvasEdge } from "./canvasGraphTypes";

const sample = normalizeProject(sampleProjectInput);
const docks: CanvasScope = { kind: "event", id: "event:docks" };
let demo: StoryProject;

beforeAll(async () => {
  const bridge = createUniverseBridge({
    readers: simpleReaders,
    bridge: () => undefined,
    page: () => ({}),
  });
  demo = (await bridge.openDemoUniverse()).workspace.activeProject;
});

const ids = (graph: CanvasGraph) =>
  graph.nodes.map((node) => `${node.data.kind} ${node.id}`).sort();
const edgeLines = (graph: CanvasGraph) =>
  graph.edges.map(
    (edge) =>
      `${edge.data?.kind} ${edge.source}${edge.sourceHandle ? `[${edge.sourceHandle}]` : ""} -> ${edge.target}`,
  );
/** Describers that describe nothing: the builder then shows the plain summaries of conditions and effects. */
const summariesOnly = { conditionItems: () => [], consequenceItems: () => [] };
const node = (graph: CanvasGraph, id: string) =>
  graph.nodes.find((candidate) => candidate.id === id)!;

describe("buildCanvasGraph: the sample story", () => {
  it("draws the sequence with its start, events, entry edge and the route from an outcome handle", () => {
    // The logic layer, where an event draws its outcome ports.
    const graph = buildCanvasGraph(sample, {
      scope: { kind: "sequence", id: "sequence:act-1" },
      canvasLayerMode: "logic",
    });
    expect(ids(graph)).toEqual([
      "event event:docks",
      "event event:lighthouse",
      "start start:sequence:act-1",
    ]);
    expect(edgeLines(graph)).toEqual([
      "entry start:sequence:act-1 -> event:docks",
      "transition event:docks[outcome:event:docks:c1:o1] -> event:lighthouse",
    ]);
    expect(node(graph, "event:docks").position).toEqual({ x: 320, y: 270 });
    expect(node(graph, "event:lighthouse").position).toEqual({
      x: 360,
      y: 300,
    });
    expect(node(graph, "event:docks").data).toMatchObject({
      title: "Docks",
      subtitle: "Branch · Shore",
      badges: ["1 refs", "unlocks", "conditional", "1 effects"],
      infoBadges: [
        { kind: "decisions", count: 1 },
        { kind: "outcomes", count: 2 },
        { kind: "dialogues", count: 5 },
        { kind: "characters", count: 143 },
      ],
    });
    expect(node(graph, "event:docks").data.details).toMatchObject({
      sequenceEntry: true,
      showEventOverview: true,
      hasLogicDirectOutput: true,
      logicOutcomePorts: [
        {
          id: "outcome:event:docks:c1:o1",
          label: "Climb to the lighthouse",
          decisionLabel: "Where now?",
        },
        {
          id: "outcome:event:docks:c1:o2",
          label: "Stay [here]",
          decisionLabel: "Where now?",
        },
      ],
    });
    expect(node(graph, "event:lighthouse").data).toMatchObject({
      badges: ["Final"],
      infoBadges: [{ kind: "decisions", count: 0 }],
    });
    expect(node(graph, "event:lighthouse").data.details.terminal).toBe(true);
  });

  it("draws the inside of an event: its records, ports, end adder and working area, with stored positions", () => {
    const graph = buildCanvasGraph(sample, { scope: docks });
    expect(ids(graph)).toEqual([
      "boundary boundary:event:docks:input:sequence-entry:sequence:act-1",
      "boundary boundary:event:docks:output:exit",
      "boundary boundary:event:docks:output:restart",
      "decision decision:event:docks:c1",
      "dialogue dialogue:event:docks:d1",
      "dialogueStart dialogue-start:event:docks:t1",
      "directionBeat beat:event:docks:b2",
      "endAdder end-adder:event:docks",
      "speechBeat beat:event:docks:b1",
      "speechBeat beat:event:docks:b3",
      "speechBeat beat:event:docks:b4",
      "workspace workspace:event:event:docks",
    ]);
    expect(edgeLines(graph)).toEqual([
      "transition beat:event:docks:b1 -> beat:event:docks:b2",
      "transition beat:event:docks:b2 -> decision:event:docks:c1",
      "transition decision:event:docks:c1[outcome:event:docks:c1:o2] -> beat:event:docks:b3",
      "transition beat:event:docks:b3 -> beat:event:docks:b4",
      "transition beat:event:docks:b4 -> beat:event:docks:b3",
      "transition dialogue-start:event:docks:t1 -> dialogue:event:docks:d1",
    ]);
    expect(node(graph, "beat:event:docks:b1").position).toEqual({
      x: 10,
      y: 20,
    });
    expect(node(graph, "beat:event:docks:b3").data.title).toBe(
      "Act 1 · Shore · Docks · Speech Beat 3",
    );
    expect(node(graph, "beat:event:docks:b1").data.subtitle).toBe("Mara");
    expect(node(graph, "decision:event:docks:c1").data.details.options).toEqual(
      [
        expect.objectContaining({
          id: "o1",
          name: "Climb to the lighthouse",
          handleId: "outcome:event:docks:c1:o1",
        }),
        expect.objectContaining({
          id: "o2",
          name: "Stay [here]",
          handleId: "outcome:event:docks:c1:o2",
        }),
      ],
    );
    const input = node(
      graph,
      "boundary:event:docks:input:sequence-entry:sequence:act-1",
    );
    expect(input.data).toMatchObject({
      title: "Act 1",
      subtitle: "Sequence entry",
    });
    expect(input.draggable).toBe(false);
    const workspace = node(graph, "workspace:event:event:docks");
    // Ports stand on the working area's sides, the end adder beside the last output port.
    expect(input.position.x).toBe(workspace.position.x - 210);
    expect(node(graph, "boundary:event:docks:output:restart").position.x).toBe(
      workspace.position.x + workspace.width!,
    );
    const restart = node(graph, "boundary:event:docks:output:restart").position;
    const exit = node(graph, "boundary:event:docks:output:exit").position;
    // Two ports on a side stand 112 apart around the area's middle.
    expect(exit.y - restart.y).toBe(112);
    expect((restart.y + exit.y) / 2 + 53).toBe(
      workspace.position.y + workspace.height! / 2,
    );
    expect(node(graph, "end-adder:event:docks").position).toEqual({
      x: exit.x + 246,
      y: exit.y + 122,
    });
  });

  it("draws a dialogue between its opening and closing boundaries", () => {
    const graph = buildCanvasGraph(sample, {
      scope: { kind: "dialogue", id: "d1", eventId: "event:docks" },
    });
    expect(ids(graph)).toEqual([
      "boundary dialogue-boundary:event:docks:d1:input",
      "boundary dialogue-boundary:event:docks:d1:output",
      "speechBeat beat:event:docks:b5",
      "speechBeat beat:event:docks:b6",
      "workspace workspace:dialogue:d1",
    ]);
    expect(edgeLines(graph)).toEqual([
      "boundary dialogue-boundary:event:docks:d1:input -> beat:event:docks:b5",
      "transition beat:event:docks:b5 -> beat:event:docks:b6",
    ]);
    expect(node(graph, "beat:event:docks:b6").position).toEqual({
      x: 640,
      y: 90,
    });
    expect(node(graph, "beat:event:docks:b5").data.details.dialogueId).toBe(
      "d1",
    );
  });

  it("draws routes that leave or enter a dialogue to its closing or from its opening boundary", () => {
    const event = sample.events[0];
    const routes = [
      {
        id: "out",
        from: "beat:event:docks:b6",
        to: "beat:event:docks:b3",
        order: 0,
        mode: "conditional",
        role: "flow",
      },
      {
        id: "in",
        from: "beat:event:docks:b1",
        to: "beat:event:docks:b6",
        order: 1,
        mode: "conditional",
        role: "flow",
      },
      {
        id: "opening",
        from: "beat:event:docks:b4",
        to: "beat:event:docks:b5",
        order: 0,
        mode: "conditional",
        role: "flow",
      },
    ] as const;
    const project = {
      ...sample,
      events: [
        { ...event, transitions: [...event.transitions, ...routes] },
        sample.events[1],
      ],
    };
    const graph = buildCanvasGraph(project, {
      scope: { kind: "dialogue", id: "d1", eventId: "event:docks" },
    });
    expect(edgeLines(graph)).toEqual([
      "boundary dialogue-boundary:event:docks:d1:input -> beat:event:docks:b5",
      "transition beat:event:docks:b5 -> beat:event:docks:b6",
      "transition beat:event:docks:b6 -> dialogue-boundary:event:docks:d1:output",
      "transition dialogue-boundary:event:docks:d1:input -> beat:event:docks:b6",
    ]);
  });

  it("lists a bound input port and draws its route to the dialogue that holds the bound beat", () => {
    const input = {
      ...sampleProjectInput,
      events: [
        {
          ...sampleProjectInput.events[0],
          boundaryBindings: [
            {
              id: "main",
              direction: "input",
              portId: "boundary:event:docks:input:main",
              nodeId: "beat:event:docks:b5",
            },
          ],
        },
        sampleProjectInput.events[1],
      ],
    };
    const graph = buildCanvasGraph(normalizeProject(input), { scope: docks });
    expect(node(graph, "boundary:event:docks:input:main").data).toMatchObject({
      title: "Act 1",
      subtitle: "Sequence entry",
    });
    expect(edgeLines(graph)).toContain(
      "transition boundary:event:docks:input:main -> dialogue:event:docks:d1",
    );
    expect(findBrokenCanvasEdges(graph.nodes, graph.edges)).toEqual([]);
  });

  it("lists the story's files", () => {
    const files = buildCanvasGraph(sample).files;
    expect(files.slice(0, 5).map((file) => file.label)).toEqual([
      "harbor.brindlewick.json",
      "runtime-package.json",
      "validation-report.json",
      "Act 1",
      "Docks",
    ]);
    expect(
      files.find((file) => file.id === "file:script-document:script:harbor")
        ?.detail,
    ).toBe("6 structured blocks");
  });
});

describe("buildCanvasGraph: the demo and a generated story", () => {
  it("keeps the demo's stored position and shows its only event's opening and open end", () => {
    const sequence = buildCanvasGraph(demo);
    expect(ids(sequence)).toEqual([
      "event event:demo-opening",
      "start start:sequence:demo",
    ]);
    expect(node(sequence, "event:demo-opening").position).toEqual({
      x: 420,
      y: 220,
    });
    const inside = buildCanvasGraph(demo, {
      scope: { kind: "event", id: "event:demo-opening" },
    });
    expect(
      inside.nodes
        .filter((n) => n.data.kind === "boundary")
        .map((n) => `${n.data.title} | ${n.data.subtitle}`),
    ).toEqual([
      "Browser Demo | Sequence entry",
      "Restart event | Re-enter this event",
      "Add End | Choose an existing or new event",
    ]);
    expect(
      node(inside, "beat:event:demo-opening:beat:demo-opening:1").data.title,
    ).toBe("The signal is close. We only need to follow the next path.");
  });

  it("draws every event of a generated story once and every route between them from its outcome handle", () => {
    const project = normalizeProject(generateProject(6, 4));
    const graph = buildCanvasGraph(project, { canvasLayerMode: "logic" });
    expect(graph.nodes.filter((n) => n.data.kind === "event")).toHaveLength(6);
    expect(
      edgeLines(graph).filter((line) => line.startsWith("transition")),
    ).toEqual(
      Array.from(
        { length: 6 },
        (_, e) =>
          `transition event:e${e}[outcome:event:e${e}:choice:no] -> event:e${(e + 1) % 6}`,
      ),
    );
    const inside = buildCanvasGraph(project, {
      scope: { kind: "event", id: "event:e2" },
    });
    // The route into the dialogue is drawn to the dialogue node; the route out of the event has no end here.
    expect(edgeLines(inside)).toContain(
      "transition decision:event:e2:choice[outcome:event:e2:choice:yes] -> dialogue:event:e2:talk",
    );
    expect(findBrokenCanvasEdges(inside.nodes, inside.edges)).toEqual([]);
  });
});

describe("buildCanvasGraph: edge cases", () => {
  const base = {
    sequences: [
      { id: "s", name: "S", entryEventId: "a", eventIds: ["a", "b", "c"] },
    ],
    events: [
      { id: "a", name: "A" },
      { id: "b", name: "B" },
      { id: "c", name: "C" },
    ],
  };
  const build = (input: object, options = {}) =>
    buildCanvasGraph(normalizeProject(input), options);

  it("gives no entry edge when the entry event is not in the sequence's list", () => {
    const graph = build({
      ...base,
      sequences: [{ ...base.sequences[0], entryEventId: "x" }],
    });
    expect(graph.edges.filter((edge) => edge.data?.kind === "entry")).toEqual(
      [],
    );
    expect(
      node(graph, "start:s").data.details.sequenceEntryEventId,
    ).toBeUndefined();
  });

  it("shows an event the project lacks as a missing node", () => {
    const project = normalizeProject(base);
    const graph = buildCanvasGraph({
      ...project,
      sequences: [{ ...project.sequences[0], eventIds: ["a", "gone", "b"] }],
    });
    expect(node(graph, "gone").data).toMatchObject({
      kind: "missingRef",
      title: "Missing Event",
      subtitle: "gone",
      badges: ["missing"],
    });
    expect(node(graph, "gone").position).toEqual({ x: 360, y: 300 });
  });

  // Event "a" with one decision "d" of one outcome "o", and the given transitions.
  const withDecisionEvent = (transitions: readonly object[]) => ({
    ...base,
    events: [
      {
        id: "a",
        name: "A",
        decisions: [{ id: "d", name: "D", outcomes: [{ id: "o", name: "O" }] }],
        transitions,
      },
      base.events[1],
      base.events[2],
    ],
  });

  const gateOf = (graph: CanvasGraph) =>
    graph.nodes.filter((n) => n.data.kind === "routeGate");

  it.each([
    ["two flow transitions from one event, visual layer", "visual", "a", 1],
    ["two flow transitions from one event, logic layer", "logic", "a", 0],
    [
      "two routes from an outcome handle, visual layer",
      "visual",
      "outcome:a:d:o",
      1,
    ],
    [
      "two routes from an outcome handle, logic layer",
      "logic",
      "outcome:a:d:o",
      1,
    ],
  ] as const)("gates: %s", (_case, layer, from, gates) => {
    const input = withDecisionEvent([
      { id: "t1", from, to: "b", role: "flow" },
      { id: "t2", from, to: "c", role: "flow" },
    ]);
    expect(gateOf(build(input, { canvasLayerMode: layer }))).toHaveLength(
      gates,
    );
  });

  it.each([
    ["visual", undefined],
    ["logic", "outcome:a:d:o"],
  ] as const)(
    "draws an outcome's transition in the %s layer from a handle the event node has",
    (layer, sourceHandle) => {
      const input = withDecisionEvent([
        { id: "t1", from: "outcome:a:d:o", to: "b" },
      ]);
      const graph = build(input, { canvasLayerMode: layer });
      const edge = graph.edges.find(
        (candidate) => candidate.source === "a" && candidate.target === "b",
      );
      expect(edge?.sourceHandle).toBe(sourceHandle);
    },
  );

  it("routes a gate's edges through it with the fallback last, whatever its order", () => {
    const input = {
      ...base,
      events: [
        {
          id: "a",
          name: "A",
          transitions: [
            { id: "fb", from: "a", to: "b", mode: "fallback", order: 0 },
            {
              id: "r1",
              from: "a",
              to: "c",
              order: 1,
              conditions: [
                {
                  type: "value",
                  subject: { kind: "variable", variableId: "v" },
                  operator: "==",
                  value: 1,
                },
              ],
            },
          ],
        },
        base.events[1],
        base.events[2],
      ],
    };
    // Loading already sorts a source's routes; an edited list may not be, so the gate orders them itself.
    const loaded = normalizeProject(input);
    const [r1, fb] = loaded.events[0].transitions;
    const unsorted = {
      ...loaded,
      events: [
        { ...loaded.events[0], transitions: [{ ...fb, order: -5 }, r1] },
        ...loaded.events.slice(1),
      ],
    };
    const graph = buildCanvasGraph(unsorted, {
      canvasLayerMode: "logic",
      logicItems: summariesOnly,
    });
    const [gate] = gateOf(graph);
    expect(gate.id).toBe("route-gate:a:a");
    expect(gate.data.details.routeOptions).toEqual([
      { id: "r1", index: 0, mode: "conditional", label: "", condition: "v ==" },
      { id: "fb", index: 1, mode: "fallback", label: "", condition: "Always" },
    ]);
    expect(gate.data.badges).toEqual(["2 routes", "1 conditional", "v =="]);
    expect(edgeLines(graph)).toEqual([
      "entry start:s -> a",
      "contains a -> route-gate:a:a",
      "transition route-gate:a:a[route:output] -> b",
      "transition route-gate:a:a[route:output] -> c",
    ]);
    const routes = graph.edges.filter(
      (edge) => edge.data?.kind === "transition",
    );
    expect(
      routes.map((edge) => [edge.id, edge.data?.routeIndex, edge.animated]),
    ).toEqual([
      ["edge:transition:fb", 1, true],
      ["edge:transition:r1", 0, true],
    ]);
    // The logic-layer gate is centred on the small gate at its default place beside the source.
    const source = node(graph, "a").position;
    expect(gate.position).toEqual({
      x: source.x + 288 + 17 - 84,
      y: source.y + 4 + 17 - 46,
    });
  });

  it("gives an event without inbound routes one placeholder port and no open end when it has a way out", () => {
    const graph = build(
      {
        ...base,
        events: [
          base.events[0],
          {
            id: "b",
            name: "B",
            transitions: [{ id: "out", from: "b", to: "c" }],
          },
          base.events[2],
        ],
      },
      { scope: { kind: "event", id: "b" } },
    );
    const ports = graph.nodes
      .filter((n) => n.data.kind === "boundary")
      .map((n) => `${n.id} ${n.data.title}`);
    expect(ports).toEqual([
      "boundary:b:input:entry No incoming route",
      "boundary:b:output:restart Restart event",
      "boundary:b:output:out C",
    ]);
  });

  it("gives an empty event the default working area", () => {
    const graph = build(base, { scope: { kind: "event", id: "c" } });
    const workspace = node(graph, "workspace:event:c");
    expect({
      ...workspace.position,
      width: workspace.width,
      height: workspace.height,
    }).toEqual({ x: 220, y: 40, width: 720, height: 460 });
  });

  it("summarises each node's own logic in the logic layer, with items from the given describers", () => {
    const docksGraph = buildCanvasGraph(sample, {
      scope: { kind: "sequence", id: "sequence:act-1" },
      canvasLayerMode: "logic",
      logicItems: {
        conditionItems: (_project, conditions) =>
          conditions
            ? [{ text: "Gold · Value · >= · 2", status: "enabled" }]
            : [],
        consequenceItems: (_project, effects) =>
          effects.map(() => ({ text: "Gold · add · 1", status: "missing" })),
      },
    });
    expect(node(docksGraph, "event:docks").data.logicSummary).toEqual({
      when: "Gold · Value · >= · 2",
      then: "1 · Gold · add · 1",
      expanded: false,
      whenItems: [{ text: "Gold · Value · >= · 2", status: "enabled" }],
      thenItems: [{ text: "Gold · add · 1", status: "missing" }],
      warningCount: 1,
    });
    const plain = buildCanvasGraph(sample, {
      scope: docks,
      canvasLayerMode: "logic",
      logicItems: summariesOnly,
    });
    expect(node(plain, "beat:event:docks:b2").data.logicSummary).toMatchObject({
      when: "item:lantern has owned",
      then: "No effects",
    });
    expect(node(plain, "beat:event:docks:b1").data.logicSummary).toMatchObject({
      when: "Always",
    });
    expect(
      buildCanvasGraph(sample, { scope: docks }).nodes.every(
        (n) => n.data.canvasLayerMode === "visual" && !n.data.logicSummary,
      ),
    ).toBe(true);
  });

  it("takes the scope's stored viewport, else the canvas's", () => {
    const withViewports = {
      ...sample,
      canvas: {
        ...sample.canvas,
        viewport: { x: 1, y: 2, zoom: 0.5 },
        scopes: {
          ...sample.canvas.scopes,
          "event:event:docks": { nodes: {}, viewport: { x: 9, y: 8, zoom: 2 } },
        },
      },
    } as StoryProject;
    expect(buildCanvasGraph(withViewports, { scope: docks }).viewport).toEqual({
      x: 9,
      y: 8,
      zoom: 2,
    });
    expect(
      buildCanvasGraph(withViewports, {
        scope: { kind: "sequence", id: "sequence:act-1" },
      }).viewport,
    ).toEqual({ x: 1, y: 2, zoom: 0.5 });
  });
});

describe("event text counters", () => {
  const counters = (project: StoryProject) =>
    buildCanvasGraph(project, {
      scope: { kind: "sequence", id: "sequence:act-1" },
      authoringDisplay: {
        showDecisionCount: false,
        showOutcomeCount: false,
        showDialogueCount: false,
        showWordCount: true,
      },
    }).nodes.find((n) => n.id === "event:docks")!.data.infoBadges;

  it("counts code points and words once per block, and again after a text edit or a new catalogue", () => {
    const withText = (content: string) => ({
      ...sample,
      scriptDocuments: sample.scriptDocuments.map((document) => ({
        ...document,
        blocks: document.blocks.map((block) =>
          block.id === "block:1" ? { ...block, content } : block,
        ),
      })),
    });
    const before = counters(sample);
    expect(before).toEqual([
      { kind: "characters", count: 143 },
      { kind: "words", count: 30 },
    ]);
    // Astral characters count once; runs of any whitespace part words.
    const edited = withText("  😀 漢字\u00a0two\t\nwords  ");
    expect(counters(edited)).toEqual([
      { kind: "characters", count: 143 - 32 + 15 },
      { kind: "words", count: 30 - 7 + 4 },
    ]);
    const catalog = {
      primaryLocale: "es",
      locales: ["es"],
      entries: { "script.script:harbor.block:1": { values: { es: "Hola" } } },
    };
    expect(counters({ ...edited, localizationCatalog: catalog })).toEqual([
      { kind: "characters", count: 143 - 32 + 4 },
      { kind: "words", count: 30 - 7 + 1 },
    ]);
  });
});

describe("colours", () => {
  it("hashes like h = 31 h + code unit in 32 bits, never negative", () => {
    expect(hashString("")).toBe(0);
    expect(hashString("ab")).toBe(31 * 97 + 98);
    expect(
      hashString("a much longer branch id that overflows"),
    ).toBeGreaterThanOrEqual(0);
  });

  it.each([
    [
      "the category's colour first",
      { id: "x", label: "X", color: "#010101" },
      "normal",
      { event: "#020202" },
      "#010101",
    ],
    [
      "else the settings' event colour",
      undefined,
      "normal",
      { event: "#020202" },
      "#020202",
    ],
    ["else the type's default", undefined, "exploration", undefined, "#2da66f"],
    [
      "else a palette colour picked by the type (3105 mod 8 = 1)",
      undefined,
      "ab",
      undefined,
      "#2da66f",
    ],
  ])("eventAccentColor: %s", (_case, category, type, colors, expected) => {
    expect(eventAccentColor(category, { type }, colors)).toBe(expected);
  });

  it("takes a branch's own colour, else one picked by its id, else the settings'", () => {
    expect(
      branchAccentColor(
        { id: "b", title: "B", eventIds: [], color: "#0a0a0a" } as never,
        "b",
        undefined,
      ),
    ).toBe("#0a0a0a");
    expect(branchAccentColor(undefined, "ab", { branch: "#0b0b0b" })).toBe(
      "#2da66f",
    );
    expect(branchAccentColor(undefined, undefined, { branch: "#0b0b0b" })).toBe(
      "#0b0b0b",
    );
  });
});

describe("findBrokenCanvasEdges", () => {
  it("reports each missing end of an edge", () => {
    const graph = buildCanvasGraph(sample, {
      scope: { kind: "sequence", id: "sequence:act-1" },
    });
    const broken = {
      id: "edge:transition:x",
      source: "gone:a",
      target: "event:docks",
    } as StoryCanvasEdge;
    expect(
      findBrokenCanvasEdges(graph.nodes, [...graph.edges, broken]),
    ).toEqual([
      {
        code: "broken_transition",
        severity: "error",
        message:
          'Canvas edge "edge:transition:x" has missing source node "gone:a".',
        id: "edge:transition:x",
        ref: "gone:a",
      },
    ]);
  });
});
