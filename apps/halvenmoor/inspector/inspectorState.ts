// What the inspector panel shows for its inputs, and the rules behind the property list: schema issues, the
// defaults of missing fields, the key-order rewrite and how widget input becomes a stored value.
import { baseFrontmatterKeys, type VaultEntity } from "../../universe/entity";
import { editFrontmatter, parseFrontmatter } from "../model/frontMatterEdits";
import type {
  PropertiesConfig,
  PropertyDefinition,
  PropertyOption,
  PropertyType,
} from "../model/propertiesConfig";
import {
  getAllPropertyValues,
  getValueAtPath,
  getPropertyPath,
  hasValueAtPath,
} from "../model/propertiesQueries";
import { orderFrontmatterKeys } from "../model/propertyKeyOrder";
import { findUndeclaredProperties } from "../model/propertySchemaQueries";
import { childrenOf } from "../model/propertyTree";
import {
  emptyValueForType,
  getVisibleProperties,
  isPropertyVisible,
  structuralPropertyIds,
} from "../model/propertyVisibility";

export type InspectorPanelState =
  | { readonly kind: "no-index" }
  | { readonly kind: "bulk"; readonly count: number }
  | { readonly kind: "template"; readonly path: string }
  | { readonly kind: "add-frontmatter"; readonly withSchema: boolean }
  | { readonly kind: "no-entity" }
  | { readonly kind: "no-schema" }
  | { readonly kind: "not-active" }
  | { readonly kind: "editor" };

export interface InspectorPanelInputs {
  readonly hasIndex: boolean;
  readonly selectionCount: number;
  readonly templatePath?: string;
  readonly entityPath?: string;
  readonly activeTabPath?: string;
  /** The active tab's front matter is empty (the note has none). */
  readonly activeWithoutFrontmatter: boolean;
  readonly hasFrontmatterCallbacks: boolean;
  readonly hasSchema: boolean;
}

export function inspectorPanelState(
  input: InspectorPanelInputs,
): InspectorPanelState {
  if (!input.hasIndex) return { kind: "no-index" };
  if (input.selectionCount > 1)
    return { kind: "bulk", count: input.selectionCount };
  if (input.templatePath !== undefined)
    return { kind: "template", path: input.templatePath };
  const setup = {
    kind: "add-frontmatter",
    withSchema: input.hasSchema,
  } as const;
  if (input.entityPath === undefined) {
    if (
      input.activeTabPath !== undefined &&
      input.activeWithoutFrontmatter &&
      input.hasFrontmatterCallbacks
    )
      return setup;
    return { kind: "no-entity" };
  }
  if (!input.hasSchema) return { kind: "no-schema" };
  if (input.entityPath !== input.activeTabPath) return { kind: "not-active" };
  if (input.activeWithoutFrontmatter) return setup;
  return { kind: "editor" };
}

export const baseKeys: readonly string[] = baseFrontmatterKeys;

export function isProtectedProperty(
  definition: Pick<PropertyDefinition, "id" | "immutable">,
): boolean {
  return baseKeys.includes(definition.id) || definition.immutable === true;
}

/**
 * The front matter rewritten in the schema's key order, keeping each entry's source; undefined when the keys are
 * already in order or the block cannot be read, so showing a note never writes it by itself.
 */
export function keyOrderRewrite(
  rawYaml: string,
  config: PropertiesConfig,
  type: string | undefined,
): string | undefined {
  const keys = Object.keys(parseFrontmatter(rawYaml));
  const order = orderFrontmatterKeys(config, type, keys);
  if (order.every((key, index) => key === keys[index])) return undefined;
  const result = editFrontmatter(rawYaml, [], order);
  return result.ok && result.text !== rawYaml ? result.text : undefined;
}

export type SchemaIssue =
  | {
      readonly type: "missing";
      readonly fieldName: string;
      readonly expectedType?: PropertyType;
    }
  | {
      readonly type: "extra";
      readonly fieldName: string;
      readonly value: unknown;
    }
  | {
      readonly type: "misorder";
      readonly fieldName: string;
      readonly actualPosition: number;
      readonly expectedPosition: number;
    };

const coreMissing: readonly [string, PropertyType][] = [
  ["id", "text"],
  ["type", "select"],
  ["name", "text"],
  ["status", "select"],
  ["tags", "multiselect"],
  ["aliases", "multiselect"],
];

const isEmptyValue = (value: unknown): boolean =>
  value === undefined ||
  value === null ||
  value === "" ||
  (Array.isArray(value) && value.length === 0);

export function schemaIssues(
  data: Readonly<Record<string, unknown>>,
  config: PropertiesConfig,
  type: string | undefined,
): SchemaIssue[] {
  const issues: SchemaIssue[] = findUndeclaredProperties(data, config).map(
    (item) => ({
      type: "extra" as const,
      fieldName: item.key,
      value: item.value,
    }),
  );
  const keys = Object.keys(data);
  const expected = orderFrontmatterKeys(config, type, keys);
  keys.forEach((key, actual) => {
    const wanted = expected.indexOf(key);
    if (wanted !== actual)
      issues.push({
        type: "misorder",
        fieldName: key,
        actualPosition: actual,
        expectedPosition: wanted,
      });
  });
  for (const [key, expectedType] of coreMissing)
    if (!Object.hasOwn(data, key))
      issues.push({ type: "missing", fieldName: key, expectedType });
  if (config.baseProperties) {
    const values = { ...getAllPropertyValues(data, config), type };
    const walk = (definitions: readonly PropertyDefinition[]) => {
      for (const definition of definitions) {
        if (!isPropertyVisible(definition, values)) continue;
        if (definition.type === "group") {
          walk(childrenOf(definition));
          continue;
        }
        if (
          baseKeys.includes(definition.id) ||
          structuralPropertyIds.includes(definition.id)
        )
          continue;
        const value = getValueAtPath(
          data,
          getPropertyPath(config, definition.id),
        );
        if (!isEmptyValue(value)) continue;
        if (definition.required || definition.defaultValue !== undefined)
          issues.push({
            type: "missing",
            fieldName: definition.id,
            expectedType: definition.type,
          });
      }
    };
    walk(getVisibleProperties(config, type));
  }
  return issues;
}

const entityDefaults = [
  "id",
  "type",
  "name",
  "status",
  "tags",
  "aliases",
] as const;

/** The value "Add" and "Add all" write for a missing field. */
export function missingFieldDefault(
  key: string,
  definition: PropertyDefinition | undefined,
  entity: Pick<VaultEntity, (typeof entityDefaults)[number]>,
): unknown {
  if ((entityDefaults as readonly string[]).includes(key))
    return entity[key as (typeof entityDefaults)[number]];
  if (definition?.defaultValue !== undefined) return definition.defaultValue;
  return definition ? emptyValueForType(definition.type) : "";
}

/** An empty number input stores no value; anything else the decimal number it reads as. */
export function numberInputValue(text: string): number | undefined {
  if (text.trim() === "") return undefined;
  const value = Number(text);
  return Number.isFinite(value) ? value : undefined;
}

/** The choices of a select or multi-select row: the schema's types and statuses stand in for their options. */
export function rowOptions(
  definition: PropertyDefinition,
  config: PropertiesConfig,
): readonly PropertyOption[] {
  const asOption = (item: {
    readonly id: string;
    readonly label: string;
    readonly color?: string;
  }): PropertyOption =>
    item.color
      ? { value: item.id, label: item.label, color: item.color }
      : { value: item.id, label: item.label };
  if (definition.id === "type")
    return config.entityTypes.definitions.map(asOption);
  if (definition.id === "status")
    return config.statuses.definitions.map(asOption);
  return definition.options ?? [];
}

export function toggleMultiValue(current: unknown, value: string): string[] {
  const list = Array.isArray(current) ? current.map(String) : [];
  return list.includes(value)
    ? list.filter((item) => item !== value)
    : [...list, value];
}

/** An extra field's value type and its text as the issues list shows it. */
export function describeExtraValue(value: unknown): {
  readonly kind: string;
  readonly text: string;
} {
  if (typeof value === "boolean")
    return { kind: "boolean", text: String(value) };
  if (typeof value === "number") return { kind: "number", text: String(value) };
  if (Array.isArray(value))
    return {
      kind: "array",
      text: value
        .map((item) =>
          typeof item === "object" ? JSON.stringify(item) : String(item),
        )
        .join(", "),
    };
  if (value !== null && typeof value === "object")
    return { kind: "string", text: JSON.stringify(value) };
  return {
    kind: "string",
    text: value === undefined || value === null ? "" : String(value),
  };
}

const listTypes: readonly PropertyType[] = ["multiselect", "entity-ref-list"];
const textLikeTypes: readonly PropertyType[] = [
  "text",
  "date",
  "select",
  "entity-ref",
  "url",
  "email",
  "phone",
  "file",
  "image",
];

/** A note's value carried over when its property changes type. */
export function convertValueForType(
  value: unknown,
  type: PropertyType,
): unknown {
  if (value === undefined) return undefined;
  if (listTypes.includes(type)) {
    if (Array.isArray(value)) return value;
    if (typeof value === "string")
      return value
        .split(",")
        .map((item) => item.trim())
        .filter((item) => item !== "");
    return [String(value)];
  }
  if (textLikeTypes.includes(type)) {
    if (Array.isArray(value)) return value.map(String).join(", ");
    if (typeof value === "number" || typeof value === "boolean")
      return String(value);
    return value;
  }
  if (type === "number") {
    if (typeof value === "boolean") return value ? 1 : 0;
    if (
      typeof value === "string" &&
      value.trim() !== "" &&
      Number.isFinite(Number(value))
    )
      return Number(value);
    return value;
  }
  if (type === "boolean") {
    if (typeof value === "number") return value !== 0;
    if (typeof value === "string") {
      const word = value.trim().toLowerCase();
      if (word === "true" || word === "yes") return true;
      if (word === "false" || word === "no") return false;
    }
    return value;
  }
  return value;
}

/** The value a row shows: the stored value at its path, else the entity's base field or custom property. */
export function rowValue(
  values: Readonly<Record<string, unknown>>,
  config: PropertiesConfig,
  id: string,
  entity: Pick<VaultEntity, "customProperties"> & Record<string, unknown>,
): unknown {
  const path = getPropertyPath(config, id);
  if (hasValueAtPath(values, path)) return getValueAtPath(values, path);
  if (baseKeys.includes(id)) return entity[id];
  return entity.customProperties[id];
}

/** A stored value as the text of an input: lists joined by ", ", nothing for an absent value. */
export const valueText = (value: unknown): string =>
  value === undefined || value === null
    ? ""
    : Array.isArray(value)
      ? value.map(String).join(", ")
      : String(value);
