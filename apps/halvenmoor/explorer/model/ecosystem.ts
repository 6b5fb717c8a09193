// The ecosystem view: the universe's entities filtered by text, type and property filters, and grouped by
// type or by any field.
import type { VaultEntity } from "../../../universe/entity";
import { compareText } from "../../../universe/collation";
import type { PropertiesConfig } from "../../model/propertiesConfig";
import {
  ecosystemBuiltinFields,
  getEntityFieldValue,
  groupKeysForValue,
  listEditableProperties,
  stringifyFieldValue,
} from "../../model/propertySchemaQueries";

/** `field` "" stands for "Any property". */
export interface PropertyFilter {
  readonly field: string;
  readonly value: string;
}

export interface EcosystemFilters {
  readonly search: string;
  /** "" for all types. */
  readonly type: string;
  /** "" groups by type; otherwise a field id. */
  readonly groupBy: string;
  readonly match: "all" | "any";
  readonly filters: readonly PropertyFilter[];
}

export const noEcosystemFilters: EcosystemFilters = {
  search: "",
  type: "",
  groupBy: "",
  match: "all",
  filters: [],
};

export const UNTYPED = "_untyped";

interface EcosystemIndex {
  readonly entities: readonly VaultEntity[];
  readonly propertiesConfig?: PropertiesConfig;
}

export interface FieldChoice {
  readonly id: string;
  readonly label: string;
}

const byLabel = (left: FieldChoice, right: FieldChoice) =>
  compareText(left.label, right.label);

/** The built-in fields and every property that is not structural, sorted by label. */
export function ecosystemFields(
  config: PropertiesConfig | undefined,
): FieldChoice[] {
  const seen = new Set(ecosystemBuiltinFields.map((field) => field.id));
  const properties = config
    ? listEditableProperties(config)
        .filter((listing) => !seen.has(listing.id) && listing.type !== "group")
        .map((listing) => ({ id: listing.id, label: listing.label }))
    : [];
  return [...ecosystemBuiltinFields, ...properties].sort(byLabel);
}

export function typeChoices(
  config: PropertiesConfig | undefined,
): FieldChoice[] {
  return (config?.entityTypes.definitions ?? [])
    .map((type) => ({ id: type.id, label: type.label }))
    .sort(byLabel);
}

export const hasEcosystemFilters = (filters: EcosystemFilters): boolean =>
  filters.search.trim() !== "" ||
  filters.type !== "" ||
  filters.filters.length > 0;

const joined = (values: readonly unknown[]): string =>
  values.map(stringifyFieldValue).join(" ").toLowerCase();

function anyPropertyText(entity: VaultEntity): string {
  return joined([
    entity.name,
    entity.path,
    entity.type,
    entity.status,
    entity.tags,
    entity.aliases,
    ...Object.values(entity.customProperties),
  ]);
}

export function entityPasses(
  entity: VaultEntity,
  filters: EcosystemFilters,
  index: EcosystemIndex,
): boolean {
  const needle = filters.search.trim().toLowerCase();
  if (
    needle !== "" &&
    !joined([
      entity.name,
      entity.path,
      entity.type,
      entity.status,
      entity.tags,
    ]).includes(needle)
  )
    return false;
  if (filters.type !== "" && entity.type !== filters.type) return false;
  // "Any property" with an empty value filters nothing and is left out.
  const active = filters.filters.filter(
    (filter) => filter.field !== "" || filter.value.trim() !== "",
  );
  if (active.length === 0) return true;
  const passes = (filter: PropertyFilter): boolean => {
    const value = filter.value.trim().toLowerCase();
    if (value === "") return true;
    const text =
      filter.field === ""
        ? anyPropertyText(entity)
        : stringifyFieldValue(
            getEntityFieldValue(entity, filter.field, index),
          ).toLowerCase();
    return text.includes(value);
  };
  return filters.match === "all" ? active.every(passes) : active.some(passes);
}

export interface EcosystemGroup {
  readonly key: string;
  readonly entities: readonly VaultEntity[];
}

export interface EcosystemView {
  readonly groups: readonly EcosystemGroup[];
  readonly shown: number;
  readonly total: number;
}

export function ecosystemView(
  index: EcosystemIndex,
  filters: EcosystemFilters,
): EcosystemView {
  const byPath = new Map<string, VaultEntity>();
  for (const entity of index.entities)
    if (!byPath.has(entity.path)) byPath.set(entity.path, entity);
  const entities = [...byPath.values()];
  const shown = entities.filter((entity) =>
    entityPasses(entity, filters, index),
  );
  const groups = new Map<string, VaultEntity[]>();
  for (const entity of shown) {
    const keys =
      filters.groupBy === ""
        ? [entity.type || UNTYPED]
        : groupKeysForValue(
            getEntityFieldValue(entity, filters.groupBy, index),
          );
    for (const key of new Set(keys))
      groups.set(key, [...(groups.get(key) ?? []), entity]);
  }
  return {
    groups: [...groups.keys()]
      .sort(compareText)
      .map((key) => ({ key, entities: groups.get(key)! })),
    shown: shown.length,
    total: entities.length,
  };
}
