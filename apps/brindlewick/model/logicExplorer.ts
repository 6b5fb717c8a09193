/** What the Logic panel's Properties tab lists: canon types with their properties, then the story's own properties. */
import { withoutTypePrefix } from "./logicCapabilities";
import type { LocalExplorerProperty, StoryProject } from "./project";
import {
  flattenProperties,
  propertiesByType,
  readEntityTypes,
  readPropertyDefinitions,
  typePseudoProperty,
  type PropertiesOfType,
  type PropertyDefinition,
  type PropertyOption,
} from "./propertiesSchema";

/** One property as the explorer shows and edits it, whichever side it comes from. */
export interface ExplorerProperty {
  readonly id: string;
  readonly label: string;
  readonly valueType: string;
  readonly source: "canon" | "local";
  /** Types carry grantable and location capabilities on their "type:" id. */
  readonly isType: boolean;
  readonly path: readonly string[];
  readonly description?: string;
  readonly appliesToTypes: readonly string[];
  readonly targetTypes: readonly string[];
  readonly required: boolean;
  readonly options: readonly PropertyOption[];
}

export function canonExplorerProperty(
  definition: PropertyDefinition,
): ExplorerProperty {
  return {
    id: definition.id,
    label: definition.label,
    valueType: definition.valueType,
    source: "canon",
    isType: definition.id.startsWith("type:"),
    path: definition.path,
    ...(definition.description !== undefined
      ? { description: definition.description }
      : {}),
    appliesToTypes: definition.appliesToTypes,
    targetTypes: [],
    required: definition.required === true,
    options: definition.options ?? [],
  };
}

export function localExplorerProperty(
  property: LocalExplorerProperty,
): ExplorerProperty {
  const valueType = property.valueType ?? "text";
  return {
    id: property.id,
    label: property.label || property.id,
    valueType,
    source: "local",
    isType: valueType === "entity-type",
    path: [],
    ...(property.description !== undefined
      ? { description: property.description }
      : {}),
    appliesToTypes: property.appliesToTypes ?? [],
    targetTypes: property.targetTypes ?? [],
    required: property.required === true,
    options: property.options ?? [],
  };
}

export interface ExplorerSection {
  readonly type: PropertiesOfType;
  readonly typeProperty: ExplorerProperty;
  /** Properties through all levels. */
  readonly count: number;
}

const matches = (label: string, search: string) =>
  label.toLowerCase().includes(search.trim().toLowerCase());

export type PropertiesEmptyState =
  "no-properties" | "not-configured" | undefined;

/** Nothing to list: "No properties." for a configuration without types or fields, else no configuration at all. */
export function propertiesEmptyState(
  config: unknown,
  project: Pick<StoryProject, "localExplorerProperties">,
): PropertiesEmptyState {
  const empty =
    readEntityTypes(config).length === 0 &&
    readPropertyDefinitions(config).length === 0;
  if (!empty || project.localExplorerProperties.length > 0) return undefined;
  return config === undefined || config === null
    ? "not-configured"
    : "no-properties";
}

export function explorerSections(
  config: unknown,
  search: string,
): ExplorerSection[] {
  if (
    readEntityTypes(config).length === 0 &&
    readPropertyDefinitions(config).length === 0
  )
    return [];
  return propertiesByType(config)
    .filter((type) => matches(type.label, search))
    .map((type) => ({
      type,
      typeProperty: canonExplorerProperty(typePseudoProperty(type)),
      count: flattenProperties(type.properties).length,
    }));
}

export function localExplorerRows(
  project: Pick<StoryProject, "localExplorerProperties">,
  search: string,
): ExplorerProperty[] {
  return project.localExplorerProperties
    .filter((property) => matches(property.label || property.id, search))
    .map(localExplorerProperty);
}

/** The type id whose capabilities a type property holds: "type:<id>" stands for <id>. */
export const capabilityTypeId = (property: Pick<ExplorerProperty, "id">) =>
  withoutTypePrefix(property.id);

/** Value types a property can be given, in the order offered. */
export const PROPERTY_VALUE_TYPES = [
  { value: "entity-type", label: "Entity type" },
  { value: "text", label: "Text" },
  { value: "number", label: "Number" },
  { value: "boolean", label: "Boolean" },
  { value: "date", label: "Date" },
  { value: "select", label: "Select" },
  { value: "multiselect", label: "Multi-select" },
  { value: "group", label: "Group (nested properties)" },
] as const;

export const isEntityReference = (valueType: string) =>
  valueType === "entity-ref" || valueType === "entity-ref-list";
export const hasOptions = (valueType: string) =>
  valueType === "select" || valueType === "multiselect";

/** A new option at position n (from 1). */
export const newOption = (n: number): PropertyOption => ({
  value: `option-${n}`,
  label: `Option ${n}`,
});
