// Walking the property definition tree (base definitions, then custom ones, depth first).
import type { PropertiesConfig, PropertyDefinition } from "./propertiesConfig";

export interface FlattenedProperty {
  readonly definition: PropertyDefinition;
  /** Ids from the top of the tree down to this definition. */
  readonly path: readonly string[];
  readonly parent?: PropertyDefinition;
}

export function topLevelDefinitions(config: PropertiesConfig): readonly PropertyDefinition[] {
  const listOf = (value: unknown): PropertyDefinition[] => (Array.isArray(value) ? value : []);
  return [...listOf(config?.baseProperties?.definitions), ...listOf(config?.customFields?.definitions)];
}

export function childrenOf(definition: PropertyDefinition): readonly PropertyDefinition[] {
  return Array.isArray(definition.children) ? definition.children : [];
}

export function flattenDefinitions(
  definitions: readonly PropertyDefinition[],
  parentPath: readonly string[] = [],
  parent?: PropertyDefinition,
): FlattenedProperty[] {
  return definitions.flatMap((definition) => {
    const path = [...parentPath, definition.id];
    const entry: FlattenedProperty = parent === undefined ? { definition, path } : { definition, path, parent };
    return [entry, ...flattenDefinitions(childrenOf(definition), path, definition)];
  });
}

export function flattenPropertyDefinitions(config: PropertiesConfig): FlattenedProperty[] {
  return flattenDefinitions(topLevelDefinitions(config));
}

export function findPropertyEntry(config: PropertiesConfig, id: string): FlattenedProperty | undefined {
  return flattenPropertyDefinitions(config).find((entry) => entry.definition.id === id);
}

/** The definitions from the top of the tree down to the first one with `id`; empty when there is none. */
export function findDefinitionChain(definitions: readonly PropertyDefinition[], id: string): PropertyDefinition[] {
  for (const definition of definitions) {
    if (definition.id === id) return [definition];
    const below = findDefinitionChain(childrenOf(definition), id);
    if (below.length > 0) return [definition, ...below];
  }
  return [];
}

export function findNodeIdPath(definitions: readonly PropertyDefinition[], id: string): string[] {
  return findDefinitionChain(definitions, id).map((definition) => definition.id);
}
