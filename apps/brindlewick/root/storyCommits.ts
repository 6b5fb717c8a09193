// The one commit path of the story editor, undo and redo, and the save chain: one save at a time, each
// writing the newest state when it starts, a failure of one never stopping the next.
import type { ProjectEditResult } from "../model/editResult";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StateStore } from "./stateStore";
import {
  recordEdit,
  stepBack,
  stepForward,
  type HistoryStep,
} from "./storyHistory";
import {
  recordSave,
  rollBack,
  showProject,
  takeRestorePoint,
  type SavedStory,
  type StoryRootState,
} from "./storyRootState";

export const NO_UNIVERSE_TO_SAVE =
  "Open a universe before saving an Orvanel Brindlewick story.";

export type StoryChange = StoryProject | ProjectEditResult;

export interface StoryCommitDeps {
  readonly store: StateStore<StoryRootState>;
  readonly saveActiveStory: (
    project: StoryProject,
    workspace: NonNullable<StoryRootState["workspace"]>,
    fileState: StoryRootState["fileState"],
  ) => Promise<SavedStory>;
  /** The universe that was saved becomes the most recent one. */
  readonly onSaved?: (universePath: string) => void;
  /** In the desktop host a save overtaken by a newer change is followed by one more. */
  readonly desktop?: () => boolean;
  readonly nextTurn?: (run: () => void) => void;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

// A project always has its sequences; an edit result never does.
const asEditResult = (change: StoryChange): ProjectEditResult =>
  "sequences" in change ? { project: change } : change;

export function createStoryCommits(deps: StoryCommitDeps) {
  const { store } = deps;
  let chain: Promise<unknown> = Promise.resolve();
  let pending = 0;

  async function saveStep(): Promise<void> {
    const start = store.get();
    if (!start.project) return;
    if (!start.workspace || !start.fileState.universePath)
      throw new Error(NO_UNIVERSE_TO_SAVE);
    const universePath = start.fileState.universePath;
    const saved = await deps.saveActiveStory(
      start.project,
      start.workspace,
      start.fileState,
    );
    // A save that ends after another universe was opened says nothing about the one shown now.
    if (store.get().fileState.universePath !== universePath) return;
    store.set((current) => recordSave(current, saved, start.revision));
    deps.onSaved?.(universePath);
    const after = store.get();
    if (after.revision !== start.revision && (deps.desktop?.() ?? false)) {
      (deps.nextTurn ?? ((run) => void Promise.resolve().then(run)))(() => {
        if (pending === 0 && store.get().fileState.dirty)
          void queueStorySave().catch((error: unknown) =>
            store.set((s) => ({ ...s, error: errorText(error) })),
          );
      });
    }
  }

  /** Runs a task once every save queued before it has settled; later saves wait for it. */
  function enqueue<T>(task: () => Promise<T>): Promise<T> {
    pending += 1;
    const step = chain.then(task).finally(() => {
      pending -= 1;
    });
    chain = step.catch(() => undefined);
    return step;
  }

  /** Appends one save to the chain; the promise settles with that save. */
  const queueStorySave = (): Promise<void> => enqueue(saveStep);

  /** Saves what a change installed; a failure takes the change back unless something newer is shown. */
  async function settle(
    point: ReturnType<typeof takeRestorePoint>,
    successStatus: string,
  ): Promise<boolean> {
    const revision = store.get().revision;
    try {
      await queueStorySave();
      store.set((current) => ({ ...current, status: successStatus }));
      return true;
    } catch (error) {
      store.set((current) =>
        rollBack(current, point, revision, errorText(error)),
      );
      return false;
    }
  }

  async function commitProjectChange(
    label: string,
    change: StoryChange,
    selection?: StorySelection,
  ): Promise<boolean> {
    const state = store.get();
    if (!state.project) return false;
    const result = asEditResult(change);
    const chosen: StorySelection | undefined = result.selection ?? selection;
    if (result.project === state.project) {
      store.set((current) => ({
        ...current,
        ...(chosen ? { selection: chosen } : {}),
        ...(result.message !== undefined ? { status: result.message } : {}),
      }));
      return true;
    }
    const point = takeRestorePoint(state);
    store.set((current) => ({
      ...showProject(current, result.project, { revision: true }),
      history: recordEdit(
        current.history,
        state.project!,
        result.message ?? label,
      ),
      selection: chosen ?? current.selection,
      status: result.message ?? `${label}...`,
    }));
    return settle(point, result.message ?? `${label} saved.`);
  }

  async function step(
    move: (state: StoryRootState) => HistoryStep | undefined,
    word: "Undo" | "Redo",
  ): Promise<boolean> {
    const state = store.get();
    const next = state.project ? move(state) : undefined;
    if (!next) return false;
    const point = takeRestorePoint(state);
    store.set((current) => ({
      ...showProject(current, next.project, { revision: true }),
      history: next.history,
      status: `${word}...`,
    }));
    return settle(point, `${word} saved.`);
  }

  const undo = () =>
    step((state) => stepBack(state.history, state.project!), "Undo");
  const redo = () =>
    step((state) => stepForward(state.history, state.project!), "Redo");

  /** Edits of the event workspace: installed and saved at once, outside the undo stack; a failure only shows. */
  async function applyDirect(project: StoryProject): Promise<void> {
    if (!store.get().project) return;
    store.set((current) => showProject(current, project, { revision: true }));
    try {
      await queueStorySave();
    } catch (error) {
      store.set((current) => ({ ...current, error: errorText(error) }));
    }
  }

  return {
    commitProjectChange,
    undo,
    redo,
    queueStorySave,
    applyDirect,
    enqueue,
  };
}

export type StoryCommits = ReturnType<typeof createStoryCommits>;
