// Which properties an entity type shows, in which order, and the values a new or normalised note starts with.
import { compareText } from "../../universe/collation";
import { isV3, type PropertiesConfig, type PropertyDefinition, type PropertyType } from "./propertiesConfig";
import { findEntityType } from "./propertiesQueries";
import { childrenOf } from "./propertyTree";

export const structuralPropertyIds: readonly string[] = ["folder", "tags", "parentId", "childrenIds"];

export interface PropertyListing extends PropertyDefinition {
  readonly source: "base" | "custom";
}

const listOf = <T>(value: readonly T[] | undefined): readonly T[] => (Array.isArray(value) ? value : []);
const nonEmpty = (value: readonly string[] | undefined): readonly string[] | undefined =>
  listOf(value).length > 0 ? value : undefined;

/** True without `visibleWhen`; otherwise every named property's value (or any item of a list) must be allowed. */
export function isPropertyVisible(definition: PropertyDefinition, values: Readonly<Record<string, unknown>>): boolean {
  const conditions = definition.visibleWhen;
  if (!conditions) return true;
  return Object.entries(conditions).every(([id, allowed]) => {
    const allowedTexts = new Set(listOf(allowed).map(String));
    const value = values[id];
    const items = Array.isArray(value) ? value : [value];
    return items.some((item) => item !== undefined && item !== null && allowedTexts.has(String(item)));
  });
}

export function emptyValueForType(type: PropertyType): unknown {
  if (type === "boolean") return false;
  if (type === "multiselect" || type === "entity-ref-list") return [];
  if (type === "number") return null;
  return "";
}

function candidates(config: PropertiesConfig): PropertyListing[] {
  const base = listOf(config.baseProperties?.definitions);
  const baseIds = new Set(base.map((definition) => definition.id));
  return [
    ...base.map((definition) => ({ ...definition, source: "base" as const })),
    ...listOf(config.customFields?.definitions)
      .filter((definition) => !baseIds.has(definition.id))
      .map((definition) => ({ ...definition, source: "custom" as const })),
  ];
}

function ordered(listings: PropertyListing[], order: readonly string[]): PropertyListing[] {
  const position = new Map<string, number>();
  order.forEach((id) => position.has(id) || position.set(id, position.size));
  const label = (listing: PropertyListing) => listing.label || listing.id;
  return listings.sort((left, right) => {
    const a = position.get(left.id);
    const b = position.get(right.id);
    if (a !== undefined && b !== undefined) return a - b;
    if (a !== undefined) return -1;
    if (b !== undefined) return 1;
    return compareText(label(left), label(right));
  });
}

/** The top-level properties shown for a type, in order; nothing without base properties. */
export function getVisibleProperties(config: PropertiesConfig, type: string | undefined): PropertyListing[] {
  if (!config.baseProperties) return [];
  const typeDefinition = type === undefined ? undefined : findEntityType(config, type);
  const hiddenByType = new Set(listOf(typeDefinition?.hiddenProperties));
  const structural = new Set(structuralPropertyIds);
  const typeOrder = nonEmpty(typeDefinition?.propertyOrder) ?? listOf(config.baseProperties.order);
  const usable = (listing: PropertyListing) => !hiddenByType.has(listing.id) && !structural.has(listing.id) && !listing.hidden;
  if (isV3(config)) {
    const shown = new Set(
      nonEmpty(typeDefinition?.visibleProperties) ?? nonEmpty(config.baseProperties.visibleByDefault) ?? ["type", "status", "aliases"],
    );
    const kept = candidates(config).filter(
      (listing) =>
        (listing.source === "custom" || shown.has(listing.id)) &&
        (type === undefined || !listing.appliesTo || listing.appliesTo.includes(type)) &&
        usable(listing),
    );
    return ordered(kept, typeOrder);
  }
  const typeFields = listOf(typeDefinition?.customFields);
  const globalFields = listOf(config.customFields?.globalFields);
  const shown = new Set([
    ...(nonEmpty(typeDefinition?.visibleProperties) ??
      nonEmpty(config.baseProperties.visibleByDefault) ?? ["id", "name", "type", "status", "tags"]),
    ...globalFields,
    ...typeFields,
  ]);
  const kept = candidates(config).filter((listing) => shown.has(listing.id) && usable(listing));
  return ordered(kept, [...typeOrder, ...globalFields, ...typeFields]);
}

/**
 * Walks the type's visible properties depth first (children only through visible parents) and gives, by id,
 * the starting value of every non-group property that is unset and required or has a default. Each value joins
 * the running values that later `visibleWhen` conditions are checked against.
 */
export function collectStartingValues(
  config: PropertiesConfig,
  type: string | undefined,
  current: Readonly<Record<string, unknown>>,
  skip: ReadonlySet<string> = new Set(),
): Record<string, unknown> {
  const running: Record<string, unknown> = { ...current };
  const added: Record<string, unknown> = {};
  const walk = (definitions: readonly PropertyDefinition[]) => {
    for (const definition of definitions) {
      if (!isPropertyVisible(definition, running)) continue;
      const unset = running[definition.id] === undefined;
      if (definition.type !== "group" && unset && !skip.has(definition.id) && (definition.required || definition.defaultValue !== undefined)) {
        const value = definition.defaultValue !== undefined ? definition.defaultValue : emptyValueForType(definition.type);
        running[definition.id] = value;
        added[definition.id] = value;
      }
      walk(childrenOf(definition).filter((child) => !structuralPropertyIds.includes(child.id)));
    }
  };
  walk(getVisibleProperties(config, type));
  return added;
}
