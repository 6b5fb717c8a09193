// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { buildCanvasGraph } from "../model/canvas/buildCanvasGraph";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { CanvasScope } from "../model/project";
import type { StoryFinding } from "../model/storyFinding";
import { localeDisplayName } from "../model/localisation";
import { EdgeLabelEditor } from "./EdgeLabelEditor";
import { StoryCanvasView, type StoryCanvasViewProps } from "./StoryCanvasView";
import { stubResizeObserver } from "../../suite/web/testing/resizeObserverStub";

beforeAll(() => {
  stubResizeObserver();
});
afterEach(cleanup);

const sample = normalizeProject(sampleProjectInput);
const sequence: CanvasScope = { kind: "sequence", id: "sequence:act-1" };
const graph = buildCanvasGraph(sample, { scope: sequence });

function renderView(overrides: Partial<StoryCanvasViewProps> = {}) {
  const props: StoryCanvasViewProps = {
    project: sample,
    nodes: graph.nodes,
    edges: graph.edges,
    findings: [],
    activeScope: sequence,
    canvasBackground: {
      gridSize: 24,
      snapToGrid: false,
      showGrid: true,
      showDots: false,
      opacity: 0.5,
      connectionPadding: 24,
    },
    minimapOpen: true,
    canvasLayerMode: "visual",
    commitProjectChange: vi.fn(),
    onMessage: vi.fn(),
    onCanvasSelect: vi.fn(),
    onNavigateScope: vi.fn(),
    ...overrides,
  };
  render(<StoryCanvasView {...props} />);
  return props;
}

describe("StoryCanvasView", () => {
  it("draws the scope's nodes inside a canvas shell with the layer class", () => {
    renderView();
    expect(
      document.querySelector("section.canvas-shell.canvas-layer-visual"),
    ).not.toBeNull();
    expect(document.querySelectorAll(".story-node").length).toBeGreaterThan(0);
  });

  it("Delete on an event commits its removal", () => {
    const props = renderView({
      selection: { type: "node", id: "event:lighthouse" },
    });
    fireEvent.keyDown(window, { key: "Delete" });
    expect(props.commitProjectChange).toHaveBeenCalledWith(
      expect.objectContaining({
        label: "Canvas updated",
        clearSelection: true,
      }),
    );
  });

  it("Delete on a structural node shows the refusal and commits nothing", () => {
    const props = renderView({
      selection: { type: "node", id: "start:sequence:act-1" },
    });
    fireEvent.keyDown(window, { key: "Delete" });
    expect(props.onMessage).toHaveBeenCalledWith(
      "This canvas anchor is structural and cannot be deleted.",
    );
    expect(props.commitProjectChange).not.toHaveBeenCalled();
  });

  it("copy then paste commits a copy under a new id", () => {
    const props = renderView({
      selection: { type: "node", id: "event:lighthouse" },
    });
    fireEvent.keyDown(window, { key: "c", ctrlKey: true });
    expect(props.onMessage).toHaveBeenCalledWith("Copied 1 node");
    fireEvent.keyDown(window, { key: "v", ctrlKey: true });
    expect(props.commitProjectChange).toHaveBeenCalledWith(
      expect.objectContaining({
        label: "Pasted 1 node",
        selection: { type: "node", id: "event:lighthouse-copy" },
      }),
    );
  });

  it("leaves Delete alone while another application is in front", () => {
    const props = renderView({
      selection: { type: "node", id: "event:lighthouse" },
      keyboardActive: false,
    });
    fireEvent.keyDown(window, { key: "Delete" });
    expect(props.commitProjectChange).not.toHaveBeenCalled();
  });

  it("keys typed into a text field are left alone", () => {
    const props = renderView({
      selection: { type: "node", id: "event:lighthouse" },
    });
    const input = document.createElement("input");
    document.body.append(input);
    fireEvent.keyDown(input, { key: "Delete" });
    expect(props.commitProjectChange).not.toHaveBeenCalled();
    input.remove();
  });

  it("the findings control summarises, and offers Locate only for findings it can find", () => {
    const findings: StoryFinding[] = [
      {
        code: "missing_event",
        severity: "error",
        message: "Missing.",
        id: "sequence:act-1",
        ref: "event:gone",
      },
      { code: "missing_event", severity: "error", message: "Nowhere." },
    ];
    const onLocateFinding = vi.fn();
    renderView({ findings, onLocateFinding });
    // The count the button shows is part of its name.
    const button = screen.getByLabelText(
      "Validation status: 2 errors, 2 total findings",
    );
    expect(button.textContent).toBe("2");
    expect(button.className).toContain("canvas-findings-button error");
    fireEvent.click(button);
    expect(screen.getByText("2 total findings")).toBeDefined();
    const locate = screen.getAllByText("Locate");
    expect(locate).toHaveLength(1);
    fireEvent.click(locate[0]);
    expect(onLocateFinding).toHaveBeenCalledWith(findings[0]);
    expect(screen.getByText("Remove reference")).toBeDefined();
  });
});

describe("canvas language and organize tools", () => {
  it("a canvas language removed from the universe falls back to the primary one", () => {
    const props = renderView({ primaryLocale: "en", locales: ["en", "fr"] });
    const button = () =>
      screen.getByRole("button", { name: /^Canvas language/ });
    fireEvent.click(button());
    const options = screen.getAllByRole("option");
    expect(options.map((option) => option.textContent)).toEqual([
      `${localeDisplayName("en")} · Primary`,
      localeDisplayName("fr"),
    ]);
    fireEvent.click(options[1]);
    expect(button().textContent).toBe(localeDisplayName("fr"));
    cleanup();
    render(<StoryCanvasView {...props} locales={["en"]} />);
    expect(button().textContent).toBe(localeDisplayName("en"));
  });

  it("arranges only the selected content nodes of a nested scope, with the chosen options", () => {
    const docks: CanvasScope = { kind: "event", id: "event:docks" };
    const inside = buildCanvasGraph(sample, { scope: docks });
    const beat = inside.nodes.find((node) => node.data.kind === "speechBeat")!;
    const onArrangeScopeNodes = vi.fn();
    renderView({
      activeScope: docks,
      nodes: inside.nodes.map((node) =>
        node.id === beat.id ? { ...node, selected: true } : node,
      ),
      edges: inside.edges,
      onArrangeScopeNodes,
    });
    fireEvent.mouseEnter(
      screen.getByRole("button", { name: "Arrange nodes in grid" })
        .parentElement!,
    );
    screen.getByText("Ordena solo los 1 nodos seleccionados.");
    fireEvent.change(screen.getByLabelText("columnas"), {
      target: { value: "99" },
    });
    fireEvent.change(screen.getByLabelText("espacio horizontal · grid"), {
      target: { value: "x" },
    });
    fireEvent.change(screen.getByLabelText("Layout mode"), {
      target: { value: "linear" },
    });
    expect(screen.queryByLabelText("columnas")).toBeNull();
    fireEvent.click(screen.getByText("Ordenar en línea"));
    expect(onArrangeScopeNodes).toHaveBeenCalledWith({
      mode: "linear",
      columns: 24,
      horizontalGapCells: 0,
      verticalGapCells: 3,
      selectedNodeIds: [beat.id],
    });
  });

  it("the sequence scope has no organize tools", () => {
    renderView();
    expect(
      screen.queryByRole("button", { name: "Adapt canvas size" }),
    ).toBeNull();
  });
});

describe("the canvas tools' layout command", () => {
  const openTools = () =>
    fireEvent.click(screen.getByTitle("More canvas tools"));
  it("lays the sequence out again from the tools, and is not offered inside an event", () => {
    const onApplyLayout = vi.fn();
    renderView({ onApplyLayout });
    openTools();
    fireEvent.click(screen.getByRole("button", { name: "Apply layout" }));
    expect(onApplyLayout).toHaveBeenCalledTimes(1);
    cleanup();

    const docks: CanvasScope = { kind: "event", id: "event:docks" };
    renderView({
      onApplyLayout,
      activeScope: docks,
      nodes: buildCanvasGraph(sample, { scope: docks }).nodes,
      edges: [],
    });
    openTools();
    expect(screen.queryByRole("button", { name: "Apply layout" })).toBeNull();
  });
});

describe("EdgeLabelEditor", () => {
  const draft = {
    edgeId: "edge:transition:tr1",
    x: 10,
    y: 20,
    label: "Onward",
  };
  const open = () => {
    const onCommit = vi.fn();
    const onClose = vi.fn();
    render(
      <EdgeLabelEditor draft={draft} onCommit={onCommit} onClose={onClose} />,
    );
    const input = screen.getByRole("textbox", { name: "Edge label" });
    return { onCommit, onClose, input };
  };
  // Each row: what is typed, how the edit ends, and the label committed (none when nothing changes).
  const cases: readonly {
    name: string;
    typed: string;
    end: "enter" | "escape" | "blur";
    commits?: string;
  }[] = [
    {
      name: "Enter commits the trimmed label",
      typed: "  To the pier ",
      end: "enter",
      commits: "To the pier",
    },
    {
      name: "leaving the field commits",
      typed: "Later",
      end: "blur",
      commits: "Later",
    },
    {
      name: "an emptied label clears it",
      typed: "",
      end: "enter",
      commits: "",
    },
    { name: "Escape keeps the old label", typed: "Nope", end: "escape" },
    {
      name: "an unchanged label commits nothing",
      typed: "Onward ",
      end: "enter",
    },
  ];
  it.each(cases)("$name", ({ typed, end, commits }) => {
    const { onCommit, onClose, input } = open();
    expect(input).toHaveProperty("value", "Onward");
    fireEvent.change(input, { target: { value: typed } });
    if (end === "enter") fireEvent.submit(input.closest("form")!);
    if (end === "escape") fireEvent.keyDown(input, { key: "Escape" });
    // The editor closes on its answer; the blur that follows must not commit a second time.
    fireEvent.blur(input);
    expect(onCommit.mock.calls).toEqual(
      commits === undefined ? [] : [["edge:transition:tr1", commits]],
    );
    expect(onClose).toHaveBeenCalled();
  });
});
