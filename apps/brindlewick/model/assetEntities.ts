/** The entities the Assets panel lists: canon references, local entities and project data objects, in named groups. */
import type { CanonRef, StoryProject } from "./project";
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
  /** Canon rows: the parent reference, under which the row nests when both share a group. */
  readonly parentId?: string;
  /** Nesting level inside the group, set by `entityGroups`. */
  readonly depth?: number;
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

/** The kind of a reference's top ancestor through `parentId`, stopping at a cycle or a missing parent. */
function topAncestorKind(
  ref: CanonRef,
  byId: ReadonlyMap<string, CanonRef>,
): string {
  const seen = new Set([ref.id]);
  let top = ref;
  for (;;) {
    const parent = top.parentId ? byId.get(top.parentId) : undefined;
    if (!parent || seen.has(parent.id)) break;
    seen.add(parent.id);
    top = parent;
  }
  return top.kind || ref.kind || "canon";
}

export function entityRows(project: StoryProject): EntityRow[] {
  const typeLabels = entityTypeLabels(project);
  const byId = new Map(project.canonRefs.map((ref) => [ref.id, ref]));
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
      group: titleForm(topAncestorKind(ref, byId)),
      ...(ref.parentId ? { parentId: ref.parentId } : {}),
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
    .map(([name, rows]) => ({ name, rows: nestRows(rows, collator) }))
    .sort((a, b) => collator.compare(a.name, b.name));
}

/** Canon rows under their parent when it is in the same group, each level by label, with its depth. */
function nestRows(
  rows: readonly EntityRow[],
  collator: Intl.Collator,
): EntityRow[] {
  const key = (row: EntityRow) => `${row.kind}:${row.id}`;
  const canonIds = new Set(
    rows.filter((row) => row.kind === "canon").map((row) => row.id),
  );
  const children = new Map<string, EntityRow[]>();
  const top: EntityRow[] = [];
  for (const row of rows) {
    const parent =
      row.kind === "canon" && row.parentId !== row.id
        ? row.parentId
        : undefined;
    if (parent !== undefined && canonIds.has(parent))
      children.set(parent, [...(children.get(parent) ?? []), row]);
    else top.push(row);
  }
  const placed = new Set<string>();
  const out: EntityRow[] = [];
  const walk = (level: readonly EntityRow[], depth: number) => {
    for (const row of [...level].sort((a, b) =>
      collator.compare(a.label, b.label),
    )) {
      if (placed.has(key(row))) continue;
      placed.add(key(row));
      out.push({ ...row, depth });
      if (row.kind === "canon") walk(children.get(row.id) ?? [], depth + 1);
    }
  };
  walk(top, 0);
  // Rows whose parents form a cycle never hang from the top: they are listed at the top level.
  walk(
    rows.filter((row) => !placed.has(key(row))),
    0,
  );
  return out;
}

/** The class an origin badge takes: "Project Data" gives "project-data". */
export const originClass = (source: string): string =>
  source.toLowerCase().replace(/ /g, "-");
