// What the property editor's sub-panels show and produce: where a property is available, when it is shown,
// which group holds it and how its value sits in the YAML.
import type {
  PropertiesConfig,
  PropertyDefinition,
} from "../model/propertiesConfig";
import { getPropertyPath } from "../model/propertiesQueries";
import { setPropertyAppliesTo } from "../model/propertySchemaEdits";
import {
  findPropertyEntry,
  flattenPropertyDefinitions,
} from "../model/propertyTree";
import { rowOptions } from "./inspectorState";
import { updateDefinition } from "./schemaEdits";

const typeIds = (config: PropertiesConfig) =>
  config.entityTypes.definitions.map((type) => type.id);

const parentOf = (config: PropertiesConfig, id: string) =>
  findPropertyEntry(config, id)?.parent;

/** The types a property is available on: its own scope, else its group's, else every type. */
export function currentScope(
  config: PropertiesConfig,
  id: string,
): readonly string[] {
  const entry = findPropertyEntry(config, id);
  if (!entry) return [];
  return (
    entry.definition.appliesTo ?? entry.parent?.appliesTo ?? typeIds(config)
  );
}

export function scopeSummary(config: PropertiesConfig, id: string): string {
  const entry = findPropertyEntry(config, id);
  if (!entry) return "";
  if (entry.definition.appliesTo === undefined && entry.parent)
    return `Inherited from ${entry.parent.label || entry.parent.id}`;
  const scope = currentScope(config, id);
  const all = typeIds(config);
  if (all.every((type) => scope.includes(type))) return "All entity types";
  if (scope.length === 0) return "No entity types";
  return scope
    .map(
      (type) =>
        config.entityTypes.definitions.find((item) => item.id === type)
          ?.label ?? type,
    )
    .join(", ");
}

/** A type ticked or unticked; a top-level property available on every type loses its scope. */
export function toggleScope(
  config: PropertiesConfig,
  id: string,
  type: string,
  checked: boolean,
): PropertiesConfig {
  const scope = currentScope(config, id);
  const next = checked
    ? typeIds(config).filter((item) => item === type || scope.includes(item))
    : scope.filter((item) => item !== type);
  const everyType = typeIds(config).every((item) => next.includes(item));
  const topLevel = parentOf(config, id) === undefined;
  return setPropertyAppliesTo(
    config,
    id,
    everyType && topLevel ? undefined : next,
  );
}

export function inheritScope(
  config: PropertiesConfig,
  id: string,
): PropertiesConfig {
  return setPropertyAppliesTo(config, id, undefined);
}

/** Properties that can control another's visibility: choices other than `type` and the property itself. */
export function conditionCandidates(
  config: PropertiesConfig,
  id: string,
): PropertyDefinition[] {
  return flattenPropertyDefinitions(config)
    .map((entry) => entry.definition)
    .filter(
      (definition) =>
        (definition.type === "select" || definition.type === "multiselect") &&
        definition.id !== "type" &&
        definition.id !== id,
    );
}

export function conditionsSummary(definition: PropertyDefinition): string {
  const count = Object.keys(definition.visibleWhen ?? {}).length;
  return count === 0
    ? "Always visible"
    : count === 1
      ? "1 condition"
      : `${count} conditions`;
}

/** The property's conditions replaced; an empty set removes `visibleWhen`. */
export function setConditions(
  config: PropertiesConfig,
  id: string,
  conditions: Readonly<Record<string, readonly unknown[]>>,
): PropertiesConfig {
  const entry = findPropertyEntry(config, id);
  if (!entry) return config;
  if (Object.keys(conditions).length > 0)
    return updateDefinition(config, id, { visibleWhen: conditions });
  const { visibleWhen: _old, ...rest } = entry.definition;
  return replaceWhole(config, id, rest);
}

// updateDefinition merges; dropping a key needs the whole definition swapped in.
function replaceWhole(
  config: PropertiesConfig,
  id: string,
  definition: PropertyDefinition,
): PropertiesConfig {
  const swap = (
    definitions: readonly PropertyDefinition[],
  ): PropertyDefinition[] =>
    definitions.map((item) =>
      item.id === id
        ? definition
        : item.children
          ? { ...item, children: swap(item.children) }
          : item,
    );
  return {
    ...config,
    ...(config.baseProperties
      ? {
          baseProperties: {
            ...config.baseProperties,
            definitions: swap(config.baseProperties.definitions),
          },
        }
      : {}),
    customFields: {
      ...config.customFields,
      definitions: swap(config.customFields.definitions),
    },
  };
}

/** A new condition on a property, with its first option chosen. */
export function conditionOn(
  config: PropertiesConfig,
  controller: PropertyDefinition,
): readonly unknown[] {
  const first = rowOptions(controller, config)[0];
  return first ? [first.value] : [];
}

export function parentSummary(config: PropertiesConfig, id: string): string {
  const parent = parentOf(config, id);
  return parent ? getPropertyPath(config, parent.id).join(" / ") : "Top level";
}

/** Groups a property can move into: every group but itself and those inside it. */
export function parentChoices(
  config: PropertiesConfig,
  id: string,
): { readonly id: string; readonly label: string }[] {
  return flattenPropertyDefinitions(config)
    .filter(
      (entry) => entry.definition.type === "group" && !entry.path.includes(id),
    )
    .map((entry) => ({
      id: entry.definition.id,
      label: getPropertyPath(config, entry.definition.id).join(" / "),
    }));
}

/** How the value sits in the front matter: one line per key, indented two blanks per level. */
export function yamlPreview(path: readonly string[], isGroup: boolean): string {
  const lines = path.map(
    (segment, depth) => `${"  ".repeat(depth)}${segment}:`,
  );
  return isGroup
    ? `${lines.join("\n")}\n${"  ".repeat(path.length)}…`
    : `${lines.join("\n")} <value>`;
}
