import type { CanvasLayerMode } from "../model/canvas/canvasGraphTypes";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { CommitEventEdit, CommitProjectChange } from "./inspectorCommit";
import type { ApplyVesket } from "./vesketTypes";

/** What every form receives from the inspector: the project it shows and the root's paths back. */
export interface FormContext {
  readonly project: StoryProject;
  readonly commit: CommitProjectChange;
  /** Edits of one event's own records: applied at once, outside the undo stack, while that event is the one being worked on. */
  readonly commitEvent: CommitEventEdit;
  readonly onApplyVesket: ApplyVesket;
  readonly canvasLayerMode: CanvasLayerMode;
  /** The primary locale the root writes beat text in. */
  readonly primaryLocale: string;
  /** Asks the writer a yes/no question; without it nothing that needs an answer goes ahead. */
  readonly confirm?: (message: string) => Promise<boolean>;
  readonly onSelect?: (selection: StorySelection) => void;
  /** Opens the card of another object. */
  readonly onOpenInspector?: (selection: StorySelection) => void;
}
