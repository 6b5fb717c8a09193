// What the Assets, Logic, Player and Export panels ask of the story: whole-project updates are canvas
// commits; entities, properties, exports and imports go to their own flows.
import { CANVAS_COMMIT_LABEL } from "../model/canvasRules/canvasEdit";
import {
  applyImportedAssets,
  NO_UNIVERSE_FOR_ASSETS,
} from "../model/assetImports";
import type { AssetMetadata } from "../model/assets";
import type { ProjectEditResult } from "../model/editResult";
import type { OverridePatch } from "../model/logicCapabilityEdits";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import {
  updatePropertyCapability,
  updateTypeCapability,
} from "./capabilityEdits";
import { importIntoProject } from "./canvasImports";
import type { createExportImportCallbacks } from "./exportImport";
import type { LocalExplorerCallbacks } from "./localExplorer";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";

export interface SidePanelStorage {
  importUniverseAssets(universePath: string): Promise<AssetMetadata[]>;
  initializePropertiesFile(universePath: string): Promise<unknown>;
}

export interface SidePanelActionDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly onSelect: (selection: StorySelection | undefined) => void;
  readonly showStatus: (text: string) => void;
  readonly localExplorer: LocalExplorerCallbacks;
  readonly exportImport: ReturnType<typeof createExportImportCallbacks>;
  readonly storage: SidePanelStorage;
  /** Reads the universe again once its properties file was written. */
  readonly reopenUniverse: () => Promise<void>;
  readonly uuid?: () => string;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

export function createSidePanelActions(deps: SidePanelActionDeps) {
  const { store, commits, localExplorer, exportImport } = deps;
  const commit = (
    label: string,
    edit: (project: StoryProject) => StoryProject | ProjectEditResult,
  ) => {
    const project = store.get().project;
    if (project) void commits.commitProjectChange(label, edit(project));
  };

  return {
    onUpdate: (change: StoryProject | ProjectEditResult) =>
      commit(CANVAS_COMMIT_LABEL, () => change),
    onSelect: (selection: StorySelection) => deps.onSelect(selection),
    onExport: exportImport.onExport,
    onImportTwine: exportImport.onImportTwine,
    onCreateProperty: localExplorer.onCreateProperty,
    onDeleteLocalExplorerProperty: localExplorer.onDeleteLocalExplorerProperty,
    onUpdateLocalExplorerProperty: localExplorer.onUpdateLocalExplorerProperty,
    onCreateEntity: localExplorer.onCreateEntity,
    onDeleteEntity: (id: string) => void localExplorer.onDeleteEntity(id),
    onUpdateLogicPropertyOverride: (
      propertyId: string,
      source: string,
      patch: OverridePatch,
    ) =>
      commit("Updated property capability", (project) =>
        updatePropertyCapability(project, propertyId, source, patch),
      ),
    onUpdateLogicTypeOverride: (
      typeId: string,
      source: string,
      patch: OverridePatch,
    ) =>
      commit("Updated type capability", (project) =>
        updateTypeCapability(project, typeId, source, patch),
      ),
    /** Writes the default properties file and reads the universe again; the outcome goes to the console only. */
    onInitializeProperties: () => {
      const universePath = store.get().fileState.universePath;
      if (!universePath) return;
      void deps.storage
        .initializePropertiesFile(universePath)
        .then(() => deps.reopenUniverse())
        .then(
          () => console.info("Initialized the universe properties file."),
          (error: unknown) => console.error(errorText(error)),
        );
    },
    onImportAssets: () =>
      importIntoProject(
        deps,
        NO_UNIVERSE_FOR_ASSETS,
        (universePath) => deps.storage.importUniverseAssets(universePath),
        (project, imported) =>
          applyImportedAssets(project, imported, {
            now: new Date().toISOString(),
            uuid: deps.uuid ?? (() => crypto.randomUUID()),
          }),
      ),
  };
}
