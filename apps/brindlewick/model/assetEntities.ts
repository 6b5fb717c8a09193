/** The entities the Assets panel lists: canon references, local entities and project data objects, in named groups. */
import type { StoryProject } from "./project";
import type { StorySelectionType } from "./storySelection";

export type EntityRowKind = "canon" | "local" | "data";
export type EntityOriginFilter = "all" | EntityRowKind;

export interface EntityRow {
  readonly kind: EntityRowKind;
  readonly id: string;
  readonly type: string;
  readonly label: string;
  readonly source: "Canon" | "Published" | "Local" | "Project Data";
  readonly searchText: string;
  readonly group: string;
}

export interface EntityGroup {
  readonly name: string;
  readonly rows: readonly EntityRow[];
}

/** "story-beat", "npc_role" or "data:item" read as "Story Beat", "Npc Role", "Data Item". */
export function titleForm(value: string): string {
  const parts = value
    .split(/[-_:]/)
    .filter((part) => part !== "")
    .map((part) => part[0]!.toUpperCase() + part.slice(1));
  return parts.length > 0 ? parts.join(" ") : "Entity";
}

export const entitySelectionType: Readonly<
  Record<EntityRowKind, StorySelectionType>
> = { canon: "canon", local: "explorerEntity", data: "dataObject" };

function entityTypeLabels(project: StoryProject): Map<string, string> {
  return new Map(
    project.localExplorerProperties
      .filter((property) => property.valueType === "entity-type")
      .map((property) => [property.id, property.label ?? property.id]),
  );
}

const searchOf = (parts: readonly (string | undefined)[]): string =>
  parts
    .filter((part): part is string => typeof part === "string")
    .join(" ")
    .toLowerCase();

export function entityRows(project: StoryProject): EntityRow[] {
  const typeLabels = entityTypeLabels(project);
  const canon = project.canonRefs.map((ref): EntityRow => {
    const type = ref.kind || "canon";
    const label = ref.label || ref.id;
    return {
      kind: "canon",
      id: ref.id,
      type,
      label,
      source: "Canon",
      searchText: searchOf([
        ref.id,
        label,
        type,
        ...(ref.aliases ?? []),
        ...(ref.tags ?? []),
      ]),
      group: titleForm(type),
    };
  });
  const local = project.localExplorerEntities.map((entity): EntityRow => {
    const type = entity.type ?? entity.kind ?? "concept";
    const label = entity.name || entity.id;
    const published =
      typeof entity.properties?.publishedPath === "string" ||
      typeof (entity as { publishedPath?: unknown }).publishedPath === "string";
    return {
      kind: "local",
      id: entity.id,
      type,
      label,
      source: published ? "Published" : "Local",
      searchText: searchOf([entity.id, label, type]),
      group: typeLabels.get(type) ?? titleForm(type),
    };
  });
  const data = project.projectDataObjects.map((object): EntityRow => ({
    kind: "data",
    id: object.id,
    type: `data:${object.classId}`,
    label: object.name,
    source: "Project Data",
    searchText: searchOf([
      object.id,
      object.name,
      object.classId,
      ...object.tags,
    ]),
    group: `Project Data · ${object.classId}`,
  }));
  return [...canon, ...local, ...data];
}

/** Groups sorted by name, rows by label; every entity-type property has a group even when empty. */
export function entityGroups(
  project: StoryProject,
  origin: EntityOriginFilter,
  search: string,
): EntityGroup[] {
  const groups = new Map<string, EntityRow[]>();
  for (const label of entityTypeLabels(project).values()) groups.set(label, []);
  for (const row of entityRows(project)) {
    if (origin !== "all" && row.kind !== origin) continue;
    if (search && !row.searchText.includes(search)) continue;
    groups.set(row.group, [...(groups.get(row.group) ?? []), row]);
  }
  const collator = new Intl.Collator();
  return [...groups.entries()]
    .map(([name, rows]) => ({
      name,
      rows: [...rows].sort((a, b) => collator.compare(a.label, b.label)),
    }))
    .sort((a, b) => collator.compare(a.name, b.name));
}

/** The class an origin badge takes: "Project Data" gives "project-data". */
export const originClass = (source: string): string =>
  source.toLowerCase().replace(/ /g, "-");
