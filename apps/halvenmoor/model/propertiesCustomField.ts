import type { PropertiesConfig, PropertyDefinition, PropertyType } from "./propertiesConfig";

/** "birthPlace" -> "Birth Place". */
function labelFromKey(key: string): string {
  const capitalised = key.charAt(0).toUpperCase() + key.slice(1);
  return capitalised.replace(/([A-Z])/g, " $1").trim();
}

/** A custom property for a front-matter key that the configuration does not know yet, shown for every type. */
export function addGlobalCustomField(config: PropertiesConfig, key: string, type?: PropertyType): PropertiesConfig {
  const id = key.trim() || key;
  const definition: PropertyDefinition = { id, label: labelFromKey(key), type: type ?? "text", required: false };
  const definitions = config.customFields?.definitions ?? [];
  const replaced = definitions.some((existing) => existing.id === id)
    ? definitions.map((existing) => (existing.id === id ? definition : existing))
    : [...definitions, definition];
  const globalFields = config.customFields?.globalFields ?? [];
  return {
    ...config,
    customFields: {
      ...config.customFields,
      definitions: replaced,
      globalFields: globalFields.includes(id) ? globalFields : [...globalFields, id],
    },
  };
}
