// The canvas graph and the findings are derived from the project; they are rebuilt only when it or the
// display settings change. The findings follow once the frame showing the project is painted: checking a
// large story takes longer than drawing its canvas, and the canvas's first frame does not wait for them.
import { startTransition, useEffect, useMemo, useState } from "react";
import { afterNextPaint } from "../../../suite/web/ui/afterNextPaint";
import {
  buildCanvasGraph,
  findBrokenCanvasEdges,
} from "../../model/canvas/buildCanvasGraph";
import type { CanvasGraph } from "../../model/canvas/canvasGraphTypes";
import type { StoryProject } from "../../model/project";
import { validateStoryProject } from "../../model/validator";
import type { StoryFinding } from "../../model/storyFinding";
import type { StorySettings } from "../../settings/storySettings";

const emptyGraph: CanvasGraph = { nodes: [], edges: [], files: [] };

interface Checked {
  readonly project: StoryProject | undefined;
  readonly graph: CanvasGraph;
}
const unchecked: Checked = { project: undefined, graph: emptyGraph };

export function useCanvasGraph(
  project: StoryProject | undefined,
  settings: Pick<
    StorySettings,
    "nodeColors" | "canvasBackground" | "authoringDisplay"
  >,
  layerMode: "visual" | "logic",
): { readonly graph: CanvasGraph; readonly findings: readonly StoryFinding[] } {
  const { nodeColors, authoringDisplay } = settings;
  const gridSize = settings.canvasBackground.gridSize;
  const graph = useMemo(
    () =>
      project
        ? buildCanvasGraph(project, {
            nodeColors,
            gridSize,
            authoringDisplay,
            canvasLayerMode: layerMode,
          })
        : emptyGraph,
    [project, nodeColors, gridSize, authoringDisplay, layerMode],
  );
  const current = useMemo<Checked>(
    () => ({ project, graph }),
    [project, graph],
  );
  // The project and the graph the findings describe belong to the same render.
  const [checked, setChecked] = useState(unchecked);
  useEffect(
    () => afterNextPaint(() => startTransition(() => setChecked(current))),
    [current],
  );
  const findings = useMemo(
    () =>
      checked.project
        ? [
            ...validateStoryProject(checked.project),
            ...findBrokenCanvasEdges(checked.graph.nodes, checked.graph.edges),
          ]
        : [],
    [checked],
  );
  return { graph, findings };
}
