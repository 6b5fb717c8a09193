// The configured order of front-matter keys for an entity type.
import type { PropertiesConfig, PropertyDefinition } from "./propertiesConfig";
import { findEntityType } from "./propertiesQueries";
import { childrenOf, findPropertyEntry, flattenDefinitions } from "./propertyTree";

const listOf = <T>(value: readonly T[] | undefined): readonly T[] => (Array.isArray(value) ? value : []);

function withDescendants(config: PropertiesConfig, ids: readonly string[]): string[] {
  return ids.flatMap((id) => {
    const definition = findPropertyEntry(config, id)?.definition;
    if (definition?.type !== "group") return [id];
    return [id, ...flattenDefinitions(childrenOf(definition)).map((entry) => entry.definition.id)];
  });
}

const allIds = (definitions: readonly PropertyDefinition[] | undefined): string[] =>
  flattenDefinitions(listOf(definitions)).map((entry) => entry.definition.id);

/** The given keys in configured order, followed by the keys the configuration does not place, as given. */
export function orderFrontmatterKeys(config: PropertiesConfig, type: string | undefined, keys: readonly string[]): string[] {
  const typeDefinition = type === undefined ? undefined : findEntityType(config, type);
  const typeOrder = listOf(typeDefinition?.propertyOrder);
  const candidates = new Set<string>([
    "folder",
    ...withDescendants(config, typeOrder.length > 0 ? typeOrder : listOf(config.baseProperties?.order)),
    ...allIds(config.baseProperties?.definitions),
    ...listOf(config.customFields?.globalFields),
    ...withDescendants(config, listOf(typeDefinition?.customFields)),
    ...allIds(config.customFields?.definitions),
  ]);
  const given = new Set(keys);
  const placed = [...candidates].filter((key) => given.has(key));
  const placedSet = new Set(placed);
  return [...placed, ...keys.filter((key) => !placedSet.has(key))];
}
