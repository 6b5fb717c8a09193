// Upgrade of a configuration to "3.0": the type lists of older versions become `appliesTo` scopes.
import type { EntityTypeDefinition, PropertiesConfig, PropertyDefinition } from "./propertiesConfig";
import { childrenOf } from "./propertyTree";

interface ScopedDefinition {
  readonly definition: PropertyDefinition;
  readonly effectiveScope: readonly string[];
  readonly children: readonly ScopedDefinition[];
}

export const distinct = (items: readonly string[]): string[] => [...new Set(items)];

export function sameSet(left: readonly string[], right: readonly string[]): boolean {
  const leftSet = new Set(left);
  const rightSet = new Set(right);
  return leftSet.size === rightSet.size && [...leftSet].every((item) => rightSet.has(item));
}

function listedTypes(definition: PropertyDefinition): string[] {
  const types = definition.visibleWhen?.type;
  return Array.isArray(types) ? types.filter((item): item is string => typeof item === "string") : [];
}

function withoutVisibleWhenType(definition: PropertyDefinition): PropertyDefinition {
  const { visibleWhen, appliesTo: _scope, children: _children, ...rest } = definition;
  if (visibleWhen === undefined) return rest;
  const { type: _types, ...otherConditions } = visibleWhen;
  return Object.keys(otherConditions).length === 0 ? rest : { ...rest, visibleWhen: otherConditions };
}

export function migrateTo3(config: PropertiesConfig): PropertiesConfig {
  if (config.version === "3.0") return config;
  const entityTypes: readonly EntityTypeDefinition[] = config.entityTypes?.definitions ?? [];
  const allTypes = entityTypes.map((type) => type.id);
  const globalIds = new Set([
    ...(config.customFields?.globalFields ?? []),
    ...(config.baseProperties?.visibleByDefault ?? []),
  ]);

  const ownScope = (definition: PropertyDefinition, parentScope: readonly string[]): string[] => {
    const listed = listedTypes(definition);
    if (listed.length > 0) return distinct(listed);
    const notHidden = entityTypes.filter((type) => !(type.hiddenProperties ?? []).includes(definition.id));
    const qualifying = globalIds.has(definition.id)
      ? notHidden
      : notHidden.filter(
          (type) =>
            (type.customFields ?? []).includes(definition.id) || (type.visibleProperties ?? []).includes(definition.id),
        );
    return qualifying.length > 0 ? qualifying.map((type) => type.id) : [...parentScope];
  };

  const scope = (definition: PropertyDefinition, parentScope: readonly string[]): ScopedDefinition => {
    const own = ownScope(definition, parentScope);
    const children = childrenOf(definition).map((child) => scope(child, own));
    const effectiveScope = distinct([...own, ...children.flatMap((child) => child.effectiveScope)]);
    return { definition, effectiveScope, children };
  };

  const emit = (scoped: ScopedDefinition, parentScope: readonly string[]): PropertyDefinition => {
    const base = withoutVisibleWhenType(scoped.definition);
    const differs = !sameSet(scoped.effectiveScope, parentScope);
    const children =
      scoped.definition.children === undefined
        ? {}
        : { children: scoped.children.map((child) => emit(child, scoped.effectiveScope)) };
    return { ...base, ...(differs ? { appliesTo: [...scoped.effectiveScope] } : {}), ...children };
  };

  const migrateList = (definitions: readonly PropertyDefinition[] | undefined): PropertyDefinition[] =>
    (definitions ?? []).map((definition) => emit(scope(definition, allTypes), allTypes));

  return {
    ...config,
    version: "3.0",
    ...(config.baseProperties
      ? { baseProperties: { ...config.baseProperties, definitions: migrateList(config.baseProperties.definitions) } }
      : {}),
    customFields: { ...config.customFields, definitions: migrateList(config.customFields?.definitions) },
  };
}
