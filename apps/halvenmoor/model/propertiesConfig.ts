// The universe's metadata schema, `.orvanel/properties.json`: its record shapes, the built-in default,
// and the version test.

export const propertyTypes = [
  "text",
  "number",
  "boolean",
  "date",
  "select",
  "multiselect",
  "entity-ref",
  "entity-ref-list",
  "url",
  "email",
  "phone",
  "file",
  "image",
  "group",
] as const;

export type PropertyType = (typeof propertyTypes)[number];

export const propertyTypeLabels: Readonly<Record<PropertyType, string>> = {
  text: "Text",
  number: "Number",
  boolean: "Checkbox",
  date: "Date",
  select: "Select",
  multiselect: "Multi-select",
  "entity-ref": "Entity link",
  "entity-ref-list": "Entity links",
  url: "URL",
  email: "Email",
  phone: "Phone",
  file: "File",
  image: "Image",
  group: "Group",
};

export interface PropertyOption {
  readonly value: string;
  readonly label: string;
  readonly color?: string;
}

export interface PropertyDefinition {
  readonly id: string;
  readonly label: string;
  readonly description?: string;
  readonly type: PropertyType;
  readonly required?: boolean;
  readonly immutable?: boolean;
  readonly readOnly?: boolean;
  readonly hidden?: boolean;
  readonly order?: number;
  readonly options?: readonly PropertyOption[];
  readonly min?: number;
  readonly max?: number;
  readonly pattern?: string;
  readonly targetTypes?: readonly string[];
  readonly defaultValue?: unknown;
  readonly appliesTo?: readonly string[];
  readonly visibleWhen?: Readonly<Record<string, readonly unknown[]>>;
  readonly children?: readonly PropertyDefinition[];
  readonly group?: string;
}

export interface TagNode {
  readonly id: string;
  readonly label: string;
  readonly fullPath: string;
  readonly children: readonly TagNode[];
  readonly parentId?: string;
  readonly color?: string;
}

export interface ContentTypeDefinition {
  readonly id: string;
  readonly label: string;
  readonly description: string;
  readonly icon: string;
  readonly color: string;
  readonly immutable?: boolean;
}

export interface TypePresentation {
  readonly portraitPropertyId?: string;
  readonly coverPropertyId?: string;
}

export interface EntityTypeDefinition {
  readonly id: string;
  readonly label: string;
  readonly description?: string;
  readonly icon?: string;
  readonly color?: string;
  readonly customFields?: readonly string[];
  readonly visibleProperties?: readonly string[];
  readonly hiddenProperties?: readonly string[];
  readonly propertyOrder?: readonly string[];
  readonly presentation?: TypePresentation;
}

export interface StatusDefinition {
  readonly id: string;
  readonly label: string;
  readonly description?: string;
  readonly color?: string;
  readonly order?: number;
}

export interface PropertiesConfig {
  readonly version?: string;
  readonly baseProperties?: {
    readonly definitions: readonly PropertyDefinition[];
    readonly visibleByDefault: readonly string[];
    readonly order: readonly string[];
  };
  readonly tags: {
    readonly rootNodes: readonly TagNode[];
    readonly allowCustomTags: boolean;
    readonly autoDetectSlashNotation: boolean;
  };
  readonly contentTypes?: { readonly definitions: readonly ContentTypeDefinition[] };
  readonly entityTypes: {
    readonly definitions: readonly EntityTypeDefinition[];
    readonly defaultType: string;
    readonly allowCustomTypes: boolean;
  };
  readonly statuses: {
    readonly definitions: readonly StatusDefinition[];
    readonly defaultStatus: string;
    readonly allowCustomStatuses: boolean;
  };
  readonly customFields: {
    readonly definitions: readonly PropertyDefinition[];
    readonly globalFields: readonly string[];
  };
}

export const standardEntityTypeIds = [
  "character",
  "location",
  "organization",
  "event",
  "concept",
  "item",
  "world",
  "cycle",
  "universe",
  "story",
  "arc",
  "scene",
  "quest",
] as const;

export function createBasePropertyDefinitions(): PropertyDefinition[] {
  const base = (
    id: string,
    label: string,
    description: string,
    type: PropertyType,
    order: number,
    extra: Partial<PropertyDefinition> = {},
  ): PropertyDefinition => ({ id, label, description, type, immutable: true, ...extra, order });
  return [
    base("id", "ID", "Unique identifier", "text", 0, { readOnly: true, required: true }),
    base("name", "Name", "Entity name", "text", 1, { required: true }),
    base("type", "Type", "Entity type", "select", 2, { required: true }),
    base("status", "Status", "Canon or editorial state", "select", 3, { required: true }),
    base("tags", "Tags", "Search and grouping labels", "text", 4),
    base("aliases", "Aliases", "Alternate display names or wikilink candidates", "text", 5),
    base("parentId", "Parent", "Stable ID of a parent entity", "entity-ref", 6, {
      targetTypes: [...standardEntityTypeIds],
    }),
    base("childrenIds", "Children", "Stable IDs of explicit child entities", "entity-ref-list", 7, {
      targetTypes: [...standardEntityTypeIds],
    }),
  ];
}

export const basePropertyIds: readonly string[] = createBasePropertyDefinitions().map((definition) => definition.id);

/** The built-in base definitions, with the `type` and `status` choices taken from the configuration's lists. */
export function basePropertyDefinitionsFor(
  entityTypes: readonly EntityTypeDefinition[],
  statuses: readonly StatusDefinition[],
): PropertyDefinition[] {
  const optionsOf = (items: readonly { id: string; label: string; color?: string }[]): PropertyOption[] =>
    items.map((item) => ({ value: item.id, label: item.label, color: item.color }));
  return createBasePropertyDefinitions().map((definition) => {
    if (definition.id === "type") return { ...definition, options: optionsOf(entityTypes) };
    if (definition.id === "status") return { ...definition, options: optionsOf(statuses) };
    return definition;
  });
}

export function createDefaultPropertiesConfig(): PropertiesConfig {
  const entityType = (
    id: string,
    label: string,
    description: string,
    icon: string,
    color: string,
  ): EntityTypeDefinition => ({ id, label, description, icon, color, customFields: [] });
  const status = (id: string, label: string, description: string, color: string, order: number): StatusDefinition => ({
    id,
    label,
    description,
    color,
    order,
  });
  const entityTypes = [
    entityType("character", "Character", "Person, creature, or viewpoint actor", "user", "#3b82f6"),
    entityType("location", "Location", "Place, region, settlement, or site", "map-pin", "#10b981"),
    entityType("organization", "Organization", "Faction, institution, house, or guild", "users", "#f59e0b"),
    entityType("concept", "Concept", "Idea, law, magic rule, or abstract note", "lightbulb", "#8b5cf6"),
    entityType("event", "Event", "Canon event or historical beat", "calendar", "#ef4444"),
    entityType("item", "Item", "Object, relic, tool, or artifact", "package", "#ec4899"),
    entityType("world", "World", "Major setting, planet, realm, or connected world", "globe", "#0ea5e9"),
    entityType("cycle", "Cycle", "Era, cycle, age, or large continuity span", "refresh-cw", "#14b8a6"),
    entityType("universe", "Universe", "Top-level canon container or cosmology", "sparkles", "#a855f7"),
    entityType("story", "Story", "Narrative work, storyline, or authored plot container", "book-open", "#f97316"),
    entityType("arc", "Arc", "Narrative arc within a story or continuity", "route", "#eab308"),
    entityType("scene", "Scene", "Narrative scene, beat, or planning unit", "film", "#22c55e"),
    entityType("quest", "Quest", "Playable or authored objective chain", "flag", "#06b6d4"),
  ];
  const statuses = [
    status("draft", "Draft", "Work in progress", "#6b7280", 0),
    status("in-progress", "In Progress", "Actively being worked on", "#f59e0b", 1),
    status("review", "Review", "Ready for review", "#3b82f6", 2),
    status("published", "Published", "Finalized and approved", "#10b981", 3),
    status("archived", "Archived", "No longer active", "#6b7280", 4),
  ];
  return {
    version: "3.0",
    baseProperties: {
      // The select choices are filled in so the default passes validation as it stands.
      definitions: basePropertyDefinitionsFor(entityTypes, statuses),
      visibleByDefault: ["type", "status", "aliases"],
      order: [...basePropertyIds],
    },
    tags: { rootNodes: [], allowCustomTags: true, autoDetectSlashNotation: true },
    contentTypes: {
      definitions: [
        {
          id: "folder-description",
          label: "Folder Note",
          description: "Special note that describes a folder",
          icon: "folder",
          color: "#64748b",
          immutable: true,
        },
      ],
    },
    entityTypes: {
      definitions: entityTypes,
      defaultType: "concept",
      allowCustomTypes: true,
    },
    statuses: {
      definitions: statuses,
      defaultStatus: "draft",
      allowCustomStatuses: true,
    },
    customFields: { definitions: [], globalFields: [] },
  };
}

export function isV3(config: PropertiesConfig): boolean {
  return config.version === "3.0";
}
