// Markdown tabs of canon references: a working-copy text per note, edited in one of four formats and
// saved beside the story. At most five stay open.
import {
  buildWorkingCopyMarkdown,
  buildWorkingCopyTemplate,
} from "../model/canon";
import { systemClock, type Clock } from "../model/clock";
import { workingCopyPath } from "../../universe/storyLayout";
import type { CanonRef, StoryProject } from "../model/project";
import {
  MAX_MARKDOWN_TABS,
  type MarkdownTabFormat,
} from "../settings/storySession";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";
import type { WorkingCopyStorage } from "./workingCopies";
import { withUniverseFile } from "../storage/storyWorkspace";

export interface MarkdownTab {
  readonly id: string;
  readonly canonRefId: string;
  readonly title: string;
  readonly sourcePath?: string;
  readonly workingCopyPath?: string;
  readonly format: MarkdownTabFormat;
  readonly content: string;
  readonly dirty: boolean;
  readonly saving: boolean;
  /** Epoch milliseconds, as the session stores it. */
  readonly lastSavedAt?: number;
  readonly modifiedMs?: number | null;
}

export interface MarkdownTabs {
  readonly tabs: readonly MarkdownTab[];
  readonly activeId?: string;
}

export const NO_UNIVERSE_FOR_MARKDOWN =
  "Open a universe before saving a Markdown working copy.";

export const markdownTabId = (canonRefId: string) => `canon:${canonRefId}`;

/** A working-copy file as the open universe last read or wrote it. */
export interface WorkingCopyFile {
  readonly content: string;
  readonly modifiedMs: number | null;
}

/**
 * Opens (or activates) the reference's tab; a sixth tab drops the oldest. A working-copy file the
 * universe already holds is opened as it is, with its time, so saving it checks that time instead of
 * being refused as a file in the way.
 */
export function openMarkdownTab(
  state: MarkdownTabs,
  ref: CanonRef,
  file?: WorkingCopyFile,
): MarkdownTabs {
  const id = markdownTabId(ref.id);
  if (state.tabs.some((tab) => tab.id === id))
    return { ...state, activeId: id };
  const tab: MarkdownTab = {
    id,
    canonRefId: ref.id,
    title: ref.label || ref.id,
    ...(ref.canonSourcePath ? { sourcePath: ref.canonSourcePath } : {}),
    ...(file
      ? { workingCopyPath: workingCopyPath(ref.id) }
      : ref.workingCopyPath
        ? { workingCopyPath: ref.workingCopyPath }
        : {}),
    format: "markdown",
    content: file ? file.content : buildWorkingCopyMarkdown(ref),
    dirty: false,
    saving: false,
    ...(file ? { modifiedMs: file.modifiedMs } : {}),
  };
  return {
    tabs: [...state.tabs, tab].slice(-MAX_MARKDOWN_TABS),
    activeId: id,
  };
}

const patchTab = (
  state: MarkdownTabs,
  id: string,
  patch: (tab: MarkdownTab) => Partial<MarkdownTab>,
): MarkdownTabs => ({
  ...state,
  tabs: state.tabs.map((tab) =>
    tab.id === id ? { ...tab, ...patch(tab) } : tab,
  ),
});

export const editMarkdownTab = (
  state: MarkdownTabs,
  id: string,
  content: string,
) => patchTab(state, id, () => ({ content, dirty: true }));

/**
 * The format's template replaces a clean tab's text; a dirty tab keeps its text and gets the template
 * below a separator. Without the reference only the format changes.
 */
export function changeMarkdownTabFormat(
  state: MarkdownTabs,
  id: string,
  format: MarkdownTabFormat,
  ref: CanonRef | undefined,
): MarkdownTabs {
  return patchTab(state, id, (tab) => {
    if (!ref) return { format };
    const template = buildWorkingCopyTemplate(format, ref);
    const content = tab.dirty
      ? `${tab.content.trimEnd()}\n\n---\n\n${template}`
      : template;
    return { format, content, dirty: true };
  });
}

export const activateMarkdownTab = (
  state: MarkdownTabs,
  id: string,
): MarkdownTabs =>
  state.tabs.some((tab) => tab.id === id) ? { ...state, activeId: id } : state;

export function closeMarkdownTab(
  state: MarkdownTabs,
  id: string,
): MarkdownTabs {
  const tabs = state.tabs.filter((tab) => tab.id !== id);
  const activeId = state.activeId === id ? tabs.at(-1)?.id : state.activeId;
  return activeId === undefined ? { tabs } : { tabs, activeId };
}

export interface MarkdownTabDeps {
  readonly tabs: StateStore<MarkdownTabs>;
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly storage: Pick<WorkingCopyStorage, "saveWorkingCopy">;
  readonly showStatus: (text: string) => void;
  readonly clock?: Clock;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

export function createMarkdownTabCallbacks(deps: MarkdownTabDeps) {
  const { tabs, store } = deps;
  const clock = deps.clock ?? systemClock;
  const refOf = (id: string) =>
    store.get().project?.canonRefs.find((ref) => ref.id === id);
  return {
    onOpen(ref: CanonRef) {
      const path = workingCopyPath(ref.id);
      const file = store
        .get()
        .workspace?.files.find((entry) => entry.relativePath === path);
      tabs.set((state) => openMarkdownTab(state, ref, file));
    },
    onEdit(id: string, content: string) {
      tabs.set((state) => editMarkdownTab(state, id, content));
    },
    onChangeFormat(id: string, format: MarkdownTabFormat) {
      const tab = tabs.get().tabs.find((item) => item.id === id);
      if (!tab) return;
      tabs.set((state) =>
        changeMarkdownTabFormat(state, id, format, refOf(tab.canonRefId)),
      );
    },
    onClose(id: string) {
      tabs.set((state) => closeMarkdownTab(state, id));
    },
    /** A first save only creates the file: a note it never read is never replaced. */
    async onSave(id: string) {
      const tab = tabs.get().tabs.find((item) => item.id === id);
      if (!tab) return;
      const universePath = store.get().fileState.universePath;
      if (!universePath) {
        deps.showStatus(NO_UNIVERSE_FOR_MARKDOWN);
        return;
      }
      tabs.set((state) => patchTab(state, id, () => ({ saving: true })));
      try {
        const known = tab.modifiedMs ?? undefined;
        const result = await deps.storage.saveWorkingCopy(
          universePath,
          tab.canonRefId,
          tab.content,
          known,
          known === undefined ? { createOnly: true } : {},
        );
        if (!result.ok)
          throw new Error(
            result.message || "Could not save Markdown working copy.",
          );
        const path = workingCopyPath(tab.canonRefId);
        tabs.set((state) =>
          patchTab(state, id, (current) => ({
            workingCopyPath: path,
            saving: false,
            // Typing during the save leaves the tab unsaved.
            dirty: current.content !== tab.content,
            lastSavedAt: clock().getTime(),
            modifiedMs: result.modifiedMs,
          })),
        );
        // The universe now holds this text at this time: a tab opened on it later continues from it.
        store.set((state) =>
          state.workspace
            ? {
                ...state,
                workspace: withUniverseFile(state.workspace, {
                  relativePath: path,
                  content: tab.content,
                  modifiedMs: result.modifiedMs,
                }),
              }
            : state,
        );
        const project = store.get().project;
        if (!project) return;
        const ref = project.canonRefs.find(
          (candidate) => candidate.id === tab.canonRefId,
        );
        // An unchanged project (already linked, or the reference left the story) is no edit: nothing
        // is pushed on the undo stack or saved again.
        const linked: StoryProject =
          !ref || ref.workingCopyPath === path
            ? project
            : {
                ...project,
                canonRefs: project.canonRefs.map((candidate) =>
                  candidate === ref
                    ? { ...candidate, workingCopyPath: path }
                    : candidate,
                ),
              };
        const message = `Saved working copy: ${path}.`;
        await deps.commits.commitProjectChange("Linked Markdown working copy", {
          project: linked,
          message,
        });
        deps.showStatus(message);
      } catch (error) {
        tabs.set((state) => patchTab(state, id, () => ({ saving: false })));
        deps.showStatus(errorText(error));
      }
    },
  };
}
