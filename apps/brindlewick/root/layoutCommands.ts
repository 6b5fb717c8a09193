// Laying the active sequence out again by the chosen layout, as one commit the writer can undo.
import { applyAutoLayout, type AutoLayout } from "../model/canvas/autoLayout";
import type { StoryProject } from "../model/project";

export interface LayoutSettings {
  readonly canvasLayout: AutoLayout;
  readonly canvasBackground: {
    readonly snapToGrid: boolean;
    readonly gridSize: number;
  };
}

export function applyLayoutCommand(
  project: StoryProject,
  settings: LayoutSettings,
): { readonly label: string; readonly project: StoryProject } {
  return {
    label: `Applied ${settings.canvasLayout} layout`,
    project: applyAutoLayout(project, settings.canvasLayout, {
      snapToGrid: settings.canvasBackground.snapToGrid,
      gridSize: settings.canvasBackground.gridSize,
    }),
  };
}
