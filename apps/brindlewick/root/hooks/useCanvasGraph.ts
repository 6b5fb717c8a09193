// The canvas graph and the findings are derived from the project; they are rebuilt only when it or the
// display settings change.
import { useMemo } from "react";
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
  const findings = useMemo(
    () =>
      project
        ? [
            ...validateStoryProject(project),
            ...findBrokenCanvasEdges(graph.nodes, graph.edges),
          ]
        : [],
    [project, graph],
  );
  return { graph, findings };
}
