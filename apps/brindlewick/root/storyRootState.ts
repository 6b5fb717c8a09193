// What the story root holds beyond a panel: the open universe and story, what is shown, how far it has
// reached the disk, and the history. Every change is a pure function from one record to the next.
import type { CanvasFocusRequest } from "../model/canvas/canvasFocus";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StoryFileState } from "../storage/storyFileState";
import type { StoryWorkspace } from "../storage/storyWorkspace";
import { emptyHistory, type StoryHistory } from "./storyHistory";

export interface StoryRootState {
  readonly workspace?: StoryWorkspace;
  readonly project?: StoryProject;
  readonly fileState: StoryFileState;
  readonly selection?: StorySelection;
  readonly history: StoryHistory;
  /**
   * Raised by every change that must reach the disk; never lowered except by a rollback, so a save that
   * ends late can always tell whether what it wrote is still what is shown.
   */
  readonly revision: number;
  /** The revision the disk holds. */
  readonly savedRevision: number;
  readonly status?: string;
  readonly error?: string;
  /** The node the canvas is asked to centre on, a view request that is never saved. */
  readonly focusRequest?: CanvasFocusRequest;
}

export const initialRootState: StoryRootState = Object.freeze({
  fileState: { dirty: false },
  history: emptyHistory,
  revision: 0,
  savedRevision: 0,
});

export interface ShowProjectOptions {
  /** Marks a change that must reach the disk: the revision rises and the story is unsaved until its save ends. */
  readonly revision?: boolean;
  readonly dirty?: boolean;
  readonly path?: string;
  readonly universePath?: string;
  readonly storyPath?: string;
  readonly modifiedMs?: number | null;
}

const defined = <T extends object>(record: T): Partial<T> =>
  Object.fromEntries(
    Object.entries(record).filter(([, value]) => value !== undefined),
  ) as Partial<T>;

/** Installs a project without committing it. */
export function showProject(
  state: StoryRootState,
  project: StoryProject,
  options: ShowProjectOptions = {},
  now = Date.now(),
): StoryRootState {
  const raise = options.revision === true || options.dirty === true;
  const revision = raise ? state.revision + 1 : state.revision;
  const dirty = raise ? true : (options.dirty ?? state.fileState.dirty);
  const { path, universePath, storyPath, modifiedMs } = options;
  return {
    ...state,
    project: normalizeProject(project),
    revision,
    fileState: {
      ...state.fileState,
      ...defined({ path, universePath, storyPath }),
      ...(modifiedMs !== undefined ? { modifiedMs } : {}),
      dirty,
      ...(options.dirty === false && !raise ? { lastSavedAt: now } : {}),
    },
  };
}

/** Taken before a commit, an undo or a redo; put back when its save fails. */
export interface CommitRestorePoint {
  readonly project?: StoryProject;
  readonly workspace?: StoryWorkspace;
  readonly fileState: StoryFileState;
  readonly selection?: StorySelection;
  readonly history: StoryHistory;
  readonly revision: number;
  readonly savedRevision: number;
}

export function takeRestorePoint(state: StoryRootState): CommitRestorePoint {
  const {
    project,
    workspace,
    fileState,
    selection,
    history,
    revision,
    savedRevision,
  } = state;
  return {
    project,
    workspace,
    fileState,
    selection,
    history,
    revision,
    savedRevision,
  };
}

/**
 * After a failed save of the change that raised the revision to `failedRevision`. While nothing newer was
 * shown, the edit is taken back. What reached the disk meanwhile stays known: the story file's time and
 * the saved revision come from now, not from the point, or the next save would take our own earlier
 * write for someone else's. When a newer change is already shown it stays, with the error. Either way
 * the story counts as unsaved: a refused or half-written save leaves the disk unlike what is shown.
 */
export function rollBack(
  state: StoryRootState,
  point: CommitRestorePoint,
  failedRevision: number,
  message: string,
): StoryRootState {
  // A save of a universe that is no longer open leaves the one shown alone.
  if (state.fileState.universePath !== point.fileState.universePath)
    return { ...state, error: message };
  if (state.revision !== failedRevision) {
    return {
      ...state,
      fileState: { ...state.fileState, dirty: true },
      error: message,
    };
  }
  const workspace =
    state.workspace && point.project
      ? { ...state.workspace, activeProject: point.project }
      : point.workspace;
  return {
    ...state,
    project: point.project,
    workspace,
    selection: point.selection,
    history: point.history,
    revision: point.revision,
    fileState: { ...state.fileState, dirty: true },
    error: message,
  };
}

/** Where a save left the story, as `saveActiveStory` answers. */
export interface SavedStory {
  readonly project: StoryProject;
  readonly workspace: StoryWorkspace;
  readonly fileState: StoryFileState;
}

/**
 * A save that wrote the project shown at `startRevision` has ended. The disk facts (paths, the story
 * file's time, the manifest) are always taken; the story stays unsaved while a newer change is shown.
 */
export function recordSave(
  state: StoryRootState,
  saved: SavedStory,
  startRevision: number,
): StoryRootState {
  const same = state.revision === startRevision;
  const savedRevision = Math.max(state.savedRevision, startRevision);
  return {
    ...state,
    savedRevision,
    fileState: { ...saved.fileState, dirty: state.revision !== savedRevision },
    workspace: {
      ...saved.workspace,
      createdDefaultStory: false,
      activeProject: same || !state.project ? saved.project : state.project,
    },
    error: undefined,
  };
}
