// A root for the flow tests: a store holding a project and an open universe, a commit path that
// records what it is given, and a universe on a map that keeps file times and refuses as the host does.
import { fixedClock } from "./fixedClock";
import { sampleProjectInput } from "../../model/fixtures/sampleProject";
import { normalizeProject } from "../../model/normalizeProject";
import type { CanonRef, StoryProject } from "../../model/project";
import type { StorySelection } from "../../model/storySelection";
import type { WriteResult } from "../../storage/storySave";
import type { StoryWorkspace } from "../../storage/storyWorkspace";
import {
  UNIVERSE_FILE_EXISTS,
  type UniverseWriteOptions,
} from "../../storage/universeBridge";
import { workingCopyPath } from "../../../universe/storyLayout";
import { createStateStore } from "../stateStore";
import type { StoryChange } from "../storyCommits";
import { initialRootState, type StoryRootState } from "../storyRootState";

export const UNIVERSE = "/universes/harbor";
export const NOW = new Date("2026-03-04T05:06:07.000Z");

export const sampleProject = normalizeProject(sampleProjectInput);

export interface DiskFile {
  readonly content: string;
  readonly modifiedMs: number;
}

export interface Commit {
  readonly label: string;
  readonly project: StoryProject;
  readonly selection?: StorySelection;
}

export interface Write {
  readonly path: string;
  readonly content: string;
  readonly expectedModifiedMs?: number | null;
  readonly createOnly: boolean;
}

const projectOf = (change: StoryChange): StoryProject =>
  "sequences" in change ? change : change.project;

export function setUpRoot(
  options: {
    readonly project?: StoryProject;
    readonly disk?: Readonly<Record<string, DiskFile>>;
    readonly indexRefs?: readonly CanonRef[];
    readonly entities?: readonly {
      readonly id: string;
      readonly content: string;
      readonly modifiedMs?: number;
    }[];
    readonly propertiesConfig?: unknown;
    readonly universe?: boolean;
    readonly answer?: boolean;
    /** A write that throws instead of answering. */
    readonly failWith?: string;
  } = {},
) {
  const project = options.project ?? sampleProject;
  const disk = new Map(Object.entries(options.disk ?? {}));
  const workspace = {
    manifest: { version: "0.2", stories: [] },
    canonIndex: {
      canonRefs: options.indexRefs ?? project.canonRefs,
      entities: options.entities ?? [],
      propertiesConfig: options.propertiesConfig,
    },
    files: [...disk].map(([relativePath, file]) => ({
      relativePath,
      content: file.content,
      modifiedMs: file.modifiedMs,
    })),
    activeProject: project,
    createdDefaultStory: false,
  } as unknown as StoryWorkspace;
  const store = createStateStore<StoryRootState>({
    ...initialRootState,
    project,
    workspace,
    fileState: {
      dirty: false,
      ...(options.universe === false ? {} : { universePath: UNIVERSE }),
    },
  });
  const commits: Commit[] = [];
  const statuses: string[] = [];
  const asked: string[] = [];
  const writes: Write[] = [];
  let clockTime = 1_000;
  const storage = {
    async saveUniverseTextFile(
      universePath: string,
      path: string,
      content: string,
      expectedModifiedMs?: number | null,
      writeOptions: UniverseWriteOptions = {},
    ): Promise<WriteResult> {
      if (options.failWith) throw new Error(options.failWith);
      const createOnly = writeOptions.createOnly === true;
      writes.push({ path, content, expectedModifiedMs, createOnly });
      const existing = disk.get(path);
      const refuse = (message: string) => ({
        ok: false,
        path,
        modifiedMs: existing?.modifiedMs ?? null,
        message,
      });
      if (universePath !== UNIVERSE) return refuse("Wrong universe.");
      if (
        existing &&
        expectedModifiedMs != null &&
        existing.modifiedMs !== expectedModifiedMs
      )
        return refuse(
          "Universe file changed on disk. Reopen before overwriting.",
        );
      if (existing && createOnly) return refuse(UNIVERSE_FILE_EXISTS);
      clockTime += 1;
      disk.set(path, { content, modifiedMs: clockTime });
      return { ok: true, path, modifiedMs: clockTime, message: null };
    },
    saveWorkingCopy(
      universePath: string,
      canonRefId: string,
      content: string,
      expectedModifiedMs?: number | null,
      writeOptions?: UniverseWriteOptions,
    ) {
      return storage.saveUniverseTextFile(
        universePath,
        workingCopyPath(canonRefId),
        content,
        expectedModifiedMs,
        writeOptions,
      );
    },
  };
  return {
    store,
    disk,
    commits,
    statuses,
    asked,
    writes,
    storage,
    clock: fixedClock(NOW),
    commitsApi: {
      commitProjectChange: async (
        label: string,
        change: StoryChange,
        selection?: StorySelection,
      ) => {
        const next = projectOf(change);
        if (next === store.get().project) {
          const message = "sequences" in change ? undefined : change.message;
          if (message) statuses.push(message);
          return true;
        }
        commits.push({ label, project: next, selection });
        store.set((state) => ({ ...state, project: next }));
        return true;
      },
    },
    showStatus: (text: string) => statuses.push(text),
    confirm: async (message: string) => {
      asked.push(message);
      return options.answer ?? true;
    },
    onSelect: (selection: StorySelection | undefined) =>
      store.set((state) => ({ ...state, selection })),
  };
}
