// A configuration as read from a file, made ready for use: built-in base properties, no base ids among
// the custom ones, the legacy details group dissolved and every scope limited to known types.
import {
  basePropertyDefinitionsFor,
  basePropertyIds,
  type EntityTypeDefinition,
  type PropertiesConfig,
  type PropertyDefinition,
} from "./propertiesConfig";
import { distinct } from "./propertiesMigration";
import { childrenOf } from "./propertyTree";

const legacyDetailsGroupId = "worldbuilding-details";
const baseIds = new Set(basePropertyIds);
const neverCustomIds = new Set([...basePropertyIds, "folder", "tags"]);


function asCustomDefinition(definition: PropertyDefinition): PropertyDefinition {
  const { immutable: _i, readOnly: _r, order: _o, hidden: _h, ...rest } = definition;
  return { ...rest, label: definition.label || definition.id };
}

function childAppliesToType(child: PropertyDefinition, typeId: string): boolean {
  if (Array.isArray(child.appliesTo)) return child.appliesTo.includes(typeId);
  const listed = child.visibleWhen?.type;
  return !Array.isArray(listed) || listed.includes(typeId);
}

export function dissolveLegacyGroup(
  customs: readonly PropertyDefinition[],
  globalFields: readonly string[],
  entityTypes: readonly EntityTypeDefinition[],
): { customs: PropertyDefinition[]; globalFields: string[]; entityTypes: EntityTypeDefinition[] } {
  const group = customs.find(
    (definition) => definition.id === legacyDetailsGroupId && childrenOf(definition).length > 0,
  );
  if (!group) return { customs: [...customs], globalFields: [...globalFields], entityTypes: [...entityTypes] };
  const customIds = new Set(customs.map((definition) => definition.id));
  const children = childrenOf(group).filter((child) => !customIds.has(child.id));
  const replaceIn = (ids: readonly string[] | undefined, typeId: string): string[] | undefined => {
    if (ids === undefined) return undefined;
    const applying = childrenOf(group)
      .filter((child) => childAppliesToType(child, typeId))
      .map((child) => child.id);
    return distinct(ids.flatMap((id) => (id === legacyDetailsGroupId ? applying : [id])));
  };
  return {
    customs: customs.flatMap((definition) => (definition === group ? children : [definition])),
    globalFields: globalFields.filter((id) => id !== legacyDetailsGroupId),
    entityTypes: entityTypes.map((type) => {
      const customFields = replaceIn(type.customFields, type.id);
      const visibleProperties = replaceIn(type.visibleProperties, type.id);
      const propertyOrder = replaceIn(type.propertyOrder, type.id);
      return {
        ...type,
        ...(customFields ? { customFields } : {}),
        ...(visibleProperties ? { visibleProperties } : {}),
        ...(propertyOrder ? { propertyOrder } : {}),
      };
    }),
  };
}

function cleanScopes(
  definitions: readonly PropertyDefinition[],
  parentScope: readonly string[],
  knownTypes: ReadonlySet<string>,
): PropertyDefinition[] {
  return definitions.map((definition) => {
    let scope = parentScope;
    let cleaned: PropertyDefinition = definition;
    if (Array.isArray(definition.appliesTo)) {
      scope = distinct(definition.appliesTo).filter((id) => knownTypes.has(id) && parentScope.includes(id));
      cleaned = { ...cleaned, appliesTo: scope };
    }
    if (Array.isArray(definition.children))
      cleaned = { ...cleaned, children: cleanScopes(definition.children, scope, knownTypes) };
    return cleaned;
  });
}

export function normalizePropertiesConfig(config: PropertiesConfig): PropertiesConfig {
  const storedBase = config.baseProperties?.definitions ?? [];
  const storedCustoms = (config.customFields?.definitions ?? []).filter(
    (definition) => !neverCustomIds.has(definition.id),
  );
  const customIds = new Set(storedCustoms.map((definition) => definition.id));
  const promoted = storedBase
    .filter((definition) => !neverCustomIds.has(definition.id) && !customIds.has(definition.id))
    .map(asCustomDefinition);

  const storedVisible = config.baseProperties?.visibleByDefault ?? [];
  const visibleBase = storedVisible.filter((id) => baseIds.has(id));
  const visibleByDefault = visibleBase.length > 0 ? visibleBase : ["type", "status", "aliases"];
  const promotedGlobals = storedVisible.filter((id) => !neverCustomIds.has(id));
  const globalFields = distinct([...(config.customFields?.globalFields ?? []), ...promotedGlobals]).filter(
    (id) => !neverCustomIds.has(id),
  );

  const entityTypes = (config.entityTypes?.definitions ?? []).map((type) =>
    Array.isArray(type.customFields)
      ? { ...type, customFields: type.customFields.filter((id) => !baseIds.has(id)) }
      : type,
  );

  const dissolved = dissolveLegacyGroup([...storedCustoms, ...promoted], globalFields, entityTypes);
  const typeIds = dissolved.entityTypes.map((type) => type.id);
  const definitions = cleanScopes(dissolved.customs, typeIds, new Set(typeIds));

  return {
    ...config,
    baseProperties: {
      definitions: basePropertyDefinitionsFor(
        config.entityTypes?.definitions ?? [],
        config.statuses?.definitions ?? [],
      ),
      visibleByDefault,
      order: [...basePropertyIds],
    },
    entityTypes: { ...config.entityTypes, definitions: dissolved.entityTypes },
    customFields: { ...config.customFields, definitions, globalFields: dissolved.globalFields },
  };
}
