// Edits of the properties schema. Each returns a new configuration and leaves its input untouched; an edit
// whose preconditions fail returns the configuration it was given.
import { distinct, sameSet } from "./propertiesMigration";
import {
  isV3,
  type EntityTypeDefinition,
  type PropertiesConfig,
  type PropertyDefinition,
  type PropertyType,
} from "./propertiesConfig";
import { dropInvalidPresentation } from "./propertiesPresentation";
import { childrenOf, findDefinitionChain, findPropertyEntry, flattenPropertyDefinitions } from "./propertyTree";
import { orderFrontmatterKeys } from "./propertyKeyOrder";
import { getVisibleProperties, structuralPropertyIds } from "./propertyVisibility";
import { toPropertyLabel, uniquePropertyId } from "./propertyNames";

type Tree = readonly PropertyDefinition[];

const listOf = <T>(value: readonly T[] | undefined): readonly T[] => (Array.isArray(value) ? value : []);
const baseTree = (config: PropertiesConfig): Tree => listOf(config.baseProperties?.definitions);
const customTree = (config: PropertiesConfig): Tree => listOf(config.customFields?.definitions);
const allTypeIds = (config: PropertiesConfig): string[] => listOf(config.entityTypes?.definitions).map((type) => type.id);

function withTrees(config: PropertiesConfig, base: Tree, custom: Tree): PropertiesConfig {
  return {
    ...config,
    ...(config.baseProperties ? { baseProperties: { ...config.baseProperties, definitions: base } } : {}),
    customFields: { ...config.customFields, definitions: custom },
  };
}

function withDefinitionChildren(definition: PropertyDefinition, children: Tree): PropertyDefinition {
  const { children: _old, ...rest } = definition;
  return children.length > 0 ? { ...rest, children } : rest;
}

function mapTree(tree: Tree, change: (definition: PropertyDefinition) => PropertyDefinition): PropertyDefinition[] {
  return tree.map((definition) => {
    const changed = change(definition);
    const children = childrenOf(changed);
    return children.length > 0 ? { ...changed, children: mapTree(children, change) } : changed;
  });
}

function removeFromTree(tree: Tree, id: string): PropertyDefinition[] {
  return tree
    .filter((definition) => definition.id !== id)
    .map((definition) => (childrenOf(definition).length > 0 ? withDefinitionChildren(definition, removeFromTree(childrenOf(definition), id)) : definition));
}

const treeHas = (tree: Tree, id: string): boolean => findDefinitionChain(tree, id).length > 0;

function appendToGroup(tree: Tree, groupId: string, child: PropertyDefinition): PropertyDefinition[] {
  return mapTree(tree, (definition) =>
    definition.id === groupId
      ? { ...definition, children: [...childrenOf(definition).filter((item) => item.id !== child.id), child] }
      : definition,
  );
}

function mapTypes(config: PropertiesConfig, change: (type: EntityTypeDefinition) => EntityTypeDefinition): PropertiesConfig {
  return { ...config, entityTypes: { ...config.entityTypes, definitions: listOf(config.entityTypes?.definitions).map(change) } };
}

/** Adds ids to a type's fields and order, or to the global fields without a type; structural ids never. */
function register(config: PropertiesConfig, type: string | undefined, ids: readonly string[]): PropertiesConfig {
  const adding = distinct(ids.filter((id) => !structuralPropertyIds.includes(id)));
  if (type === undefined) {
    return { ...config, customFields: { ...config.customFields, globalFields: distinct([...listOf(config.customFields?.globalFields), ...adding]) } };
  }
  return mapTypes(config, (definition) =>
    definition.id !== type
      ? definition
      : {
          ...definition,
          customFields: distinct([...listOf(definition.customFields), ...adding]),
          propertyOrder: distinct([...listOf(definition.propertyOrder), ...adding]),
        },
  );
}

export function ensureEntityType(config: PropertiesConfig, typeId: string): PropertiesConfig {
  if (typeId === "" || allTypeIds(config).includes(typeId)) return config;
  const added: EntityTypeDefinition = { id: typeId, label: toPropertyLabel(typeId), customFields: [] };
  return { ...config, entityTypes: { ...config.entityTypes, definitions: [...listOf(config.entityTypes?.definitions), added] } };
}

export function upsertPropertyDefinition(
  config: PropertiesConfig,
  definition: PropertyDefinition,
  type?: string,
  groupId?: string,
): PropertiesConfig {
  const clean = withDefinitionChildren(definition, childrenOf(definition));
  if (groupId !== undefined) {
    const group = findPropertyEntry(config, groupId)?.definition;
    if (group?.type !== "group") return config;
    const inCustom = treeHas(customTree(config), groupId);
    const base = removeFromTree(baseTree(config), clean.id);
    const custom = removeFromTree(customTree(config), clean.id);
    const next = inCustom ? withTrees(config, base, appendToGroup(custom, groupId, clean)) : withTrees(config, appendToGroup(base, groupId, clean), custom);
    return register(next, type, [groupId, clean.id]);
  }
  let next: PropertiesConfig;
  if (treeHas(customTree(config), clean.id)) {
    next = withTrees(config, baseTree(config), mapTree(customTree(config), (item) => (item.id === clean.id ? clean : item)));
  } else if (treeHas(baseTree(config), clean.id)) {
    next = withTrees(config, mapTree(baseTree(config), (item) => (item.id === clean.id ? clean : item)), customTree(config));
  } else {
    next = withTrees(config, baseTree(config), [...customTree(config), clean]);
  }
  return register(next, type, [clean.id]);
}

/** A scope equal to every type, as a set, is stored as no scope. */
function scoped(definition: PropertyDefinition, scope: readonly string[], everyType: readonly string[]): PropertyDefinition {
  const { appliesTo: _old, ...rest } = definition;
  return sameSet(scope, everyType) ? rest : { ...rest, appliesTo: distinct(scope) };
}

export function setPropertyEnabledForType(
  config: PropertiesConfig,
  type: string | undefined,
  id: string,
  enabled: boolean,
): PropertiesConfig {
  if (!config.baseProperties) return config;
  const everyType = allTypeIds(config);
  if (isV3(config)) {
    const chain = findDefinitionChain([...baseTree(config), ...customTree(config)], id).map((definition) => definition.id);
    const affected = new Set(enabled && type !== undefined ? chain : [id]);
    const change = (definition: PropertyDefinition): PropertyDefinition => {
      if (!affected.has(definition.id)) return definition;
      if (type === undefined) {
        const { appliesTo: _old, ...rest } = definition;
        return enabled ? rest : { ...rest, appliesTo: [] };
      }
      const scope = definition.appliesTo ?? everyType;
      return scoped(definition, enabled ? [...scope, type] : scope.filter((item) => item !== type), everyType);
    };
    let next = withTrees(config, mapTree(baseTree(config), change), mapTree(customTree(config), change));
    if (type !== undefined) {
      next = mapTypes(next, (definition) => {
        if (definition.id !== type) return definition;
        const hidden = listOf(definition.hiddenProperties).filter((item) => item !== id);
        return { ...definition, hiddenProperties: enabled ? hidden : [...hidden, id] };
      });
    }
    return next;
  }
  const isBase = treeHas(baseTree(config), id);
  if (type === undefined) {
    if (isBase) {
      const visible = config.baseProperties.visibleByDefault.filter((item) => item !== id);
      return { ...config, baseProperties: { ...config.baseProperties, visibleByDefault: enabled ? [...visible, id] : visible } };
    }
    const globals = listOf(config.customFields?.globalFields).filter((item) => item !== id);
    return { ...config, customFields: { ...config.customFields, globalFields: enabled ? [...globals, id] : globals } };
  }
  const currentVisible = getVisibleProperties(config, type).map((listing) => listing.id);
  return mapTypes(config, (definition) => {
    if (definition.id !== type) return definition;
    const without = (list: readonly string[]) => list.filter((item) => item !== id);
    const customFields = isBase ? listOf(definition.customFields) : enabled ? distinct([...listOf(definition.customFields), id]) : without(listOf(definition.customFields));
    const order = listOf(definition.propertyOrder).length > 0 ? listOf(definition.propertyOrder) : currentVisible;
    return {
      ...definition,
      customFields,
      visibleProperties: enabled ? distinct([...currentVisible, id]) : without(currentVisible),
      hiddenProperties: enabled ? without(listOf(definition.hiddenProperties)) : distinct([...listOf(definition.hiddenProperties), id]),
      propertyOrder: enabled ? distinct([...order, id]) : without(order),
    };
  });
}

export function setPropertyAppliesTo(config: PropertiesConfig, id: string, types: readonly string[] | undefined): PropertiesConfig {
  if (!findPropertyEntry(config, id)) return config;
  const everyType = allTypeIds(config);
  const ancestors = new Set(findDefinitionChain([...baseTree(config), ...customTree(config)], id).slice(0, -1).map((item) => item.id));
  const change = (definition: PropertyDefinition): PropertyDefinition => {
    if (definition.id === id) {
      const { appliesTo: _old, ...rest } = definition;
      return types === undefined ? rest : { ...rest, appliesTo: [...types] };
    }
    if (ancestors.has(definition.id)) return scoped(definition, [...(definition.appliesTo ?? everyType), ...(types ?? everyType)], everyType);
    return definition;
  };
  return dropInvalidPresentation(withTrees(config, mapTree(baseTree(config), change), mapTree(customTree(config), change)));
}

export function movePropertyToGroup(config: PropertiesConfig, type: string | undefined, id: string, groupId: string | undefined): PropertiesConfig {
  const entry = findPropertyEntry(config, id);
  if (!entry || entry.definition.immutable || groupId === id) return config;
  if (groupId !== undefined) {
    const group = findPropertyEntry(config, groupId);
    if (group?.definition.type !== "group" || group.path.includes(id)) return config;
  }
  const fromCustom = treeHas(customTree(config), id);
  const base = removeFromTree(baseTree(config), id);
  const custom = removeFromTree(customTree(config), id);
  let next: PropertiesConfig;
  if (groupId === undefined) {
    next = fromCustom ? withTrees(config, base, [...custom, entry.definition]) : withTrees(config, [...base, entry.definition], custom);
  } else if (treeHas(custom, groupId)) {
    next = withTrees(config, base, appendToGroup(custom, groupId, entry.definition));
  } else {
    next = withTrees(config, appendToGroup(base, groupId, entry.definition), custom);
  }
  return register(next, type, [groupId ?? id, id]);
}

export function duplicatePropertyDefinition(config: PropertiesConfig, type: string | undefined, id: string): PropertiesConfig {
  const source = findPropertyEntry(config, id)?.definition;
  if (!source) return config;
  const taken = new Set(flattenPropertyDefinitions(config).map((entry) => entry.definition.id));
  const renamed = new Map<string, string>();
  const copyOf = (definition: PropertyDefinition, label: string): PropertyDefinition => {
    const { hidden: _h, immutable: _i, readOnly: _r, children: _c, ...rest } = definition;
    const copyId = uniquePropertyId(label, taken);
    taken.add(copyId);
    renamed.set(definition.id, copyId);
    const children = childrenOf(definition).map((child) => copyOf(child, child.label || child.id));
    return { ...rest, id: copyId, label, ...(children.length > 0 ? { children } : {}) };
  };
  const copy = copyOf(source, `${source.label || source.id} copy`);
  const rewrite = (definition: PropertyDefinition): PropertyDefinition => {
    const conditions = definition.visibleWhen;
    const children = childrenOf(definition).map(rewrite);
    const withChildren = children.length > 0 ? { ...definition, children } : definition;
    if (!conditions) return withChildren;
    return { ...withChildren, visibleWhen: Object.fromEntries(Object.entries(conditions).map(([key, values]) => [renamed.get(key) ?? key, values])) };
  };
  return upsertPropertyDefinition(config, rewrite(copy), type);
}

export function removePropertyDefinition(config: PropertiesConfig, id: string): PropertiesConfig {
  const without = (list: readonly string[] | undefined) => listOf(list).filter((item) => item !== id);
  const trees = withTrees(config, removeFromTree(baseTree(config), id), removeFromTree(customTree(config), id));
  const next: PropertiesConfig = {
    ...trees,
    ...(trees.baseProperties
      ? { baseProperties: { ...trees.baseProperties, order: without(trees.baseProperties.order), visibleByDefault: without(trees.baseProperties.visibleByDefault) } }
      : {}),
    customFields: { ...trees.customFields, globalFields: without(trees.customFields.globalFields) },
  };
  return dropInvalidPresentation(
    mapTypes(next, (type) => ({
      ...type,
      ...(type.customFields ? { customFields: without(type.customFields) } : {}),
      ...(type.visibleProperties ? { visibleProperties: without(type.visibleProperties) } : {}),
      ...(type.hiddenProperties ? { hiddenProperties: without(type.hiddenProperties) } : {}),
      ...(type.propertyOrder ? { propertyOrder: without(type.propertyOrder) } : {}),
    })),
  );
}

function siblingsHolding(tree: Tree, first: string, second: string): Tree | undefined {
  const ids = tree.map((definition) => definition.id);
  if (ids.includes(first) && ids.includes(second)) return tree;
  for (const definition of tree) {
    const found = siblingsHolding(childrenOf(definition), first, second);
    if (found) return found;
  }
  return undefined;
}

function moveBefore(tree: Tree, id: string, beforeId: string): PropertyDefinition[] {
  const ids = tree.map((definition) => definition.id);
  if (ids.includes(id) && ids.includes(beforeId)) {
    const moving = tree.find((definition) => definition.id === id)!;
    const rest = tree.filter((definition) => definition.id !== id);
    const at = rest.findIndex((definition) => definition.id === beforeId);
    return [...rest.slice(0, at), moving, ...rest.slice(at)];
  }
  return tree.map((definition) =>
    childrenOf(definition).length > 0 ? { ...definition, children: moveBefore(childrenOf(definition), id, beforeId) } : definition,
  );
}

export function reorderPropertyDefinition(config: PropertiesConfig, type: string | undefined, id: string, beforeId: string): PropertiesConfig {
  if (siblingsHolding(customTree(config), id, beforeId)) return withTrees(config, baseTree(config), moveBefore(customTree(config), id, beforeId));
  if (siblingsHolding(baseTree(config), id, beforeId)) return withTrees(config, moveBefore(baseTree(config), id, beforeId), customTree(config));
  if (!config.baseProperties) return config;
  const editable = flattenPropertyDefinitions(config)
    .map((entry) => entry.definition.id)
    .filter((item) => !structuralPropertyIds.includes(item));
  const orderedIds = orderFrontmatterKeys(config, type, editable).filter((item) => item !== id && !structuralPropertyIds.includes(item));
  const at = orderedIds.indexOf(beforeId);
  if (at < 0) return config;
  const order = [...orderedIds.slice(0, at), id, ...orderedIds.slice(at)];
  const next: PropertiesConfig = { ...config, baseProperties: { ...config.baseProperties, order } };
  return type === undefined ? next : mapTypes(next, (definition) => (definition.id === type ? { ...definition, propertyOrder: order } : definition));
}

const selectTypes: readonly PropertyType[] = ["select", "multiselect"];
const entityLinkTypes: readonly PropertyType[] = ["entity-ref", "entity-ref-list"];

export function changePropertyType(config: PropertiesConfig, id: string, type: PropertyType): PropertiesConfig {
  const change = (definition: PropertyDefinition): PropertyDefinition => {
    if (definition.id !== id || definition.type === type) return definition;
    const { options, targetTypes, min, max, ...rest } = definition;
    return {
      ...rest,
      type,
      ...(selectTypes.includes(type) ? { options: options ?? [] } : {}),
      ...(entityLinkTypes.includes(type) && targetTypes ? { targetTypes } : {}),
      ...(type === "number" && min !== undefined ? { min } : {}),
      ...(type === "number" && max !== undefined ? { max } : {}),
    };
  };
  return dropInvalidPresentation(withTrees(config, mapTree(baseTree(config), change), mapTree(customTree(config), change)));
}
