// Built-in property presets and how one is merged into a universe's configuration.
import { dissolveLegacyGroup } from "./propertiesNormalization";
import { distinct } from "./propertiesMigration";
import {
  createDefaultPropertiesConfig,
  type EntityTypeDefinition,
  type PropertiesConfig,
  type PropertyDefinition,
  type PropertyOption,
  type PropertyType,
} from "./propertiesConfig";
import { childrenOf, flattenDefinitions } from "./propertyTree";

export interface PropertyPreset {
  readonly id: string;
  readonly label: string;
  readonly description: string;
  readonly visibleBaseProperties: readonly string[];
  readonly entityTypes: readonly EntityTypeDefinition[];
  readonly customFields: readonly PropertyDefinition[];
  readonly typeProperties?: Readonly<Record<string, readonly string[]>>;
}

const palette = ["#3b82f6", "#10b981", "#f59e0b", "#ef4444", "#8b5cf6", "#ec4899"];
const writtenLabels: Readonly<Record<string, string>> = { "semi-canon": "Semi-canon", "turning-point": "Turning Point" };
const words = (value: string): string => writtenLabels[value] ?? value.charAt(0).toUpperCase() + value.slice(1);
const options = (values: readonly string[]): PropertyOption[] =>
  values.map((value, index) => ({ value, label: words(value), color: palette[index % palette.length] }));

function field(id: string, label: string, type: PropertyType, appliesTo: readonly string[] | undefined, extra: Partial<PropertyDefinition> = {}): PropertyDefinition {
  return { id, label, type, required: false, ...(appliesTo ? { appliesTo } : {}), ...extra };
}

const places = ["location", "world"];
const actors = ["character", "organization"];
const narrativeTypes = ["story", "arc", "scene", "quest"];
const conceptTypes = ["concept", "world", "cycle", "universe"];
const presetTypeOrder = ["character", "location", "organization", "event", "concept", "item", "world", "cycle", "universe", "story", "arc", "scene", "quest"];

const groups: Readonly<Record<string, readonly string[]>> = {
  character: ["identity", "narrative"],
  location: ["place"],
  organization: ["identity"],
  event: ["place", "narrative"],
  concept: ["concept-details"],
  item: ["identity", "place", "item-details"],
  world: ["place", "concept-details"],
  cycle: ["concept-details"],
  universe: ["concept-details"],
  story: ["place", "narrative"],
  arc: ["place", "narrative"],
  scene: ["place", "narrative"],
  quest: ["place", "narrative"],
};

export const worldbuildingPreset: PropertyPreset = {
  id: "worldbuilding",
  label: "Worldbuilding",
  description: "Modular narrative universe properties aligned with Orvanel Spec starter types",
  visibleBaseProperties: ["type", "status", "aliases", "parentId", "childrenIds"],
  entityTypes: presetTypeOrder.map((id) => createDefaultPropertiesConfig().entityTypes.definitions.find((type) => type.id === id)!),
  customFields: [
    field("lore-level", "Lore Level", "select", undefined, { options: options(["canon", "semi-canon", "draft", "idea"]) }),
    field("identity", "Identity", "group", ["character", "organization", "item"], {
      children: [
        field("role", "Role", "select", actors, { options: options(["protagonist", "antagonist", "ally", "mentor", "supporting"]) }),
        field("affiliation", "Affiliation", "entity-ref", ["character"], { targetTypes: ["organization"] }),
        field("home", "Home", "entity-ref", actors, { targetTypes: places }),
        field("owner", "Owner", "entity-ref", ["item"], { targetTypes: actors }),
      ],
    }),
    field("place", "Place", "group", ["location", "world", "item", "event", ...narrativeTypes], {
      children: [
        field("scale", "Scale", "select", places, { options: options(["room", "building", "settlement", "region", "world"]) }),
        field("region", "Region", "entity-ref", ["location"], { targetTypes: places }),
        field("population", "Population", "text", places),
        field("location", "Location", "entity-ref", ["item", "event", ...narrativeTypes], { targetTypes: places }),
      ],
    }),
    field("narrative", "Narrative", "group", ["character", "event", ...narrativeTypes], {
      children: [
        field("arc", "Arc", "select", ["character", ...narrativeTypes], {
          options: options(["setup", "rising", "turning-point", "climax", "resolution"]),
        }),
        field("date", "Date", "date", ["event", "scene"]),
        field("participants", "Participants", "entity-ref-list", ["event", ...narrativeTypes], { targetTypes: actors }),
      ],
    }),
    field("item-details", "Item", "group", ["item"], {
      children: [
        field("rarity", "Rarity", "select", ["item"], { options: options(["common", "uncommon", "rare", "legendary", "unique"]) }),
        field("material", "Material", "text", ["item"]),
      ],
    }),
    field("concept-details", "Concept", "group", conceptTypes, {
      children: [
        field("theme", "Theme", "text", conceptTypes),
        field("rules", "Rules", "text", conceptTypes),
        field("category", "Category", "select", conceptTypes, {
          options: options(["character", "location", "item", "event", "concept", "faction"]),
        }),
      ],
    }),
  ],
  typeProperties: Object.fromEntries(
    presetTypeOrder.map((type) => [
      type,
      ["type", "status", "aliases", ...(type === "character" ? [] : ["parentId", "childrenIds"]), "lore-level", ...groups[type]],
    ]),
  ),
};

export const taxonomyPresetWithoutBaseMessage = "Taxonomy config must have baseProperties defined";

function prepareField(definition: PropertyDefinition, typeProperties: PropertyPreset["typeProperties"]): PropertyDefinition {
  const listedBy = typeProperties ? Object.keys(typeProperties).filter((type) => typeProperties[type].includes(definition.id)) : [];
  const scope = definition.appliesTo ?? definition.visibleWhen?.type?.map(String) ?? listedBy;
  const { appliesTo: _a, visibleWhen, children: _c, ...rest } = definition;
  const { type: _t, ...conditions } = visibleWhen ?? {};
  const children = childrenOf(definition).map((child) => prepareField(child, typeProperties));
  return {
    ...rest,
    ...(scope.length > 0 ? { appliesTo: [...scope] } : {}),
    ...(Object.keys(conditions).length > 0 ? { visibleWhen: conditions } : {}),
    ...(children.length > 0 ? { children } : {}),
  };
}

/** Throws when the configuration has no base properties; otherwise merges the preset without losing anything. */
export function applyTaxonomyPreset(config: PropertiesConfig, preset: PropertyPreset): PropertiesConfig {
  if (!config.baseProperties) throw new Error(taxonomyPresetWithoutBaseMessage);
  const baseIds = new Set(config.baseProperties.definitions.map((definition) => definition.id));
  const ownCustoms = (config.customFields?.definitions ?? []).filter((definition) => !baseIds.has(definition.id));
  const definedIds = new Set(flattenDefinitions(ownCustoms).map((entry) => entry.definition.id));
  const prepared = preset.customFields.map((definition) => prepareField(definition, preset.typeProperties));
  const customs = [...ownCustoms, ...prepared.filter((definition) => !definedIds.has(definition.id))];

  const presetFieldIds = new Set(flattenDefinitions(prepared).map((entry) => entry.definition.id));
  const existingTypes = config.entityTypes?.definitions ?? [];
  const existingIds = new Set(existingTypes.map((type) => type.id));
  const listing = preset.typeProperties;
  const visibleBase = new Set(preset.visibleBaseProperties);
  const entityTypes = [...existingTypes, ...preset.entityTypes.filter((type) => !existingIds.has(type.id))].map((type) => {
    const listed = listing?.[type.id];
    if (!listed) return type;
    return {
      ...type,
      customFields: listed.filter((id) => presetFieldIds.has(id)),
      visibleProperties: listed.filter((id) => visibleBase.has(id)),
      propertyOrder: [...listed],
    };
  });

  const listedByEvery = listing
    ? prepared.map((definition) => definition.id).filter((id) => Object.values(listing).every((ids) => ids.includes(id)))
    : prepared.map((definition) => definition.id);
  const customIds = new Set(flattenDefinitions(customs).map((entry) => entry.definition.id));
  const globalFields = distinct([
    ...(config.customFields?.globalFields ?? []).filter((id) => !baseIds.has(id)),
    ...listedByEvery,
  ]).filter((id) => presetFieldIds.has(id) || customIds.has(id));

  const dissolved = dissolveLegacyGroup(customs, globalFields, entityTypes);
  return {
    ...config,
    baseProperties: { ...config.baseProperties, visibleByDefault: [...preset.visibleBaseProperties], order: [...preset.visibleBaseProperties] },
    entityTypes: { ...config.entityTypes, definitions: dissolved.entityTypes },
    customFields: { ...config.customFields, definitions: dissolved.customs, globalFields: dissolved.globalFields },
  };
}
