// @vitest-environment jsdom
import {
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { buildCanvasGraph } from "../model/canvas/buildCanvasGraph";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { findEvent } from "../model/lookups";
import { normalizeProject } from "../model/normalizeProject";
import type { CanvasScope, StoryProject } from "../model/project";
import { StoryCanvasArea, type StoryCanvasAreaProps } from "./StoryCanvasArea";
import { stubResizeObserver } from "../../suite/web/testing/resizeObserverStub";

beforeAll(() => {
  stubResizeObserver();
  // React Flow reads the viewport's scale from it when it measures handles.
  globalThis.DOMMatrixReadOnly ??= class {
    m22 = 1;
  } as unknown as typeof DOMMatrixReadOnly;
  // The canvas draws only the nodes in its pane: give the pane a window's size.
  Object.defineProperties(HTMLElement.prototype, {
    offsetWidth: { configurable: true, get: () => 1200 },
    offsetHeight: { configurable: true, get: () => 800 },
  });
});
afterEach(cleanup);

const sample = normalizeProject(sampleProjectInput);
const docks: CanvasScope = { kind: "event", id: "event:docks" };

function renderArea(overrides: Partial<StoryCanvasAreaProps> = {}) {
  const project: StoryProject = {
    ...sample,
    canvas: { ...sample.canvas, activeScope: docks },
  };
  const graph = buildCanvasGraph(project, { scope: docks });
  const props: StoryCanvasAreaProps = {
    project,
    nodes: graph.nodes,
    edges: graph.edges,
    findings: [],
    selection: undefined,
    canvasBackground: {
      gridSize: 24,
      snapToGrid: true,
      showGrid: false,
      showDots: false,
      opacity: 0.5,
      connectionPadding: 24,
    },
    minimapOpen: false,
    canvasLayerMode: "visual",
    keyboardActive: true,
    onSelect: vi.fn(),
    onMessage: vi.fn(),
    onShowProject: vi.fn(),
    onToggleMinimap: vi.fn(),
    onLayerModeChange: vi.fn(),
    commitProjectChange: vi.fn(async () => true),
    ...overrides,
  };
  render(<StoryCanvasArea {...props} />);
  return props;
}

// The canvas fits its scope after the first frame: a node out of the first view is drawn once fitted.
const drawnNode = (nodeId: string) =>
  waitFor(() => {
    const node = document.querySelector(
      `.react-flow__node[data-id="${nodeId}"]`,
    );
    expect(node).not.toBeNull();
    return node!;
  });
const rightClick = (nodeId: string) =>
  fireEvent.contextMenu(
    document.querySelector(`.react-flow__node[data-id="${nodeId}"]`)!,
  );
const menuEntry = (label: string) =>
  [...document.querySelectorAll(".canvas-context-menu button")].find(
    (button) => button.textContent?.trim() === label,
  ) as HTMLButtonElement | undefined;

describe("the canvas slot's node creation", () => {
  it("groups the selected beat under the name given in the prompt", async () => {
    const props = renderArea();
    rightClick("beat:event:docks:b3");
    fireEvent.click(menuEntry("Create Dialogue from selection")!);
    const input = await screen.findByRole("textbox", { name: "Dialogue name" });
    expect((input as HTMLInputElement).value).toMatch(/ · Docks · Dialogue 2$/);
    fireEvent.change(input, { target: { value: "Quarrel" } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    await waitFor(() => expect(props.commitProjectChange).toHaveBeenCalled());
    const [label, change] = vi.mocked(props.commitProjectChange).mock.calls[0]!;
    expect(label).toBe("Created dialogue");
    const project = "sequences" in change ? change : change.project;
    const quarrel = findEvent(project, "event:docks")!.dialogues.find(
      (dialogue) => dialogue.title === "Quarrel",
    );
    expect(quarrel?.beats.map((beat) => beat.id)).toEqual(["b3"]);
  });

  it("adds no connected node to the placeholder story and says why", async () => {
    const props = renderArea({ placeholderStory: true });
    const beat = await drawnNode("beat:event:docks:b4");
    fireEvent.click(
      beat.querySelector("button[aria-label='Add connected node']")!,
    );
    const decision = [...beat.querySelectorAll("[role=menuitem]")].find(
      (item) => item.textContent?.trim() === "Decision",
    )!;
    fireEvent.click(decision);
    expect(props.onMessage).toHaveBeenCalledWith(
      "Create an Orvanel Brindlewick story before adding narrative nodes.",
    );
    expect(props.commitProjectChange).not.toHaveBeenCalled();
  });

  it("commits a decision connected from the beat's + menu", async () => {
    const props = renderArea();
    const beat = await drawnNode("beat:event:docks:b4");
    fireEvent.click(
      beat.querySelector("button[aria-label='Add connected node']")!,
    );
    fireEvent.click(
      [...beat.querySelectorAll("[role=menuitem]")].find(
        (item) => item.textContent?.trim() === "Decision",
      )!,
    );
    const [label, change] = vi.mocked(props.commitProjectChange).mock.calls[0]!;
    expect(label).toBe("Created connected narrative node");
    const project = "sequences" in change ? change : change.project;
    expect(
      findEvent(project, "event:docks")!.transitions.some(
        (transition) =>
          transition.from === "beat:event:docks:b4" &&
          transition.to.startsWith("decision:event:docks:"),
      ),
    ).toBe(true);
  });
});
