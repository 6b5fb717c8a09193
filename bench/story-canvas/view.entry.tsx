// The canvas view of the generated 1,000-event story's sequence scope, and the same nodes drawn by React Flow's
// default node component with the same flags, for the window benchmark. Each mount reports its first paint.
// The default nodes are uncontrolled, so React Flow applies their drag itself: with controlled nodes and no
// change handler a dragged node would not move, and its drag frames would measure nothing. Both fit the whole
// sequence in view, as the story canvas does on opening, so both draw the same visible nodes.
// The "opened" variant is the story canvas as the story root shows a story just read: its graph and
// findings are derived inside the measure, from a copy of the project none of the builders has seen, and
// the minimap is open as the default settings have it.
import {
  ReactFlow,
  ReactFlowProvider,
  useReactFlow,
  type Edge,
  type Node,
  type ReactFlowInstance,
} from "@xyflow/react";
import { createRoot, type Root } from "react-dom/client";
import { StoryCanvasView } from "../../apps/brindlewick/canvas/StoryCanvasView";
import { useCanvasGraph } from "../../apps/brindlewick/root/hooks/useCanvasGraph";
import type { StoryProject } from "../../apps/brindlewick/model/project";
import { buildCanvasGraph } from "../../apps/brindlewick/model/canvas/buildCanvasGraph";
import { generateProject } from "../../apps/brindlewick/model/fixtures/generatedProject";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import {
  defaultCanvasBackground,
  defaultStorySettings,
} from "../../apps/brindlewick/settings/storySettings";

const project = normalizeProject(generateProject(1000, 10));
const scope = { kind: "sequence" as const, id: project.sequences[0].id };
const graph = buildCanvasGraph(project, { scope });
const plainNodes: Node[] = graph.nodes.map((node) => ({
  id: node.id,
  position: node.position,
  data: { label: node.data.title },
}));
const plainEdges: Edge[] = graph.edges.map((edge) => ({
  id: edge.id,
  source: edge.source,
  target: edge.target,
}));
const viewport = { x: 0, y: 0, zoom: 1 };
// The story canvas pans with the middle button and selects with the left: the same gestures do the same here.
const PAN_BUTTONS = [1];
let root: Root | undefined;
let flow: ReactFlowInstance | undefined;

// Both variants share the provider's store, so the bench reaches either view through the same instance.
function ExposeFlow() {
  flow = useReactFlow();
  return null;
}

function OpenedStory(props: { readonly project: StoryProject }) {
  const { graph, findings } = useCanvasGraph(
    props.project,
    defaultStorySettings,
    "visual",
  );
  return (
    <StoryCanvasView
      project={props.project}
      nodes={graph.nodes}
      edges={graph.edges}
      findings={findings}
      activeScope={scope}
      viewport={viewport}
      canvasBackground={defaultCanvasBackground}
      minimapOpen={defaultStorySettings.minimapOpen}
      canvasLayerMode="visual"
      commitProjectChange={() => undefined}
      onMessage={() => undefined}
      onCanvasSelect={() => undefined}
      onNavigateScope={() => undefined}
    />
  );
}

function frame(): Promise<number> {
  return new Promise((done) =>
    requestAnimationFrame(() =>
      requestAnimationFrame(() => done(performance.now())),
    ),
  );
}

/** Mounts one variant and resolves with the time to the first frame that shows its nodes in the fitted view. */
async function mount(
  variant: "story" | "plain" | "opened",
  host: HTMLElement = document.body,
): Promise<number> {
  root?.unmount();
  // In the desktop window the host is an element over the running page, which must stay.
  host.innerHTML = "";
  const element = document.createElement("div");
  element.style.cssText = "width: 1200px; height: 800px";
  host.append(element);
  const opened =
    variant === "opened" ? (structuredClone(project) as StoryProject) : project;
  const start = performance.now();
  root = createRoot(element);
  root.render(
    <ReactFlowProvider>
      <ExposeFlow />
      {variant === "opened" ? (
        <OpenedStory project={opened} />
      ) : variant === "story" ? (
        <StoryCanvasView
          project={project}
          nodes={graph.nodes}
          edges={graph.edges}
          findings={[]}
          activeScope={scope}
          viewport={viewport}
          canvasBackground={defaultCanvasBackground}
          minimapOpen={false}
          canvasLayerMode="visual"
          commitProjectChange={() => undefined}
          onMessage={() => undefined}
          onCanvasSelect={() => undefined}
          onNavigateScope={() => undefined}
        />
      ) : (
        <div style={{ width: "100%", height: "100%" }}>
          <ReactFlow
            defaultNodes={plainNodes}
            defaultEdges={plainEdges}
            defaultViewport={viewport}
            fitView
            fitViewOptions={{ padding: 0.24 }}
            minZoom={0.05}
            onlyRenderVisibleElements
            panOnDrag={PAN_BUTTONS}
            selectionOnDrag
            proOptions={{ hideAttribution: true }}
          />
        </div>
      )}
    </ReactFlowProvider>,
  );
  // Both variants fit the whole sequence (zoom well under 1) once their nodes are known: the first frame
  // that counts is the fitted one, not a frame of the stored viewport just before it.
  let now = start;
  while (
    !element.querySelector(".react-flow__node") ||
    flow?.getViewport().zoom === viewport.zoom
  )
    now = await frame();
  // The frame drawn right after this check is the first to show the fitted nodes; what runs after it
  // (measuring the drawn nodes, the findings) delays the frames after, which the first paint includes.
  lastShown = now - start;
  return (await frame()) - start;
}
let lastShown = 0;

/** Frame intervals while `run` drives the page from outside; started and stopped around it. */
const frames = { last: 0, deltas: [] as number[], on: false };
function tick(now: number) {
  if (!frames.on) return;
  if (frames.last > 0) frames.deltas.push(now - frames.last);
  frames.last = now;
  requestAnimationFrame(tick);
}
function startFrames() {
  frames.deltas = [];
  frames.last = 0;
  frames.on = true;
  requestAnimationFrame(tick);
}
function stopFrames(): number[] {
  frames.on = false;
  return frames.deltas;
}

/** Zooms the view in on node `id` until it is `height` pixels tall on screen, and answers its box. */
async function focusNode(id: string, height = 60): Promise<DOMRect> {
  const node = flow?.getNode(id);
  if (!flow || !node) throw new Error(`no node ${id}`);
  const measured = node.measured?.height ?? 100;
  const width = node.measured?.width ?? 200;
  await flow.setCenter(
    node.position.x + width / 2,
    node.position.y + measured / 2,
    { zoom: height / measured, duration: 0 },
  );
  await frame();
  const element = document.querySelector(
    `.react-flow__node[data-id="${CSS.escape(id)}"]`,
  );
  if (!element) throw new Error(`node ${id} is not drawn`);
  return element.getBoundingClientRect();
}

Object.assign(window, {
  canvasBench: {
    mount,
    shown: () => lastShown,
    focusNode,
    flow: () => flow,
    startFrames,
    stopFrames,
    nodeCount: graph.nodes.length,
  },
});
