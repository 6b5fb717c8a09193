/** Locating a node: the canvas moves to the scope that draws it when the one shown does not. */
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import {
  eventIdOfNodeId,
  parentScopeOfNode,
  showScope,
} from "../canvas/scopeNavigation";
import type { StoryProject } from "../project";

/** The project showing the node's scope; the same project when the node is drawn now or has no scope. */
export function showNodeScope(
  project: StoryProject,
  drawn: readonly StoryCanvasNode[],
  nodeId: string,
): StoryProject {
  if (drawn.some((node) => node.id === nodeId)) return project;
  const selection = { type: "node", id: nodeId } as const;
  const scope = parentScopeOfNode(
    project,
    selection,
    eventIdOfNodeId(project, selection),
  );
  return scope ? showScope(project, scope) : project;
}
