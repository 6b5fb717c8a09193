// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { ReactFlowProvider, type NodeProps } from "@xyflow/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { buildCanvasGraph } from "../model/canvas/buildCanvasGraph";
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import { badgeText, nodeHandles } from "./nodeHandles";
import { StoryNode } from "./StoryNode";
import {
  createMotionSource,
  MotionWatchContext,
  type ViewportMotionState,
} from "./ViewportMotion";

afterEach(cleanup);

const sample = normalizeProject(sampleProjectInput);
const docks = buildCanvasGraph(sample, {
  scope: { kind: "event", id: "event:docks" },
}).nodes;
const sequence = buildCanvasGraph(sample, {
  scope: { kind: "sequence", id: "sequence:act-1" },
}).nodes;
const byId = (nodes: readonly StoryCanvasNode[], id: string) =>
  nodes.find((node) => node.id === id)!;

function renderNode(node: StoryCanvasNode, selected = false) {
  const props = {
    id: node.id,
    data: node.data,
    selected,
    type: "story",
  } as unknown as NodeProps<StoryCanvasNode>;
  const { container } = render(
    <ReactFlowProvider>
      <StoryNode {...props} />
    </ReactFlowProvider>,
  );
  const root = container.querySelector(".story-node")!;
  const handles = (type: string) =>
    [...container.querySelectorAll(`.react-flow__handle.${type}`)].map(
      (handle) => handle.getAttribute("data-handleid"),
    );
  return {
    container,
    root,
    source: handles("source"),
    target: handles("target"),
  };
}

describe("StoryNode", () => {
  it.each([
    // node, classes on the root, source handle ids, target handle count
    ["start:sequence:act-1", sequence, "story-node start", [null], 0],
    ["event:docks", sequence, "story-node event event-overview", [null], 1],
    [
      "event:lighthouse",
      sequence,
      "story-node event event-overview terminal",
      [],
      1,
    ],
    [
      "decision:event:docks:c1",
      docks,
      "story-node decision decision-container",
      ["outcome:event:docks:c1:o1", "outcome:event:docks:c1:o2"],
      1,
    ],
    [
      "beat:event:docks:b1",
      docks,
      "story-node speech-beat-node inline-editor",
      [null],
      1,
    ],
    [
      "dialogue-start:event:docks:t1",
      docks,
      "story-node dialogueStart dialogue-trigger-node",
      [null],
      0,
    ],
    [
      "boundary:event:docks:input:sequence-entry:sequence:act-1",
      docks,
      "story-node boundary boundary-input",
      [null],
      0,
    ],
    [
      "boundary:event:docks:output:exit",
      docks,
      "story-node boundary boundary-output",
      [],
      1,
    ],
    ["end-adder:event:docks", docks, "story-node end-adder", [], 0],
  ] as const)("%s", (id, nodes, classes, sources, targets) => {
    const view = renderNode(byId(nodes, id));
    expect(view.root.className).toBe(classes);
    expect(view.source).toEqual(sources);
    expect(view.target).toHaveLength(targets);
  });

  it("a logic gate states its rule and routes out of route:output", () => {
    const gate: StoryCanvasNode = {
      id: "route-gate:event:docks:event:docks",
      type: "story",
      position: { x: 0, y: 0 },
      data: {
        kind: "routeGate",
        title: "Conditions",
        subtitle: "2 routes",
        storyObjectId: "route-gate:event:docks:event:docks",
        badges: [],
        infoBadges: [],
        details: {
          junctionPresentation: "gate",
          routeOptions: [{ mode: "conditional" }, { mode: "conditional" }],
        },
      },
    };
    const view = renderNode(gate);
    expect(view.root.className).toBe("story-node route-junction gate");
    expect(view.root.textContent).toContain("First valid route wins");
    expect(view.source).toEqual(["route:output"]);
  });

  it("a decision without outcomes asks for one and has no source handle", () => {
    const decision = byId(docks, "decision:event:docks:c1");
    const empty = {
      ...decision,
      data: {
        ...decision.data,
        details: { ...decision.data.details, options: [] },
      },
    };
    const view = renderNode(empty);
    expect(view.root.textContent).toContain(
      "Add an outcome to create an option.",
    );
    expect(view.source).toEqual([]);
  });

  it("a beat's text is sent once, when the box loses focus", () => {
    const beat = byId(docks, "beat:event:docks:b1");
    const onTextUpdate = vi.fn();
    const quickEditor = {
      primaryLocale: "en",
      languages: ["en"],
      speakerOptions: [],
      onTextUpdate,
      values: { en: "Old" },
    };
    const view = renderNode({
      ...beat,
      data: { ...beat.data, details: { ...beat.data.details, quickEditor } },
    });
    const box = view.container.querySelector("textarea")!;
    expect(box.getAttribute("aria-label")).toBe("Dialogue text");
    expect(box.className).toContain("nodrag nopan");
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: "New" } });
    expect(onTextUpdate).not.toHaveBeenCalled();
    fireEvent.blur(box);
    expect(onTextUpdate).toHaveBeenCalledWith("en", "New");
  });

  it("marks selection and the inspector state on the root", () => {
    const event = byId(sequence, "event:docks");
    const view = renderNode(
      {
        ...event,
        data: {
          ...event.data,
          details: { ...event.data.details, inspectorState: "expanded" },
        },
      },
      true,
    );
    expect(view.root.className).toBe(
      "story-node event event-overview inspector-expanded selected",
    );
  });
});

describe("a node entering the view while it moves", () => {
  const size = { width: 181, height: 67 };
  function renderInMotion(
    node: StoryCanvasNode,
    state: ViewportMotionState | undefined,
  ) {
    const motion = createMotionSource();
    motion.set(state);
    const props = {
      id: node.id,
      data: node.data,
      selected: false,
      type: "story",
    } as unknown as NodeProps<StoryCanvasNode>;
    const { container } = render(
      <ReactFlowProvider initialNodes={[{ ...node, measured: size }]}>
        <MotionWatchContext.Provider value={motion}>
          <StoryNode {...props} />
        </MotionWatchContext.Provider>
      </ReactFlowProvider>,
    );
    const root = () => container.querySelector<HTMLElement>(".story-node")!;
    const handles = (type: string) =>
      [...container.querySelectorAll(`.react-flow__handle.${type}`)].map(
        (handle) => handle.getAttribute("data-handleid"),
      );
    return { motion, root, handles };
  }

  const area = docks.find((node) => node.data.kind === "workspace")!;
  it.each([
    // node, the card's classes, source handle ids, target handles, whether it shows its title
    ["event:docks", sequence, "event event-overview", [null], 1, true],
    [
      "decision:event:docks:c1",
      docks,
      "decision decision-container",
      null,
      1,
      true,
    ],
    [area.id, docks, "workspace-node", null, 0, false],
  ])(
    "%s is sketched at its known size zoomed out, with its handles, and drawn whole at rest",
    (id, nodes, classes, sources, targets, titled) => {
      const node = byId(nodes, id);
      const whole = renderNode(node);
      const wholeSources = whole.source;
      cleanup();
      const view = renderInMotion(node, "far");
      expect(view.root().className).toBe(
        `story-node ${classes} story-node-sketch`,
      );
      expect(view.root().style.width).toBe("181px");
      expect(view.root().style.height).toBe("67px");
      expect(view.root().textContent).toBe(titled ? node.data.title : "");
      // The handles edges attach to are the whole node's, so edges stay drawn.
      expect(view.handles("source")).toEqual(sources ?? wholeSources);
      expect(view.handles("target")).toHaveLength(targets);

      act(() => view.motion.set(undefined));
      expect(view.root().className).not.toContain("story-node-sketch");
      expect(view.root().className).toContain(classes);
      expect(view.handles("source")).toEqual(wholeSources);
    },
  );

  it.each([["moving" as const], [undefined]])(
    "is drawn whole when the view is %s",
    (state) => {
      const view = renderInMotion(byId(sequence, "event:docks"), state);
      expect(view.root().className).not.toContain("story-node-sketch");
      expect(view.root().querySelector(".event-branch-tag")).not.toBeNull();
    },
  );
});

describe("node helpers", () => {
  it("cuts a 23-character badge to 19 and ...", () => {
    expect(badgeText("a".repeat(23))).toBe(`${"a".repeat(19)}...`);
    expect(badgeText("a".repeat(22))).toBe("a".repeat(22));
  });

  it("an event with outcome ports keeps its own source only with a direct output", () => {
    const event = byId(sequence, "event:docks");
    const logic = { ...event.data, canvasLayerMode: "logic" as const };
    expect(
      nodeHandles({
        ...logic,
        details: { ...logic.details, hasLogicDirectOutput: false },
      }).source,
    ).toBe(false);
    expect(
      nodeHandles({
        ...logic,
        details: { ...logic.details, hasLogicDirectOutput: true },
      }).source,
    ).toBe(true);
  });
});
