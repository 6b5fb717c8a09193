// Reading and writing `.orvanel/properties.json`; an unversioned or "1.0" file is read as "2.0".
import type { PropertiesConfig, PropertyDefinition } from "./propertiesConfig";
import {
  validatePropertiesConfig,
  type PropertiesValidation,
} from "./propertiesValidation";
import { toIndentedJson } from "../../universe/jsonText";

export interface ParsedPropertiesConfig {
  readonly config: PropertiesConfig;
  readonly migrated: boolean;
  readonly validation: PropertiesValidation;
}

function withChildrenShape(definition: PropertyDefinition): PropertyDefinition {
  const { children, visibleWhen, group, ...rest } = definition;
  return {
    ...rest,
    children: (children ?? []).map(withChildrenShape),
    ...(visibleWhen === undefined ? {} : { visibleWhen }),
    ...(group === undefined || group === "" ? {} : { group }),
  };
}

function migrateTo2(config: PropertiesConfig): PropertiesConfig {
  return {
    ...config,
    version: "2.0",
    ...(config.baseProperties
      ? {
          baseProperties: {
            ...config.baseProperties,
            definitions: (config.baseProperties.definitions ?? []).map(
              withChildrenShape,
            ),
          },
        }
      : {}),
    ...(config.customFields
      ? {
          customFields: {
            ...config.customFields,
            definitions: (config.customFields.definitions ?? []).map(
              withChildrenShape,
            ),
          },
        }
      : {}),
  };
}

export function parsePropertiesConfig(text: string): ParsedPropertiesConfig {
  let parsed: PropertiesConfig;
  try {
    parsed = JSON.parse(text) as PropertiesConfig;
  } catch (error) {
    throw new Error(
      `Failed to parse properties.json: ${(error as Error).message}`,
      { cause: error },
    );
  }
  const version = parsed?.version;
  const needsUpgrade =
    version === undefined ||
    version === null ||
    version === "" ||
    version === "1.0";
  const config =
    needsUpgrade && isConfigObject(parsed) ? migrateTo2(parsed) : parsed;
  return {
    config,
    migrated: needsUpgrade && isConfigObject(parsed),
    validation: validatePropertiesConfig(config),
  };
}

function isConfigObject(value: unknown): value is PropertiesConfig {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function serializePropertiesConfig(config: PropertiesConfig): string {
  return toIndentedJson({ ...config, version: config.version || "3.0" });
}

/** The file's text: every writer of `properties.json` ends it with a newline. */
export function propertiesConfigFileText(config: PropertiesConfig): string {
  return `${serializePropertiesConfig(config)}\n`;
}
