// The undo and redo stacks of whole projects and the activity log: each keeps its newest ten.
import type { StoryProject } from "../model/project";

export const HISTORY_LIMIT = 10;

export interface StoryHistory {
  readonly undo: readonly StoryProject[];
  readonly redo: readonly StoryProject[];
  /** Labels of what was done, newest first. */
  readonly activity: readonly string[];
}

export const emptyHistory: StoryHistory = Object.freeze({
  undo: [],
  redo: [],
  activity: [],
});

const lastOf = <T>(list: readonly T[]) => list.slice(-HISTORY_LIMIT);
const logged = (activity: readonly string[], label: string) =>
  [label, ...activity].slice(0, HISTORY_LIMIT);

/** A new edit: the previous project becomes undoable and whatever was undone cannot be redone any more. */
export function recordEdit(
  history: StoryHistory,
  previous: StoryProject,
  label: string,
): StoryHistory {
  return {
    undo: lastOf([...history.undo, previous]),
    redo: [],
    activity: logged(history.activity, label),
  };
}

export interface HistoryStep {
  readonly history: StoryHistory;
  /** The project to show after the step. */
  readonly project: StoryProject;
}

/** The last undo entry comes back; the shown project goes on the redo stack. None when nothing is undoable. */
export function stepBack(
  history: StoryHistory,
  current: StoryProject,
): HistoryStep | undefined {
  const project = history.undo.at(-1);
  if (!project) return undefined;
  return {
    project,
    history: {
      undo: history.undo.slice(0, -1),
      redo: lastOf([...history.redo, current]),
      activity: logged(history.activity, "Undo"),
    },
  };
}

export function stepForward(
  history: StoryHistory,
  current: StoryProject,
): HistoryStep | undefined {
  const project = history.redo.at(-1);
  if (!project) return undefined;
  return {
    project,
    history: {
      undo: lastOf([...history.undo, current]),
      redo: history.redo.slice(0, -1),
      activity: logged(history.activity, "Redo"),
    },
  };
}
