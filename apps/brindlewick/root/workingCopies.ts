// Canon working copies: a local snapshot of a note, saved beside the story, proposed as a change set or
// applied back over the note. The note is never overwritten unless it is still the one the copy read.
import { toJsonText } from "../../universe/jsonText";
import { workingCopyPath } from "../../universe/storyLayout";
import {
  buildCanonChangeSet,
  buildWorkingCopyMarkdown,
  canonChangeSetPath,
} from "../model/canon";
import { systemClock, type Clock } from "../model/clock";
import type {
  CanonChangeSet,
  CanonWorkingCopy,
  StoryProject,
} from "../model/project";
import type { WriteResult } from "../storage/storySave";
import type { UniverseWriteOptions } from "../storage/universeBridge";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";

export const NO_UNIVERSE_FOR_WORKING_COPY =
  "Open a universe before creating a working copy.";
export const WORKING_COPY_EXISTS =
  "This Canon entity already has a manual working copy.";
export const CANON_CONFLICT =
  "Canon changed on disk; exported a conflicted proposal instead.";

export interface WorkingCopyStorage {
  saveWorkingCopy(
    universePath: string,
    canonRefId: string,
    content: string,
    expectedModifiedMs?: number | null,
    options?: UniverseWriteOptions,
  ): Promise<WriteResult>;
  saveUniverseTextFile(
    universePath: string,
    relativePath: string,
    content: string,
    expectedModifiedMs?: number | null,
    options?: UniverseWriteOptions,
  ): Promise<WriteResult>;
}

/** An index entry as the canon index keeps it: the note's text, path and time. */
interface IndexedNote {
  readonly id: string;
  readonly content?: string;
  readonly path?: string;
  readonly modifiedMs?: number;
}

/** The note's time as the copy recorded it; older copies may hold none (or a zero in its place). */
export function recordedSourceTime(
  copy: Pick<CanonWorkingCopy, "sourceModifiedMs">,
): number | undefined {
  const time = copy.sourceModifiedMs;
  return typeof time === "number" && Number.isFinite(time) && time > 0
    ? time
    : undefined;
}

/** The copy's record for a canon reference, with whether a working-copy file already existed. */
export function newWorkingCopy(
  project: StoryProject,
  canonRefId: string,
  entry: IndexedNote | undefined,
  files: readonly { readonly relativePath: string; readonly content: string }[],
  now: Date,
): { readonly copy: CanonWorkingCopy; readonly oldFile: boolean } | undefined {
  const ref = project.canonRefs.find(
    (candidate) => candidate.id === canonRefId,
  );
  if (!ref) return undefined;
  const sourceContent = entry?.content ?? buildWorkingCopyMarkdown(ref);
  const oldFile = ref.workingCopyPath
    ? files.find((file) => file.relativePath === ref.workingCopyPath)
    : undefined;
  const stamp = now.toISOString();
  return {
    copy: {
      canonRefId,
      sourcePath: ref.canonSourcePath || entry?.path || canonRefId,
      // Zero stands for a time never recorded: applying such a copy only ever creates the note.
      sourceModifiedMs: ref.canonSourceModifiedMs ?? entry?.modifiedMs ?? 0,
      sourceContent,
      draftContent: oldFile?.content ?? sourceContent,
      path: workingCopyPath(canonRefId),
      createdAt: stamp,
      updatedAt: stamp,
      legacy: oldFile !== undefined || entry === undefined,
    },
    oldFile: oldFile !== undefined,
  };
}

const replaceCopy = (
  project: StoryProject,
  canonRefId: string,
  patch: Partial<CanonWorkingCopy>,
): StoryProject => ({
  ...project,
  canonWorkingCopies: project.canonWorkingCopies.map((copy) =>
    copy.canonRefId === canonRefId ? { ...copy, ...patch } : copy,
  ),
});

const withChangeSet = (
  project: StoryProject,
  changeSet: CanonChangeSet,
): StoryProject => ({
  ...project,
  canonChangeSets: [...project.canonChangeSets, changeSet],
});

export interface WorkingCopyDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly storage: WorkingCopyStorage;
  readonly showStatus: (text: string) => void;
  readonly confirm: (message: string) => Promise<boolean>;
  readonly clock?: Clock;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

const written = (result: WriteResult, fallback: string): WriteResult => {
  if (!result.ok) throw new Error(result.message || fallback);
  return result;
};

/** The callbacks of the canon reference form: create, save, export as a proposal, apply. */
export function createWorkingCopyCallbacks(deps: WorkingCopyDeps) {
  const { store, commits, storage } = deps;
  const clock = deps.clock ?? systemClock;
  const guarded =
    <A extends unknown[]>(run: (...args: A) => Promise<void>) =>
    async (...args: A) => {
      try {
        await run(...args);
      } catch (error) {
        store.set((state) => ({ ...state, error: errorText(error) }));
      }
    };
  /** Commits on the newest project and shows the status once the commit is saved. */
  const commit = async (
    label: string,
    change: (project: StoryProject) => StoryProject,
    status: string,
  ) => {
    const project = store.get().project;
    if (!project) return;
    if (await commits.commitProjectChange(label, change(project)))
      deps.showStatus(status);
  };
  const context = () => {
    const state = store.get();
    const copy = (id: string) =>
      state.project?.canonWorkingCopies.find((item) => item.canonRefId === id);
    return {
      project: state.project,
      workspace: state.workspace,
      universePath: state.fileState.universePath,
      copy,
    };
  };
  const writeChangeSet = async (
    universePath: string,
    changeSet: CanonChangeSet,
  ) =>
    written(
      await storage.saveUniverseTextFile(
        universePath,
        canonChangeSetPath(changeSet.id),
        toJsonText(changeSet),
      ),
      "Could not export the change proposal.",
    );

  return {
    onCreateWorkingCopy: guarded(async (canonRefId: string) => {
      const { project, workspace, universePath, copy } = context();
      if (!project) return;
      if (!universePath || !workspace) {
        deps.showStatus(NO_UNIVERSE_FOR_WORKING_COPY);
        return;
      }
      if (copy(canonRefId)) {
        deps.showStatus(WORKING_COPY_EXISTS);
        return;
      }
      const entries = (workspace.canonIndex as { entities?: IndexedNote[] })
        .entities;
      const made = newWorkingCopy(
        project,
        canonRefId,
        entries?.find((entry) => entry.id === canonRefId),
        workspace.files,
        clock(),
      );
      if (!made) return;
      if (!made.oldFile)
        written(
          await storage.saveWorkingCopy(
            universePath,
            canonRefId,
            made.copy.sourceContent,
            undefined,
            { createOnly: true },
          ),
          "Could not create the working copy.",
        );
      const ref = project.canonRefs.find((item) => item.id === canonRefId);
      await commit(
        "Created Canon working copy",
        (current) => ({
          ...current,
          canonRefs: current.canonRefs.map((item) =>
            item.id === canonRefId
              ? { ...item, workingCopyPath: made.copy.path }
              : item,
          ),
          canonWorkingCopies: [...current.canonWorkingCopies, made.copy],
        }),
        `Created a manual snapshot for ${ref?.label || canonRefId}.`,
      );
    }),

    onSaveWorkingCopy: guarded(async (canonRefId: string, text: string) => {
      const { universePath, copy } = context();
      if (!universePath || !copy(canonRefId)) return;
      written(
        await storage.saveWorkingCopy(universePath, canonRefId, text),
        "Could not save the working copy.",
      );
      const updatedAt = clock().toISOString();
      await commit(
        "Saved Canon working copy",
        (current) =>
          replaceCopy(current, canonRefId, { draftContent: text, updatedAt }),
        "Saved working copy.",
      );
    }),

    onExportWorkingCopy: guarded(async (canonRefId: string) => {
      const { universePath, copy } = context();
      const found = copy(canonRefId);
      if (!universePath || !found) return;
      const changeSet = buildCanonChangeSet(found, clock());
      await writeChangeSet(universePath, changeSet);
      await commit(
        "Exported Canon change set",
        (current) => withChangeSet(current, changeSet),
        "Exported a reviewable Canon change proposal.",
      );
    }),

    onApplyWorkingCopy: guarded(async (canonRefId: string) => {
      const found = context().copy(canonRefId);
      if (!found) return;
      const accepted = await deps.confirm(
        `Apply this working copy to ${found.sourcePath}? A conflict check will run first.`,
      );
      const { universePath, copy } = context();
      const current = copy(canonRefId);
      if (!accepted || !universePath || !current) return;
      const draft = current.draftContent;
      const expected = recordedSourceTime(current);
      // Without a recorded time the note's state is unknown: only a missing note may be written.
      const result = await storage.saveUniverseTextFile(
        universePath,
        current.sourcePath,
        draft,
        expected,
        expected === undefined ? { createOnly: true } : {},
      );
      const time = clock();
      const stamp = time.toISOString();
      const base = buildCanonChangeSet(current, time);
      if (!result.ok) {
        const conflicted: CanonChangeSet = {
          ...base,
          status: "conflicted",
          updatedAt: stamp,
        };
        await writeChangeSet(universePath, conflicted);
        await commit(
          "Recorded Canon conflict",
          (project) => withChangeSet(project, conflicted),
          result.message || CANON_CONFLICT,
        );
        return;
      }
      const applied: CanonChangeSet = {
        ...base,
        status: "applied",
        appliedAt: stamp,
        appliedBy: "brindlewick",
        updatedAt: stamp,
      };
      await writeChangeSet(universePath, applied);
      await commit(
        "Applied Canon working copy",
        (project) =>
          replaceCopy(withChangeSet(project, applied), canonRefId, {
            sourceContent: draft,
            draftContent: draft,
            sourceModifiedMs: result.modifiedMs ?? 0,
            updatedAt: stamp,
          }),
        "Applied working copy and recorded the change set.",
      );
    }),
  };
}

export type WorkingCopyCallbacks = ReturnType<
  typeof createWorkingCopyCallbacks
>;
