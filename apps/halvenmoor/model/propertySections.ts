// The property inspector's sections for an entity type: which properties show, nested as groups, with their
// visibility conditions, and which are hidden.
import { isV3, type PropertiesConfig, type PropertyDefinition } from "./propertiesConfig";
import { findEntityType } from "./propertiesQueries";
import { listAllProperties } from "./propertySchemaQueries";
import { childrenOf, flattenPropertyDefinitions } from "./propertyTree";
import { getVisibleProperties, isPropertyVisible, structuralPropertyIds, type PropertyListing } from "./propertyVisibility";
import { baseFrontmatterKeys } from "../../universe/entity";

export interface InspectorNode {
  readonly property: PropertyListing;
  readonly depth: number;
  readonly parentId?: string;
  readonly path: readonly string[];
  readonly visibleInType: boolean;
  readonly conditionActive: boolean;
  readonly conditionLabel?: string;
  readonly children: readonly InspectorNode[];
}

export interface InspectorSection {
  readonly id: string;
  readonly kind: "main" | "structure" | "hidden";
  readonly title: string;
  readonly nodes: readonly InspectorNode[];
}

const coreIdentityIds = new Set(["id", "name", "type", "status", "aliases"]);
const structureIds = new Set(["parentId", "childrenIds"]);

export function conditionLabel(definition: PropertyDefinition, all: readonly PropertyDefinition[]): string | undefined {
  const conditions = definition.visibleWhen;
  if (!conditions || Object.keys(conditions).length === 0) return undefined;
  return Object.entries(conditions)
    .map(([id, values]) => `Depends on ${all.find((item) => item.id === id)?.label || id} = ${values.map(String).join(" or ")}`)
    .join(", ");
}

/** The properties a front matter holding only the type offers when a note without properties is set up. */
export function setupCandidateProperties(config: PropertiesConfig, type: string): PropertyDefinition[] {
  const values = { type };
  const found: PropertyDefinition[] = [];
  const walk = (definitions: readonly PropertyDefinition[]) => {
    for (const definition of definitions) {
      if (!isPropertyVisible(definition, values)) continue;
      if (definition.type !== "group" && !(baseFrontmatterKeys as readonly string[]).includes(definition.id)) found.push(definition);
      walk(childrenOf(definition));
    }
  };
  walk(getVisibleProperties(config, type));
  return found;
}

export function buildPropertySections(
  config: PropertiesConfig,
  type: string | undefined,
  values: Readonly<Record<string, unknown>>,
  options: { readonly includeInactiveConditions?: boolean; readonly includeHidden?: boolean } = {},
): InspectorSection[] {
  if (!config.baseProperties) {
    return [
      { id: "main", kind: "main", title: "MAIN", nodes: [] },
      { id: "hidden", kind: "hidden", title: "HIDDEN", nodes: [] },
    ];
  }
  const all = flattenPropertyDefinitions(config);
  const allDefinitions = all.map((entry) => entry.definition);
  const visible = getVisibleProperties(config, type);
  const hiddenByType = new Set(findEntityType(config, type ?? "")?.hiddenProperties ?? []);
  const shown = new Set<string>();
  if (isV3(config)) {
    for (const entry of all) {
      const chain = entry.path.map((id) => all.find((candidate) => candidate.definition.id === id)!.definition);
      if (type === undefined || chain.every((definition) => !definition.appliesTo || definition.appliesTo.includes(type))) {
        shown.add(entry.definition.id);
      }
    }
  } else {
    for (const listing of visible) for (const entry of all) if (entry.path.includes(listing.id)) shown.add(entry.definition.id);
  }

  const nodeOf = (property: PropertyListing, depth: number, path: readonly string[], parentId?: string): InspectorNode => {
    const children = childrenOf(property)
      .filter((child) => !structuralPropertyIds.includes(child.id))
      .map((child) => nodeOf({ ...child, source: property.source }, depth + 1, [...path, child.id], property.id));
    const label = conditionLabel(property, allDefinitions);
    const source = coreIdentityIds.has(property.id) ? "base" : property.source;
    return {
      property: { ...property, source },
      depth,
      ...(parentId === undefined ? {} : { parentId }),
      path,
      visibleInType: shown.has(property.id) && !hiddenByType.has(property.id),
      conditionActive: isPropertyVisible(property, values),
      ...(label === undefined ? {} : { conditionLabel: label }),
      children,
    };
  };
  const keep = (node: InspectorNode): InspectorNode | undefined => {
    if (!node.conditionActive && !options.includeInactiveConditions) return undefined;
    if (!node.visibleInType && !options.includeHidden) return undefined;
    return { ...node, children: node.children.flatMap((child) => keep(child) ?? []) };
  };
  const kept = visible.flatMap((listing) => keep(nodeOf(listing, 0, [listing.id])) ?? []);
  const keptIds = new Set<string>();
  const collect = (node: InspectorNode) => {
    keptIds.add(node.property.id);
    node.children.forEach(collect);
  };
  kept.forEach(collect);
  const hiddenNodes = options.includeHidden
    ? listAllProperties(config)
        .filter((listing) => !structuralPropertyIds.includes(listing.id) && !keptIds.has(listing.id))
        .map((listing) => nodeOf(listing, 0, [listing.id]))
    : [];
  const sections: InspectorSection[] = [
    { id: "main", kind: "main", title: "Properties", nodes: kept.filter((node) => !structureIds.has(node.property.id)) },
    { id: "structure", kind: "structure", title: "Structure", nodes: kept.filter((node) => structureIds.has(node.property.id)) },
  ];
  if (options.includeHidden || hiddenNodes.length > 0) sections.push({ id: "hidden", kind: "hidden", title: "Hidden", nodes: hiddenNodes });
  return sections;
}
