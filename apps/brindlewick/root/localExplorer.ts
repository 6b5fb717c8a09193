// Entities, entity types and properties the story keeps for itself before they exist as notes, and
// their publication as a note of the universe. The pure edits come first; the callbacks the Logic and
// Assets panels and the inspector call wrap them with the commit path, the questions and the write.
import { stringify } from "yaml";
import { storageIdSlug } from "../../universe/slug";
import { systemClock, type Clock } from "../model/clock";
import type {
  LocalExplorerEntity,
  LocalExplorerProperty,
  LocalExplorerType,
  StoryProject,
} from "../model/project";
import {
  createLocalProperty,
  readEntityTypes,
  type LocalPropertyDetails,
} from "../model/propertiesSchema";
import type { StoryCanonIndex } from "../model/storyCanonIndex";
import type { StorySelection } from "../model/storySelection";
import { CANVAS_COMMIT_LABEL } from "../model/canvasRules/canvasEdit";
import type { WriteResult } from "../storage/storySave";
import {
  UNIVERSE_FILE_EXISTS,
  type UniverseWriteOptions,
} from "../storage/universeBridge";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";

export const DEFAULT_ENTITY_NAME = "New Entity";
export const PUBLICATION_BLOCKED =
  "Publication blocked: the target path or stable ID already exists in Halvenmoor.";
const COULD_NOT_PUBLISH = "Could not publish the entity.";

/** Trimmed, lower case, runs of anything else than a-z, 0-9, `_` and `-` as one dash; "entity" when empty. */
export function entitySlug(name: string): string {
  return storageIdSlug(name.trim()) || "entity";
}

// A local entity type stands as a property of value type `entity-type`, named "type:…" or after the type.
const isEntityTypeProperty = (property: LocalExplorerProperty, type: string) =>
  property.valueType === "entity-type" &&
  (property.id === type ||
    property.id.slice(5) === type ||
    property.id === `type:${type}`);

export function createLocalEntity(
  project: StoryProject,
  type: string,
  name: string = DEFAULT_ENTITY_NAME,
  clock: Clock = systemClock,
): { readonly project: StoryProject; readonly entity: LocalExplorerEntity } {
  const typeProperty =
    name === DEFAULT_ENTITY_NAME
      ? project.localExplorerProperties.find((property) =>
          isEntityTypeProperty(property, type),
        )
      : undefined;
  const entityName = typeProperty?.label || name;
  const taken = [
    ...project.localExplorerEntities.map((entity) => entity.id),
    ...project.canonRefs.map((ref) => ref.id),
  ];
  const base = `${type}:${entitySlug(entityName)}`;
  const id = taken.includes(base) ? `${base}-${taken.length + 1}` : base;
  const stamp = clock().toISOString();
  const entity: LocalExplorerEntity = {
    id,
    type,
    name: entityName,
    status: "draft",
    tags: [],
    aliases: [],
    properties: {},
    body: "",
    createdAt: stamp,
    updatedAt: stamp,
  };
  return {
    project: {
      ...project,
      localExplorerEntities: [...project.localExplorerEntities, entity],
    },
    entity,
  };
}

export function deleteLocalEntity(
  project: StoryProject,
  id: string,
): StoryProject {
  return {
    ...project,
    localExplorerEntities: project.localExplorerEntities.filter(
      (entity) => entity.id !== id,
    ),
  };
}

export function addLocalProperty(
  project: StoryProject,
  label: string | undefined,
  valueType: string | undefined,
  details: LocalPropertyDetails = {},
  clock: Clock = systemClock,
): {
  readonly project: StoryProject;
  readonly property: LocalExplorerProperty;
} {
  const property = createLocalProperty(label, valueType, details, clock);
  return {
    project: {
      ...project,
      localExplorerProperties: [...project.localExplorerProperties, property],
    },
    property,
  };
}

export function deleteLocalProperty(
  project: StoryProject,
  id: string,
): StoryProject {
  return {
    ...project,
    localExplorerProperties: project.localExplorerProperties.filter(
      (property) => property.id !== id,
    ),
  };
}

type ListKey =
  "localExplorerEntities" | "localExplorerTypes" | "localExplorerProperties";
type ListItem<K extends ListKey> = StoryProject[K][number];

/** One record of a local list patched, with `updatedAt` now; an unknown id leaves the project as it is. */
export function patchLocalRecord<K extends ListKey>(
  project: StoryProject,
  list: K,
  id: string,
  patch: Partial<ListItem<K>>,
  clock: Clock = systemClock,
): StoryProject {
  const items = project[list] as readonly ListItem<K>[];
  if (!items.some((item) => item.id === id)) return project;
  const updatedAt = clock().toISOString();
  return {
    ...project,
    [list]: items.map((item) =>
      item.id === id ? { ...item, ...patch, id, updatedAt } : item,
    ),
  };
}

/** Trimmed, backslashes as `/`, no leading or trailing `/`, and no empty, `.` or `..` segments. */
export function normalizeFolder(text: string): string {
  return text
    .trim()
    .replace(/\\/g, "/")
    .split("/")
    .filter((segment) => segment !== "" && segment !== "." && segment !== "..")
    .join("/");
}

function suggestedFolder(
  project: StoryProject,
  type: string,
  propertiesConfig: unknown,
): string {
  const candidates: (string | undefined)[] = [
    project.localExplorerTypes.find(
      (entry: LocalExplorerType) =>
        entry.id === type || entry.id === `type:${type}`,
    )?.suggestedFolder,
    project.localExplorerProperties.find((property) =>
      isEntityTypeProperty(property, type),
    )?.suggestedFolder,
    readEntityTypes(propertiesConfig).find(
      (entry) => entry.id === type || entry.id === `type:${type}`,
    )?.suggestedFolder,
  ];
  for (const candidate of candidates) {
    const folder = normalizeFolder(candidate ?? "");
    if (folder !== "") return folder;
  }
  return `Entities/${type}`;
}

export function publicationPath(
  project: StoryProject,
  entity: LocalExplorerEntity,
  propertiesConfig: unknown,
): string {
  if (entity.publishedPath) return entity.publishedPath;
  const type = entity.type ?? "entity";
  return `${suggestedFolder(project, type, propertiesConfig)}/${entitySlug(entity.name ?? "")}.md`;
}

/** The note's text: front matter of the entity's fields and properties, a blank line, the body. */
export function publicationContent(entity: LocalExplorerEntity): string {
  const frontMatter: Record<string, unknown> = {
    id: entity.id,
    type: entity.type,
    name: entity.name,
    status: entity.status ?? "draft",
    ...(entity.tags && entity.tags.length > 0 ? { tags: entity.tags } : {}),
    ...(entity.aliases && entity.aliases.length > 0
      ? { aliases: entity.aliases }
      : {}),
    ...entity.properties,
  };
  const text = `---\n${stringify(frontMatter)}---\n\n${entity.body ?? ""}`;
  return text.replace(/(\r?\n){3,}/g, "\n\n");
}

export interface LocalExplorerStorage {
  saveUniverseTextFile(
    universePath: string,
    relativePath: string,
    content: string,
    expectedModifiedMs?: number | null,
    options?: UniverseWriteOptions,
  ): Promise<WriteResult>;
}

export interface LocalExplorerDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly storage: LocalExplorerStorage;
  readonly onSelect: (selection: StorySelection | undefined) => void;
  readonly showStatus: (text: string) => void;
  readonly confirm: (message: string) => Promise<boolean>;
  readonly clock?: Clock;
}

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

const propertiesConfigOf = (state: StoryRootState): unknown =>
  (state.workspace?.canonIndex as Partial<StoryCanonIndex> | undefined)
    ?.propertiesConfig;

export function createLocalExplorerCallbacks(deps: LocalExplorerDeps) {
  const { store, commits } = deps;
  const clock = deps.clock ?? systemClock;
  const withProject = (run: (project: StoryProject) => void) => {
    const project = store.get().project;
    if (project) run(project);
  };
  const propertySelection = (id: string): StorySelection => ({
    type: "explorerProperty",
    id,
    source: "local",
  });

  return {
    onCreateEntity(type: string, name: string = DEFAULT_ENTITY_NAME) {
      withProject((project) => {
        const created = createLocalEntity(project, type, name, clock);
        void commits.commitProjectChange(
          "Created local Explorer entity",
          created.project,
          { type: "explorerEntity", id: created.entity.id },
        );
      });
    },
    async onDeleteEntity(id: string) {
      const entity = store
        .get()
        .project?.localExplorerEntities.find((item) => item.id === id);
      if (!entity) return;
      const accepted = await deps.confirm(
        `Delete local entity "${entity.name ?? entity.id}"?`,
      );
      const project = store.get().project;
      if (!accepted || !project) return;
      deps.onSelect(undefined);
      await commits.commitProjectChange(
        "Deleted local Explorer entity",
        deleteLocalEntity(project, id),
      );
    },
    onCreateEntityType() {
      withProject((project) => {
        const created = addLocalProperty(
          project,
          "New entity type",
          "entity-type",
          {},
          clock,
        );
        void commits.commitProjectChange(
          "Created local entity type",
          created.project,
          propertySelection(created.property.id),
        );
      });
    },
    onCreateProperty(
      label?: string,
      valueType?: string,
      details: LocalPropertyDetails = {},
    ) {
      withProject((project) => {
        const created = addLocalProperty(
          project,
          label,
          valueType,
          details,
          clock,
        );
        void commits.commitProjectChange(
          "Created local Explorer property",
          created.project,
          propertySelection(created.property.id),
        );
      });
    },
    onDeleteLocalExplorerProperty(id: string) {
      withProject(
        (project) =>
          void commits.commitProjectChange(
            "Deleted local Explorer property",
            deleteLocalProperty(project, id),
          ),
      );
    },
    onUpdateLocalExplorerEntity(
      id: string,
      patch: Partial<LocalExplorerEntity>,
    ) {
      withProject(
        (project) =>
          void commits.commitProjectChange(
            CANVAS_COMMIT_LABEL,
            patchLocalRecord(
              project,
              "localExplorerEntities",
              id,
              patch,
              clock,
            ),
          ),
      );
    },
    onUpdateLocalExplorerType(id: string, patch: Partial<LocalExplorerType>) {
      withProject(
        (project) =>
          void commits.commitProjectChange(
            CANVAS_COMMIT_LABEL,
            patchLocalRecord(project, "localExplorerTypes", id, patch, clock),
          ),
      );
    },
    onUpdateLocalExplorerProperty(
      id: string,
      patch: Partial<LocalExplorerProperty>,
    ) {
      withProject(
        (project) =>
          void commits.commitProjectChange(
            CANVAS_COMMIT_LABEL,
            patchLocalRecord(
              project,
              "localExplorerProperties",
              id,
              patch,
              clock,
            ),
          ),
      );
    },
    /** Writes the entity as a new note; never over a file or an id the universe already has. */
    async onPublishEntity(id: string) {
      const state = store.get();
      const { project, workspace } = state;
      const universePath = state.fileState.universePath;
      const entity = project?.localExplorerEntities.find(
        (item) => item.id === id,
      );
      if (!project || !workspace || !universePath || !entity) return;
      const path = publicationPath(project, entity, propertiesConfigOf(state));
      const exists =
        workspace.files.some((file) => file.relativePath === path) ||
        workspace.canonIndex.canonRefs.some((ref) => ref.id === entity.id);
      if (exists) {
        deps.showStatus(PUBLICATION_BLOCKED);
        return;
      }
      try {
        const result = await deps.storage.saveUniverseTextFile(
          universePath,
          path,
          publicationContent(entity),
          undefined,
          { createOnly: true },
        );
        // A note that appeared since the universe was read is refused like one the listing shows.
        if (!result.ok && result.message === UNIVERSE_FILE_EXISTS) {
          deps.showStatus(PUBLICATION_BLOCKED);
          return;
        }
        if (!result.ok) throw new Error(result.message || COULD_NOT_PUBLISH);
        const current = store.get().project;
        if (!current) return;
        const publishedAt = clock().toISOString();
        const committed = await commits.commitProjectChange(
          "Published local Explorer entity",
          {
            ...current,
            localExplorerEntities: current.localExplorerEntities.map((item) =>
              item.id === id
                ? {
                    ...item,
                    publishedPath: path,
                    publishedAt,
                    exportedPath: result.path || path,
                  }
                : item,
            ),
          },
        );
        if (committed)
          deps.showStatus(
            `Published ${entity.name ?? entity.id} in ${path}. Reload the universe to see it as Canon.`,
          );
      } catch (error) {
        store.set((current) => ({ ...current, error: errorText(error) }));
      }
    },
  };
}

export type LocalExplorerCallbacks = ReturnType<
  typeof createLocalExplorerCallbacks
>;
