import type { ProjectEditResult } from "../model/editResult";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";

/** The root's one commit path: undoable and saved; answers whether the change was kept. */
export type CommitProjectChange = (
  label: string,
  change: StoryProject | ProjectEditResult,
  selection?: StorySelection,
) => Promise<boolean>;

export const CANVAS_COMMIT = "Canvas updated";
export const STRUCTURAL_COMMIT = "Saved structural change";

/** The root's path for an event's own records (the event, its decisions, outcomes, dialogues and routes). */
export type CommitEventEdit = (
  eventId: string,
  label: string,
  change: StoryProject | ProjectEditResult,
) => Promise<boolean>;
