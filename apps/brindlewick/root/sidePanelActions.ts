// What the Assets, Logic, Player and Export panels ask of the story: whole-project updates are canvas
// commits; actions whose operations do not exist yet say so instead of doing nothing.
import type { ExplorerPropertySelection } from "../logic/PropertiesTab";
import { CANVAS_COMMIT_LABEL } from "../model/canvasRules/canvasEdit";
import type { ProjectEditResult } from "../model/editResult";
import type { StoryProject } from "../model/project";
import {
  createLocalProperty,
  type LocalPropertyDetails,
} from "../model/propertiesSchema";
import type { StorySelection } from "../model/storySelection";
import { importTwineStory } from "../model/twineImport";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";

export const EXPORT_NOT_AVAILABLE = "Export is not available yet.";
export const ACTION_NOT_AVAILABLE = "This action is not available yet.";

export interface SidePanelActionDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly onSelect: (selection: StorySelection | undefined) => void;
  readonly showStatus: (text: string) => void;
  readonly confirm: (message: string) => Promise<boolean>;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

export function createSidePanelActions(deps: SidePanelActionDeps) {
  const { store, commits, showStatus } = deps;
  const commit = (
    label: string,
    edit: (project: StoryProject) => StoryProject | ProjectEditResult,
    selection?: StorySelection,
  ) => {
    const project = store.get().project;
    if (project)
      void commits.commitProjectChange(label, edit(project), selection);
  };
  const unavailable = () => showStatus(ACTION_NOT_AVAILABLE);

  return {
    onUpdate: (change: StoryProject | ProjectEditResult) =>
      commit(CANVAS_COMMIT_LABEL, () => change),
    onSelect: (selection: StorySelection) => deps.onSelect(selection),
    onExport: () => showStatus(EXPORT_NOT_AVAILABLE),
    async onImportTwine(html: string, fileName: string) {
      const accepted = await deps.confirm(
        `Import ${fileName} as a new sequence? Your existing sequences, branches, canon, assets, and project settings will be kept.`,
      );
      const project = store.get().project;
      if (!accepted || !project) return;
      try {
        const imported = importTwineStory(html, project);
        const entry = imported.sequences.find(
          (sequence) => sequence.id === imported.canvas.activeSequenceId,
        )?.entryEventId;
        await commits.commitProjectChange(
          `Imported Twine story ${fileName}`,
          imported,
          entry ? { type: "node", id: entry } : undefined,
        );
      } catch (error) {
        store.set((state) => ({ ...state, error: errorText(error) }));
      }
    },
    onCreateProperty: (
      label: string,
      valueType: string,
      details: LocalPropertyDetails,
    ) => {
      const property = createLocalProperty(label, valueType, details);
      const selection: ExplorerPropertySelection = {
        type: "explorerProperty",
        id: property.id,
        source: "local",
      };
      commit(
        "Created local Explorer property",
        (project) => ({
          ...project,
          localExplorerProperties: [
            ...project.localExplorerProperties,
            property,
          ],
        }),
        selection,
      );
    },
    onDeleteLocalExplorerProperty: (id: string) =>
      commit("Deleted local Explorer property", (project) => ({
        ...project,
        localExplorerProperties: project.localExplorerProperties.filter(
          (property) => property.id !== id,
        ),
      })),
    onUpdateLocalExplorerProperty: unavailable,
    onUpdateLogicPropertyOverride: unavailable,
    onInitializeProperties: unavailable,
    onImportAssets: unavailable,
    onCreateEntity: unavailable,
    onDeleteEntity: unavailable,
  };
}
