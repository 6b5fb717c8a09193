// "Locate" from an inspector card: the object is selected and the canvas centres on its node, entering
// the scope that draws it first when the node is not on the canvas shown now.
import type { CanvasFocusRequest } from "../model/canvas/canvasFocus";
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import {
  eventIdOfNodeId,
  parentScopeOfNode,
  showScope,
} from "../model/canvas/scopeNavigation";
import type { StorySelection } from "../model/storySelection";
import { showProject, type StoryRootState } from "./storyRootState";

export function locateOnCanvas(
  state: StoryRootState,
  shownNodes: readonly Pick<StoryCanvasNode, "id">[],
  selection: StorySelection,
): StoryRootState {
  const selected = { ...state, selection };
  const project = state.project;
  if (!project || selection.type !== "node") return selected;
  const serial = (state.focusRequest?.serial ?? 0) + 1;
  const request = (zoom?: number): CanvasFocusRequest => ({
    nodeId: selection.id,
    serial,
    ...(zoom !== undefined ? { zoom } : {}),
  });
  if (shownNodes.some((node) => node.id === selection.id))
    return { ...selected, focusRequest: request() };
  const scope = parentScopeOfNode(
    project,
    selection,
    eventIdOfNodeId(project, selection),
  );
  if (!scope) return selected;
  return {
    ...showProject(selected, showScope(project, scope)),
    focusRequest: request(1),
  };
}
