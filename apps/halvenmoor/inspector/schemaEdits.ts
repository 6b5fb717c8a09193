// Schema changes the inspector makes: a new property from the creation dialog, renames, option lists (the
// entity types and statuses included) and the wording of a delete that disables presentation roles.
import {
  isV3,
  propertyTypeLabels,
  type PropertiesConfig,
  type PropertyDefinition,
  type PropertyOption,
  type PropertyType,
} from "../model/propertiesConfig";
import { findEntityType } from "../model/propertiesQueries";
import { toKebabId } from "../model/propertyNames";
import {
  ensureEntityType,
  upsertPropertyDefinition,
} from "../model/propertySchemaEdits";
import { knownPropertyIds } from "../model/propertySchemaQueries";
import { findPropertyEntry } from "../model/propertyTree";
import { baseKeys } from "./inspectorState";

export type CreatePropertyPlan =
  | { readonly kind: "nothing" }
  | { readonly kind: "existing"; readonly id: string }
  | {
      readonly kind: "new";
      readonly id: string;
      readonly config: PropertiesConfig;
    };

export function planNewProperty(
  config: PropertiesConfig,
  request: {
    readonly name: string;
    readonly type: PropertyType;
    readonly noteType: string;
    readonly groupId?: string;
  },
): CreatePropertyPlan {
  const id = toKebabId(request.name);
  if (id === "") return { kind: "nothing" };
  if (
    baseKeys.includes(id) ||
    id === "variants" ||
    knownPropertyIds(config).has(id)
  )
    return { kind: "existing", id };
  const withType = ensureEntityType(config, request.noteType);
  const types = withType.entityTypes.definitions.map(
    (definition) => definition.id,
  );
  const linkTarget = types.includes(request.noteType)
    ? request.noteType
    : types[0];
  const definition: PropertyDefinition = {
    id,
    label: request.name.trim(),
    type: request.type,
    required: false,
    ...(request.type === "group" ? { children: [] } : {}),
    ...(request.type === "select" || request.type === "multiselect"
      ? { options: [{ value: "option-1", label: "Option 1" }] }
      : {}),
    ...((request.type === "entity-ref" || request.type === "entity-ref-list") &&
    linkTarget
      ? { targetTypes: [linkTarget] }
      : {}),
    ...(isV3(config) ? { appliesTo: [request.noteType] } : {}),
  };
  return {
    kind: "new",
    id,
    config: keepOrderSource(
      withType,
      upsertPropertyDefinition(
        withType,
        definition,
        request.noteType,
        request.groupId,
      ),
      request.noteType,
    ),
  };
}

// Registering a property starts a type's own key order when it had none; that order would then hold only the new
// property and put it before every base key. A type without its own order keeps following the schema's order.
function keepOrderSource(
  before: PropertiesConfig,
  after: PropertiesConfig,
  type: string,
): PropertiesConfig {
  if ((findEntityType(before, type)?.propertyOrder ?? []).length > 0)
    return after;
  return {
    ...after,
    entityTypes: {
      ...after.entityTypes,
      definitions: after.entityTypes.definitions.map((definition) => {
        if (definition.id !== type) return definition;
        const { propertyOrder: _started, ...rest } = definition;
        return rest;
      }),
    },
  };
}

/** The definition replaced by itself plus the change, staying where it is. */
export function updateDefinition(
  config: PropertiesConfig,
  id: string,
  change: Partial<PropertyDefinition>,
): PropertiesConfig {
  const entry = findPropertyEntry(config, id);
  if (!entry) return config;
  const parent =
    entry.path.length > 1 ? entry.path[entry.path.length - 2] : undefined;
  return upsertPropertyDefinition(
    config,
    { ...entry.definition, ...change, id },
    undefined,
    parent,
  );
}

export function renameProperty(
  config: PropertiesConfig,
  id: string,
  label: string,
): PropertiesConfig {
  const trimmed = label.trim();
  const entry = findPropertyEntry(config, id);
  if (
    !entry ||
    trimmed === "" ||
    baseKeys.includes(id) ||
    entry.definition.immutable
  )
    return config;
  return updateDefinition(config, id, { label: trimmed });
}

export function normalizeOptions(
  options: readonly PropertyOption[],
): PropertyOption[] {
  return options.flatMap((option) => {
    const value = option.value.trim();
    if (value === "") return [];
    const label = option.label.trim() || value;
    const color = option.color?.trim();
    return [color ? { value, label, color } : { value, label }];
  });
}

/** Edited options of a property; for `type` and `status` they rebuild the entity types and statuses. */
export function setPropertyOptions(
  config: PropertiesConfig,
  id: string,
  edited: readonly PropertyOption[],
): PropertiesConfig {
  const options = normalizeOptions(edited);
  if (id === "type") {
    const definitions = options.map((option) => {
      const existing = findEntityType(config, option.value);
      const { color: _color, ...rest } = existing ?? {
        id: option.value,
        label: option.label,
        customFields: [],
      };
      return {
        ...rest,
        id: option.value,
        label: option.label,
        ...(option.color ? { color: option.color } : {}),
      };
    });
    const defaultType = definitions.some(
      (item) => item.id === config.entityTypes.defaultType,
    )
      ? config.entityTypes.defaultType
      : (definitions[0]?.id ?? "");
    return {
      ...config,
      entityTypes: { ...config.entityTypes, definitions, defaultType },
    };
  }
  if (id === "status") {
    const definitions = options.map((option, order) => {
      const existing = config.statuses.definitions.find(
        (item) => item.id === option.value,
      );
      const { color: _color, ...rest } = existing ?? {
        id: option.value,
        label: option.label,
      };
      return {
        ...rest,
        id: option.value,
        label: option.label,
        order,
        ...(option.color ? { color: option.color } : {}),
      };
    });
    const defaultStatus = definitions.some(
      (item) => item.id === config.statuses.defaultStatus,
    )
      ? config.statuses.defaultStatus
      : (definitions[0]?.id ?? "");
    return {
      ...config,
      statuses: { ...config.statuses, definitions, defaultStatus },
    };
  }
  return updateDefinition(config, id, { options });
}

export function deletePropertyMessage(
  config: PropertiesConfig,
  id: string,
): string {
  const roles = config.entityTypes.definitions.flatMap((type) => [
    ...(type.presentation?.portraitPropertyId === id
      ? [`${type.label} portrait`]
      : []),
    ...(type.presentation?.coverPropertyId === id
      ? [`${type.label} cover`]
      : []),
  ]);
  return roles.length === 0
    ? "Delete this property from universe properties? Existing note values will stay until removed from frontmatter."
    : `Delete this property from universe properties? It will also disable ${roles.join(", ")}. Existing note values will stay until removed from frontmatter.`;
}

export const propertyTypeChoices = (
  Object.keys(propertyTypeLabels) as PropertyType[]
).map((type) => ({ type, label: propertyTypeLabels[type] }));
