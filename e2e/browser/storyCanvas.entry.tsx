// The story canvas view on a plain page for the browser test: the sample story's dialogue scope or the event
// scope, with a small stand-in for the root that commits accepted edits and records refusals.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { StoryCanvasView } from "../../apps/brindlewick/canvas/StoryCanvasView";
import { buildCanvasGraph } from "../../apps/brindlewick/model/canvas/buildCanvasGraph";
import type { CanvasEdit } from "../../apps/brindlewick/model/canvasRules/canvasEdit";
import { sampleProjectInput } from "../../apps/brindlewick/model/fixtures/sampleProject";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import type { CanvasScope } from "../../apps/brindlewick/model/project";

const state = { messages: [] as string[], commits: [] as string[] };

function Harness({ scope }: { scope: CanvasScope }) {
  const [project, setProject] = useState(() =>
    normalizeProject(sampleProjectInput),
  );
  const graph = buildCanvasGraph(project, { scope });
  const commit = (edit: CanvasEdit) => {
    state.commits.push(edit.label ?? "");
    setProject(edit.project);
  };
  return (
    <div style={{ width: "1200px", height: "800px" }}>
      <StoryCanvasView
        project={project}
        nodes={graph.nodes}
        edges={graph.edges}
        findings={[]}
        activeScope={scope}
        canvasBackground={{
          gridSize: 24,
          snapToGrid: false,
          showGrid: true,
          showDots: false,
          opacity: 0.5,
          connectionPadding: 24,
        }}
        minimapOpen
        canvasLayerMode="visual"
        commitProjectChange={commit}
        onMessage={(message) => state.messages.push(message)}
        onCanvasSelect={() => undefined}
        onNavigateScope={() => undefined}
      />
    </div>
  );
}

function mount(element: HTMLElement, scope: CanvasScope) {
  createRoot(element).render(<Harness scope={scope} />);
}

Object.assign(window, { storyCanvas: { mount, state } });
