// What the inspector asks of a properties configuration: the listed properties, undeclared front-matter keys,
// inferred definitions, and how values are shown and grouped.
import { isPlainMapping } from "../../universe/frontMatter";
import type { VaultEntity } from "../../universe/entity";
import { baseFrontmatterKeys } from "../../universe/entity";
import { isV3, type PropertiesConfig, type PropertyDefinition, type PropertyType } from "./propertiesConfig";
import { getPropertyValue } from "./propertiesQueries";
import { flattenDefinitions, flattenPropertyDefinitions } from "./propertyTree";
import { toKebabId, toPropertyLabel } from "./propertyNames";
import { structuralPropertyIds, type PropertyListing } from "./propertyVisibility";

export function knownPropertyIds(config: PropertiesConfig): Set<string> {
  return new Set([...baseFrontmatterKeys, ...flattenPropertyDefinitions(config).map((entry) => entry.definition.id)]);
}

export function listAllProperties(config: PropertiesConfig): PropertyListing[] {
  const base = config.baseProperties?.definitions ?? [];
  const baseIds = new Set(base.map((definition) => definition.id));
  const custom = (config.customFields?.definitions ?? []).filter((definition) => !baseIds.has(definition.id));
  return [
    ...flattenDefinitions(base).map((entry) => ({ ...entry.definition, source: "base" as const })),
    ...flattenDefinitions(custom).map((entry) => ({ ...entry.definition, source: "custom" as const })),
  ];
}

export function listEditableProperties(config: PropertiesConfig): PropertyListing[] {
  return listAllProperties(config).filter((listing) => !structuralPropertyIds.includes(listing.id));
}

export interface UndeclaredProperty {
  readonly key: string;
  readonly value: unknown;
  readonly inferredType: PropertyType;
}

export function findUndeclaredProperties(data: Readonly<Record<string, unknown>>, config: PropertiesConfig): UndeclaredProperty[] {
  const report = (key: string, value: unknown): UndeclaredProperty => ({ key, value, inferredType: inferPropertyType(value) });
  if (!isV3(config)) {
    const known = knownPropertyIds(config);
    return Object.entries(data).filter(([key]) => !known.has(key)).map(([key, value]) => report(key, value));
  }
  const declared = new Set(flattenPropertyDefinitions(config).map((entry) => entry.path.join(".")));
  const found: UndeclaredProperty[] = [];
  const walk = (value: Readonly<Record<string, unknown>>, prefix: readonly string[]) => {
    for (const [key, child] of Object.entries(value)) {
      const path = [...prefix, key];
      const dotted = path.join(".");
      if (declared.has(dotted)) {
        if (isPlainMapping(child)) walk(child, path);
      } else if (!(prefix.length === 0 && (baseFrontmatterKeys as readonly string[]).includes(key))) {
        found.push(report(dotted, child));
      }
    }
  };
  walk(data, []);
  return found;
}

export function inferPropertyType(value: unknown): PropertyType {
  if (typeof value === "boolean") return "boolean";
  if (typeof value === "number") return "number";
  if (Array.isArray(value)) return "multiselect";
  if (typeof value === "string" && /^\d{4}-\d{2}-\d{2}/.test(value)) return "date";
  if (typeof value === "string" && /^https?:\/\//i.test(value)) return "url";
  return "text";
}

export function inferPropertyDefinition(key: string, sample: unknown): PropertyDefinition {
  const type = inferPropertyType(sample);
  const label = toPropertyLabel(key);
  const definition: PropertyDefinition = { id: key.trim() || toKebabId(label), label, type, required: false };
  if (type !== "select" && type !== "multiselect") return definition;
  const items = (Array.isArray(sample) ? sample : [sample]).filter(
    (item): item is string | number | boolean => ["string", "number", "boolean"].includes(typeof item),
  );
  if (items.length === 0) return definition;
  return { ...definition, options: items.map((item) => ({ value: toKebabId(String(item)) || String(item), label: String(item) })) };
}

export const ecosystemBuiltinFields: readonly { readonly id: string; readonly label: string }[] = [
  { id: "type", label: "Type" },
  { id: "status", label: "Status" },
  { id: "tags", label: "Tags" },
  { id: "name", label: "Name" },
  { id: "path", label: "Path" },
];

export function stringifyFieldValue(value: unknown): string {
  if (Array.isArray(value)) return value.map(stringifyFieldValue).join(", ");
  if (value === undefined || value === null) return "";
  if (isPlainMapping(value)) return JSON.stringify(value);
  return String(value);
}

export function getEntityFieldValue(
  entity: VaultEntity,
  field: string,
  index: { readonly propertiesConfig?: PropertiesConfig },
): unknown {
  if (field === "path") return entity.path;
  const { customProperties, ...base } = entity;
  const values: Record<string, unknown> = { ...customProperties, ...base };
  return index.propertiesConfig ? getPropertyValue(values, index.propertiesConfig, field) : values[field];
}

export function groupKeysForValue(value: unknown): string[] {
  if (Array.isArray(value)) {
    const keys = value.map(stringifyFieldValue).filter((text) => text !== "");
    return keys.length > 0 ? keys : ["Empty"];
  }
  const text = stringifyFieldValue(value).trim();
  return text === "" ? ["Unset"] : [text];
}
