/** The story editor's reading of the universe's properties configuration: definitions, entity types, properties by type. */
import { systemClock, type Clock } from "./clock";
import {
  asRecord,
  isRecord,
  recordList,
  textList,
  type JsonRecord,
} from "./recordAccess";

export interface PropertyOption {
  readonly value: string;
  readonly label: string;
  readonly color?: string;
}

export interface PropertyDefinition {
  readonly id: string;
  readonly label: string;
  readonly valueType: string;
  /** Ids from the top definition down to this one: where its value sits in front matter. */
  readonly path: readonly string[];
  readonly description?: string;
  readonly appliesToTypes: readonly string[];
  readonly required?: true;
  readonly options?: readonly PropertyOption[];
  readonly children: readonly PropertyDefinition[];
}

export interface EntityTypeDefinition {
  readonly id: string;
  readonly label: string;
  readonly description?: string;
  readonly icon?: string;
  readonly color?: string;
  readonly suggestedFolder?: string;
  readonly presentation?: {
    readonly portraitPropertyId?: string;
    readonly coverPropertyId?: string;
  };
  readonly hiddenProperties: readonly string[];
  readonly customFields: readonly string[];
  readonly visibleProperties: readonly string[];
}

export interface PropertiesOfType {
  readonly id: string;
  readonly label: string;
  readonly description?: string;
  readonly icon?: string;
  readonly color?: string;
  readonly suggestedFolder?: string;
  readonly properties: readonly PropertyDefinition[];
}

const text = (value: unknown): string | undefined =>
  typeof value === "string" ? value : undefined;
const nonEmpty = (value: unknown): string | undefined =>
  typeof value === "string" && value !== "" ? value : undefined;

function readOptions(value: unknown): PropertyOption[] | undefined {
  const options = recordList(value);
  if (!options.some((option) => typeof option.value === "string"))
    return undefined;
  return options
    .filter((option) => typeof option.value === "string")
    .map((option) => {
      const color = text(option.color);
      return {
        value: option.value as string,
        label: nonEmpty(option.label) ?? (option.value as string),
        ...(color ? { color } : {}),
      };
    });
}

function readDefinition(
  raw: JsonRecord,
  parentPath: readonly string[],
): PropertyDefinition | undefined {
  if (typeof raw.id !== "string") return undefined;
  const path = [...parentPath, raw.id];
  const description = text(raw.description);
  const options = readOptions(raw.options);
  return {
    id: raw.id,
    label: nonEmpty(raw.label) ?? raw.id,
    valueType: nonEmpty(raw.type) ?? "text",
    path,
    ...(description !== undefined ? { description } : {}),
    appliesToTypes: textList(
      Array.isArray(raw.appliesTo) ? raw.appliesTo : raw.appliesToTypes,
    ),
    ...(raw.required === true ? { required: true as const } : {}),
    ...(options ? { options } : {}),
    children: readDefinitionList(raw.children, path),
  };
}

function readDefinitionList(
  value: unknown,
  parentPath: readonly string[],
): PropertyDefinition[] {
  return recordList(value).flatMap(
    (raw) => readDefinition(raw, parentPath) ?? [],
  );
}

export function readPropertyDefinitions(config: unknown): PropertyDefinition[] {
  return readDefinitionList(
    asRecord(asRecord(config).customFields).definitions,
    [],
  );
}

export function readEntityTypes(config: unknown): EntityTypeDefinition[] {
  return recordList(asRecord(asRecord(config).entityTypes).definitions).flatMap(
    (raw) => {
      if (typeof raw.id !== "string") return [];
      const presentation = isRecord(raw.presentation)
        ? raw.presentation
        : undefined;
      const optional = {
        description: text(raw.description),
        icon: text(raw.icon),
        color: text(raw.color),
        suggestedFolder: text(raw.suggestedFolder) ?? text(raw.folder),
      };
      return [
        {
          id: raw.id,
          label: nonEmpty(raw.label) ?? raw.id,
          ...Object.fromEntries(
            Object.entries(optional).filter(([, value]) => value !== undefined),
          ),
          ...(presentation
            ? {
                presentation: {
                  ...(typeof presentation.portraitPropertyId === "string"
                    ? { portraitPropertyId: presentation.portraitPropertyId }
                    : {}),
                  ...(typeof presentation.coverPropertyId === "string"
                    ? { coverPropertyId: presentation.coverPropertyId }
                    : {}),
                },
              }
            : {}),
          hiddenProperties: textList(raw.hiddenProperties),
          customFields: textList(raw.customFields),
          visibleProperties: textList(raw.visibleProperties),
        },
      ];
    },
  );
}

export function flattenProperties(
  definitions: readonly PropertyDefinition[],
): PropertyDefinition[] {
  return definitions.flatMap((definition) => [
    definition,
    ...flattenProperties(definition.children),
  ]);
}

function filterTree(
  definitions: readonly PropertyDefinition[],
  visible: (definition: PropertyDefinition) => boolean,
): PropertyDefinition[] {
  return definitions.flatMap((definition) =>
    visible(definition)
      ? [{ ...definition, children: filterTree(definition.children, visible) }]
      : [],
  );
}

/** One entry per entity type with the definitions it shows; a configuration without types gives one entry of all of them. */
export function propertiesByType(config: unknown): PropertiesOfType[] {
  const definitions = readPropertyDefinitions(config);
  const types = readEntityTypes(config);
  if (types.length === 0)
    return [{ id: "all", label: "All canon types", properties: definitions }];
  const isVersion3 = asRecord(config).version === "3.0";
  const globalFields = textList(
    asRecord(asRecord(config).customFields).globalFields,
  );
  return types.map(
    ({
      hiddenProperties,
      customFields,
      visibleProperties,
      presentation: _presentation,
      ...type
    }) => {
      const hidden = new Set(hiddenProperties);
      const listed = new Set([
        ...globalFields,
        ...customFields,
        ...visibleProperties,
      ]);
      const visible = (definition: PropertyDefinition) => {
        if (hidden.has(definition.id)) return false;
        if (!isVersion3) return listed.has(definition.id);
        return (
          definition.appliesToTypes.length === 0 ||
          definition.appliesToTypes.includes(type.id)
        );
      };
      return { ...type, properties: filterTree(definitions, visible) };
    },
  );
}

/** Every type also stands as a property, "type:<id>", on which its capabilities are stored. */
export function typePseudoProperty(
  type: Pick<PropertiesOfType, "id" | "label" | "description">,
): PropertyDefinition {
  return {
    id: `type:${type.id}`,
    label: type.label,
    valueType: "entity type",
    ...(type.description !== undefined
      ? { description: type.description }
      : {}),
    appliesToTypes: [type.id],
    path: [],
    children: [],
  };
}

function valueAtPath(frontmatter: unknown, path: readonly string[]): unknown {
  return path.reduce<unknown>(
    (value, key) => (isRecord(value) ? value[key] : undefined),
    frontmatter,
  );
}

export interface ImageProperty {
  readonly property: PropertyDefinition;
  readonly value: string;
}

export interface EntityFrontMatter {
  readonly type?: string;
  readonly frontmatter?: unknown;
}

/** Image-typed properties of the entity's type (all definitions when its type is unknown) that hold a path. */
export function imageProperties(
  config: unknown,
  entity: EntityFrontMatter,
): ImageProperty[] {
  const ofType = propertiesByType(config).find(
    (entry) => entry.id === entity.type,
  );
  const definitions = flattenProperties(
    ofType ? ofType.properties : readPropertyDefinitions(config),
  );
  return definitions.flatMap((property) => {
    if (property.valueType !== "image") return [];
    const value = valueAtPath(entity.frontmatter, property.path);
    return typeof value === "string" && value.trim() !== ""
      ? [{ property, value: value.trim() }]
      : [];
  });
}

export function presentationImage(
  config: unknown,
  entity: EntityFrontMatter,
  role: "portrait" | "cover",
): ImageProperty | undefined {
  const presentation = readEntityTypes(config).find(
    (type) => type.id === entity.type,
  )?.presentation;
  const wanted =
    role === "portrait"
      ? presentation?.portraitPropertyId
      : presentation?.coverPropertyId;
  if (wanted === undefined) return undefined;
  return imageProperties(config, entity).find(
    (entry) => entry.property.id === wanted,
  );
}

export interface LocalPropertyDetails {
  readonly description?: string;
  readonly required?: boolean;
  readonly options?: readonly PropertyOption[];
  readonly appliesToTypes?: readonly string[];
  readonly targetTypes?: readonly string[];
  readonly icon?: string;
  readonly color?: string;
  readonly suggestedFolder?: string;
}

/** A new local property; an entity type stands as a "type:" property. */
export function createLocalProperty(
  label = "New local property",
  valueType = "text",
  details: LocalPropertyDetails = {},
  clock: Clock = systemClock,
) {
  const now = clock();
  const prefix =
    valueType === "entity-type" ? "type:local-" : "property:local-";
  const stamp = now.toISOString();
  const given = Object.fromEntries(
    Object.entries({
      description: details.description,
      required: details.required,
      options: details.options,
      targetTypes: details.targetTypes,
      icon: details.icon,
      color: details.color,
      suggestedFolder: details.suggestedFolder,
    }).filter(([, value]) => value !== undefined),
  );
  return {
    id: `${prefix}${now.getTime().toString(36)}`,
    label,
    valueType,
    ...given,
    appliesToTypes: [...(details.appliesToTypes ?? [])],
    createdAt: stamp,
    updatedAt: stamp,
  };
}
