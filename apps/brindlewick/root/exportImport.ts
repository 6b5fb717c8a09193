// Exporting the story through the host's save dialog, and bringing a Twine story in as a new sequence.
import {
  buildExportBundle,
  type ExportMode,
} from "../model/exports/exportBundle";
import type { RuntimePackage } from "../model/exports/runtimePackage";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import { importTwineStory } from "../model/twineImport";
import type { WriteResult } from "../storage/storySave";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";

export interface ExportDialogs {
  exportTextDialog(
    content: string,
    defaultName: string,
  ): Promise<WriteResult | undefined>;
  exportRuntimeDialog(
    runtimePackage: RuntimePackage,
  ): Promise<WriteResult | undefined>;
}

const COULD_NOT_EXPORT = "Could not export runtime package.";
const textModes: readonly string[] = ["ink", "gameData", "twine"];

const fileNameOf = (path: string) => path.split(/[\\/]/).pop() || path;

/** The status text of a written export, or undefined when the dialog was cancelled; a refusal throws. */
export async function exportStory(
  project: StoryProject,
  mode: ExportMode,
  dialogs: ExportDialogs,
): Promise<string | undefined> {
  const bundle = buildExportBundle(project, mode);
  const result =
    textModes.includes(mode) || !bundle.runtimePackage
      ? await dialogs.exportTextDialog(bundle.content, bundle.defaultName)
      : await dialogs.exportRuntimeDialog(bundle.runtimePackage);
  if (!result) return undefined;
  if (!result.ok) throw new Error(result.message || COULD_NOT_EXPORT);
  return `Exported ${fileNameOf(result.path || bundle.defaultName)}.`;
}

/** The selection after an import: the entry event of the sequence the import made active. */
export function importedEntrySelection(
  project: StoryProject,
): StorySelection | undefined {
  const entry = project.sequences.find(
    (sequence) => sequence.id === project.canvas.activeSequenceId,
  )?.entryEventId;
  return entry ? { type: "node", id: entry } : undefined;
}

export interface ExportImportDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly dialogs: ExportDialogs;
  readonly showStatus: (text: string) => void;
  readonly confirm: (message: string) => Promise<boolean>;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

export function createExportImportCallbacks(deps: ExportImportDeps) {
  const { store, commits } = deps;
  const fail = (error: unknown) =>
    store.set((state) => ({ ...state, error: errorText(error) }));
  return {
    async onExport(mode: ExportMode = "runtime") {
      const project = store.get().project;
      if (!project) return;
      try {
        const status = await exportStory(project, mode, deps.dialogs);
        if (status) deps.showStatus(status);
      } catch (error) {
        fail(error);
      }
    },
    async onImportTwine(html: string, fileName: string) {
      const accepted = await deps.confirm(
        `Import ${fileName} as a new sequence? Your existing sequences, branches, canon, assets, and project settings will be kept.`,
      );
      const project = store.get().project;
      if (!accepted || !project) return;
      try {
        const imported = importTwineStory(html, project);
        await commits.commitProjectChange(
          `Imported Twine story ${fileName}`,
          imported,
          importedEntrySelection(imported),
        );
      } catch (error) {
        fail(error);
      }
    },
  };
}
