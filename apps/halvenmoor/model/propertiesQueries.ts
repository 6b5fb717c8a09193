// Questions the rest of the notes application asks of a properties configuration.
import { isPlainMapping } from "../../universe/frontMatter";
import {
  isV3,
  type EntityTypeDefinition,
  type PropertiesConfig,
  type PropertyDefinition,
} from "./propertiesConfig";
import {
  findDefinitionChain,
  findPropertyEntry,
  flattenPropertyDefinitions,
  topLevelDefinitions,
} from "./propertyTree";

export function getPropertyPath(
  config: PropertiesConfig,
  id: string,
): string[] {
  if (!isV3(config)) return [id];
  const entry = findPropertyEntry(config, id);
  if (entry) return [...entry.path];
  return id.includes(".") ? id.split(".").filter((part) => part !== "") : [id];
}

// Own keys only, so that a property called `constructor` never reads Object's constructor.
export function getValueAtPath(
  value: unknown,
  path: readonly string[],
): unknown {
  let current = value;
  for (const key of path) {
    if (!isPlainMapping(current) || !Object.hasOwn(current, key))
      return undefined;
    current = current[key];
  }
  return current;
}

export function hasValueAtPath(
  value: unknown,
  path: readonly string[],
): boolean {
  if (path.length === 0) return false;
  let current = value;
  for (const key of path) {
    if (!isPlainMapping(current) || !Object.hasOwn(current, key)) return false;
    current = current[key];
  }
  return true;
}

export function getPropertyValue(
  data: unknown,
  config: PropertiesConfig,
  id: string,
): unknown {
  return getValueAtPath(data, getPropertyPath(config, id));
}

export function getAllPropertyValues(
  data: unknown,
  config: PropertiesConfig,
): Record<string, unknown> {
  return Object.fromEntries(
    flattenPropertyDefinitions(config).map((entry) => [
      entry.definition.id,
      getPropertyValue(data, config, entry.definition.id),
    ]),
  );
}

export function findEntityType(
  config: PropertiesConfig,
  typeId: string,
): EntityTypeDefinition | undefined {
  return (config.entityTypes?.definitions ?? []).find(
    (definition) => definition.id === typeId,
  );
}

export function propertyAppliesToType(
  config: PropertiesConfig,
  id: string,
  type: string,
): boolean {
  const chain = findDefinitionChain(topLevelDefinitions(config), id);
  if (chain.length === 0) return false;
  return chain.every(
    (definition) =>
      !Array.isArray(definition.appliesTo) ||
      definition.appliesTo.includes(type),
  );
}

export function getImagePropertiesForType(
  config: PropertiesConfig,
  type: string,
): PropertyDefinition[] {
  return flattenPropertyDefinitions(config)
    .map((entry) => entry.definition)
    .filter(
      (definition) =>
        definition.type === "image" &&
        propertyAppliesToType(config, definition.id, type),
    );
}
