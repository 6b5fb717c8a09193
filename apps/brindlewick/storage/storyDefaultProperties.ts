import { toJsonText } from "../../universe/jsonText";

/** The properties file the story editor writes into a universe that has none yet (properties format "3.0"). */
export const STORY_DEFAULT_PROPERTIES_PATH = ".orvanel/properties.json";

const option = (value: string, label: string, color?: string) => ({ value, label, ...(color ? { color } : {}) });
const TARGET_TYPES = ["character", "location", "organization", "event", "concept", "item", "world", "cycle", "universe", "story", "arc", "scene", "quest"];

const baseProperties = {
  definitions: [
    { id: "id", label: "ID", description: "Unique identifier", type: "text", order: 0, immutable: true, readOnly: true, required: true },
    { id: "name", label: "Name", description: "Entity name", type: "text", order: 1, immutable: true, required: true },
    {
      id: "type",
      label: "Type",
      description: "Entity type",
      type: "select",
      order: 2,
      immutable: true,
      required: true,
      options: [
        option("character", "Character", "#3b82f6"),
        option("location", "Location", "#10b981"),
        option("organization", "Organization", "#f59e0b"),
        option("concept", "Concept", "#8b5cf6"),
        option("item", "Item", "#ec4899"),
        option("cycle", "Cycle", "#14b8a6"),
        option("universe", "Universe", "#a855f7"),
        option("scene", "Scene", "#f97316"),
        option("world", "World"),
        option("chronology", "Chronology"),
      ],
    },
    {
      id: "status",
      label: "Status",
      description: "Canon or editorial state",
      type: "select",
      order: 3,
      immutable: true,
      required: true,
      options: [
        option("draft", "Draft", "#6b7280"),
        option("in-progress", "In Progress", "#f59e0b"),
        option("review", "Review", "#3b82f6"),
        option("published", "Published", "#10b981"),
        option("archived", "Archived", "#6b7280"),
      ],
    },
    { id: "tags", label: "Tags", description: "Search and grouping labels", type: "text", order: 4, immutable: true },
    { id: "aliases", label: "Aliases", description: "Alternate display names or wikilink candidates", type: "text", order: 5, immutable: true },
    { id: "parentId", label: "Parent", description: "Stable ID of a parent entity", type: "entity-ref", order: 6, immutable: true, targetTypes: TARGET_TYPES },
    {
      id: "childrenIds",
      label: "Children",
      description: "Stable IDs of explicit child entities",
      type: "entity-ref-list",
      order: 7,
      immutable: true,
      targetTypes: TARGET_TYPES,
    },
  ],
  visibleByDefault: ["type", "status", "aliases", "parentId", "childrenIds"],
  order: ["id", "name", "type", "status", "tags", "aliases", "parentId", "childrenIds"],
};

interface TypeRow {
  readonly id: string;
  readonly label: string;
  readonly description?: string;
  readonly icon?: string;
  readonly color?: string;
  readonly customFields: readonly string[];
  readonly visibleProperties: readonly string[];
  readonly propertyOrder: readonly string[];
  readonly hiddenProperties: readonly string[];
}

const RELATIONS = ["type", "status", "aliases", "parentId", "childrenIds"];
const typeRows: TypeRow[] = [
  {
    id: "character",
    label: "Character",
    description: "Person, creature, or viewpoint actor",
    icon: "user",
    color: "#3b82f6",
    customFields: ["lore-level", "identity", "narrative", "portrait"],
    visibleProperties: ["type", "status", "aliases"],
    propertyOrder: ["type", "status", "aliases", "lore-level", "identity", "narrative", "portrait"],
    // No portrait role: the file defines no "portrait" property, and the notes workspace refuses a role that
    // points at a missing one.
    hiddenProperties: [],
  },
  {
    id: "location",
    label: "Location",
    description: "Place, region, settlement, or site",
    icon: "map-pin",
    color: "#10b981",
    customFields: ["lore-level", "place"],
    visibleProperties: RELATIONS,
    propertyOrder: [...RELATIONS, "lore-level", "place"],
    hiddenProperties: ["status"],
  },
  {
    id: "organization",
    label: "Organization",
    description: "Faction, institution, house, or guild",
    icon: "users",
    color: "#f59e0b",
    customFields: ["lore-level", "identity"],
    visibleProperties: RELATIONS,
    propertyOrder: [...RELATIONS, "lore-level", "identity"],
    hiddenProperties: [],
  },
  {
    id: "concept",
    label: "Concept",
    description: "Idea, law, magic rule, or abstract note",
    icon: "lightbulb",
    color: "#8b5cf6",
    customFields: ["lore-level"],
    visibleProperties: ["type", "status", "parentId", "childrenIds", "lore-level"],
    propertyOrder: ["type", "status", "parentId", "childrenIds", "lore-level"],
    hiddenProperties: ["aliases", "lore-level", "status"],
  },
  {
    id: "item",
    label: "Item",
    description: "Object, relic, tool, or artifact",
    icon: "package",
    color: "#ec4899",
    customFields: ["lore-level", "identity", "place", "item-details"],
    visibleProperties: RELATIONS,
    propertyOrder: [...RELATIONS, "lore-level", "identity", "place", "item-details"],
    hiddenProperties: [],
  },
  {
    id: "cycle",
    label: "Cycle",
    description: "Era, cycle, age, or large continuity span",
    icon: "refresh-cw",
    color: "#14b8a6",
    customFields: ["lore-level"],
    visibleProperties: RELATIONS,
    propertyOrder: [...RELATIONS, "lore-level"],
    hiddenProperties: [],
  },
  {
    id: "universe",
    label: "Universe",
    description: "Top-level canon container or cosmology",
    icon: "sparkles",
    color: "#a855f7",
    customFields: ["lore-level"],
    visibleProperties: RELATIONS,
    propertyOrder: [...RELATIONS, "lore-level"],
    hiddenProperties: [],
  },
  { id: "scene", label: "Scene", color: "#f97316", customFields: [], visibleProperties: [], propertyOrder: [], hiddenProperties: ["aliases"] },
  { id: "world", label: "World", customFields: [], visibleProperties: [], propertyOrder: [], hiddenProperties: ["status"] },
  { id: "chronology", label: "Chronology", customFields: [], visibleProperties: [], propertyOrder: [], hiddenProperties: ["aliases"] },
];

export function storyDefaultPropertiesConfig() {
  return {
    version: "3.0",
    baseProperties,
    tags: { rootNodes: [], allowCustomTags: true, autoDetectSlashNotation: true },
    contentTypes: {
      definitions: [
        { id: "folder-description", label: "Folder Note", description: "Special note that describes a folder", icon: "folder", color: "#64748b", immutable: true },
      ],
    },
    entityTypes: { definitions: typeRows, defaultType: "concept", allowCustomTypes: true },
    statuses: {
      definitions: [
        { id: "draft", label: "Draft", description: "Work in progress", color: "#6b7280", order: 0 },
        { id: "in-progress", label: "In Progress", description: "Actively being worked on", color: "#f59e0b", order: 1 },
        { id: "review", label: "Review", description: "Ready for review", color: "#3b82f6", order: 2 },
        { id: "published", label: "Published", description: "Finalized and approved", color: "#10b981", order: 3 },
        { id: "archived", label: "Archived", description: "No longer active", color: "#6b7280", order: 4 },
      ],
      defaultStatus: "draft",
      allowCustomStatuses: true,
    },
    customFields: {
      definitions: [
        {
          id: "lore-level",
          label: "Lore Level",
          description: "Level of detail or canonicity for this entity",
          type: "select",
          required: false,
          options: [option("canon", "Canon", "#10b981"), option("semi-canon", "Semi-canon", "#f59e0b"), option("draft", "Draft", "#64748b"), option("idea", "Idea", "#94a3b8")],
          children: [],
          appliesTo: ["character", "location", "organization", "item", "cycle", "universe"],
        },
      ],
      globalFields: ["lore-level"],
    },
  };
}

/** The notes application writes this file too; both end it with a newline. */
export function storyDefaultPropertiesText(): string {
  return toJsonText(storyDefaultPropertiesConfig());
}
