import type { CanvasLayerMode } from "../model/canvas/canvasGraphTypes";
import type { StoryProject } from "../model/project";
import type { CommitProjectChange } from "./inspectorCommit";
import type { ApplyVesket } from "./vesketTypes";

/** What every form receives from the inspector: the project it shows and the root's paths back. */
export interface FormContext {
  readonly project: StoryProject;
  readonly commit: CommitProjectChange;
  readonly onApplyVesket: ApplyVesket;
  readonly canvasLayerMode: CanvasLayerMode;
  /** The primary locale the root writes beat text in. */
  readonly primaryLocale: string;
}
