import { describe, expect, it } from "vitest";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
  type PropertyDefinition,
} from "./propertiesConfig";
import {
  parsePropertiesConfig,
  propertiesConfigFileText,
  serializePropertiesConfig,
} from "./propertiesConfigFile";
import { addGlobalCustomField } from "./propertiesCustomField";
import { migrateTo3 } from "./propertiesMigration";
import { normalizePropertiesConfig } from "./propertiesNormalization";
import {
  dropInvalidPresentation,
  getPresentationValue,
  presentationIssues,
  setPresentationProperty,
} from "./propertiesPresentation";
import {
  getAllPropertyValues,
  getImagePropertiesForType,
  getPropertyPath,
  getPropertyValue,
  getValueAtPath,
  hasValueAtPath,
  propertyAppliesToType,
} from "./propertiesQueries";
import { validatePropertiesConfig } from "./propertiesValidation";
import { findNodeIdPath, flattenPropertyDefinitions } from "./propertyTree";

function withCustoms(
  definitions: PropertyDefinition[],
  overrides: Partial<PropertiesConfig> = {},
): PropertiesConfig {
  const base = createDefaultPropertiesConfig();
  return {
    ...base,
    customFields: { definitions, globalFields: [] },
    ...overrides,
  };
}

const identityGroup: PropertyDefinition = {
  id: "identity",
  label: "Identity",
  type: "group",
  children: [
    { id: "role", label: "Role", type: "text" },
    {
      id: "portrait",
      label: "Portrait",
      type: "image",
      appliesTo: ["character"],
    },
  ],
};

describe("reading properties.json", () => {
  it.each([
    ["no version", {}, "2.0", true],
    ["version 1.0", { version: "1.0" }, "2.0", true],
    ["empty version", { version: "" }, "2.0", true],
    ["version 2.0", { version: "2.0" }, "2.0", false],
    ["version 3.0", { version: "3.0" }, "3.0", false],
  ])("%s reads as %s", (_case, versionKeys, expectedVersion, migrated) => {
    const text = JSON.stringify({
      ...versionKeys,
      customFields: {
        definitions: [{ id: "era", label: "Era", type: "text" }],
        globalFields: [],
      },
    });
    const result = parsePropertiesConfig(text);
    expect(result.config.version).toBe(expectedVersion);
    expect(result.migrated).toBe(migrated);
    if (migrated)
      expect(result.config.customFields.definitions[0].children).toEqual([]);
  });

  it("throws the parse sentence with the JSON reader's message and keeps the cause", () => {
    let caught: Error | undefined;
    try {
      parsePropertiesConfig("{ not json");
    } catch (error) {
      caught = error as Error;
    }
    expect(caught?.message).toMatch(/^Failed to parse properties\.json: /);
    expect(caught?.cause).toBeInstanceOf(SyntaxError);
  });

  it("serialises as two-space JSON without a final newline and fills in version 3.0; the file's text adds one", () => {
    const { version: _v, ...unversioned } = createDefaultPropertiesConfig();
    const text = serializePropertiesConfig(unversioned);
    expect(text.endsWith("}")).toBe(true);
    expect(JSON.parse(text).version).toBe("3.0");
    expect(text.split("\n")[1].startsWith("  ")).toBe(true);
    expect(propertiesConfigFileText(unversioned)).toBe(`${text}\n`);
  });

  it("the default configuration is a valid 3.0 configuration", () => {
    const config = createDefaultPropertiesConfig();
    expect(config.version).toBe("3.0");
    expect(config.entityTypes.definitions.map((type) => type.id)).toHaveLength(
      13,
    );
    expect(validatePropertiesConfig(config)).toEqual({
      valid: true,
      errors: [],
      warnings: [],
    });
  });
});

describe("migration to 3.0", () => {
  const twoPointOh = (
    definitions: PropertyDefinition[],
    extra: Partial<PropertiesConfig> = {},
  ): PropertiesConfig => {
    const base = createDefaultPropertiesConfig();
    return {
      ...base,
      version: "2.0",
      entityTypes: {
        ...base.entityTypes,
        definitions: base.entityTypes.definitions.map((type) =>
          type.id === "character"
            ? { ...type, customFields: ["species"] }
            : type,
        ),
      },
      customFields: { definitions, globalFields: ["lore"] },
      ...extra,
    };
  };

  it("scopes a property listed by one type to that type and leaves a global one unscoped", () => {
    const migrated = migrateTo3(
      twoPointOh([
        { id: "species", label: "Species", type: "text" },
        { id: "lore", label: "Lore", type: "text" },
      ]),
    );
    expect(migrated.version).toBe("3.0");
    const [species, lore] = migrated.customFields.definitions;
    expect(species.appliesTo).toEqual(["character"]);
    expect(lore.appliesTo).toBeUndefined();
  });

  it("turns visibleWhen.type into appliesTo and drops the emptied visibleWhen", () => {
    const [moved] = migrateTo3(
      twoPointOh([
        {
          id: "magic",
          label: "Magic",
          type: "text",
          visibleWhen: { type: ["concept", "item"] },
        },
      ]),
    ).customFields.definitions;
    expect(moved.appliesTo).toEqual(["concept", "item"]);
    expect(moved.visibleWhen).toBeUndefined();
  });

  it("widens a group's scope to its children's scopes", () => {
    const [group] = migrateTo3(
      twoPointOh([
        {
          id: "loot",
          label: "Loot",
          type: "group",
          visibleWhen: { type: ["item"] },
          children: [
            {
              id: "weight",
              label: "Weight",
              type: "number",
              visibleWhen: { type: ["item"] },
            },
            {
              id: "date",
              label: "Date",
              type: "date",
              visibleWhen: { type: ["event"] },
            },
          ],
        },
      ]),
    ).customFields.definitions;
    expect(group.appliesTo).toEqual(["item", "event"]);
    expect(group.children?.[0].appliesTo).toEqual(["item"]);
    expect(group.children?.[1].appliesTo).toEqual(["event"]);
  });

  it("leaves a 3.0 configuration alone", () => {
    const config = createDefaultPropertiesConfig();
    expect(migrateTo3(config)).toBe(config);
  });
});

describe("normalisation", () => {
  it("replaces edited base definitions, promotes unknown base ones and drops base ids from customs", () => {
    const defaults = createDefaultPropertiesConfig();
    const stored: PropertiesConfig = {
      ...defaults,
      baseProperties: {
        definitions: [
          {
            id: "name",
            label: "Renamed",
            description: "changed",
            type: "text",
            immutable: true,
          },
          {
            id: "era",
            label: "",
            type: "text",
            immutable: true,
            readOnly: true,
            order: 9,
            hidden: true,
          },
          { id: "folder", label: "Folder", type: "text" },
        ],
        visibleByDefault: ["era", "folder"],
        order: ["era"],
      },
      customFields: {
        definitions: [
          { id: "status", label: "Dup", type: "text" },
          { id: "mood", label: "Mood", type: "text" },
        ],
        globalFields: ["tags", "id"],
      },
    };
    const normalized = normalizePropertiesConfig(stored);
    expect(
      normalized.baseProperties?.definitions.find((d) => d.id === "name")
        ?.label,
    ).toBe("Name");
    expect(normalized.baseProperties?.order).toEqual([
      "id",
      "name",
      "type",
      "status",
      "tags",
      "aliases",
      "parentId",
      "childrenIds",
    ]);
    expect(normalized.baseProperties?.visibleByDefault).toEqual([
      "type",
      "status",
      "aliases",
    ]);
    expect(normalized.customFields.definitions).toEqual([
      { id: "mood", label: "Mood", type: "text" },
      { id: "era", label: "era", type: "text" },
    ]);
    expect(normalized.customFields.globalFields).toEqual(["era"]);
    const typeOptions = normalized.baseProperties?.definitions.find(
      (d) => d.id === "type",
    )?.options;
    expect(typeOptions?.[0]).toEqual({
      value: "character",
      label: "Character",
      color: "#3b82f6",
    });
  });

  it("dissolves the legacy details group into the types that use it", () => {
    const defaults = createDefaultPropertiesConfig();
    const stored: PropertiesConfig = {
      ...defaults,
      entityTypes: {
        ...defaults.entityTypes,
        definitions: defaults.entityTypes.definitions.map((type) =>
          type.id === "character"
            ? {
                ...type,
                customFields: ["id", "worldbuilding-details", "height"],
                propertyOrder: ["worldbuilding-details"],
              }
            : type,
        ),
      },
      customFields: {
        definitions: [
          { id: "height", label: "Height", type: "number" },
          {
            id: "worldbuilding-details",
            label: "Details",
            type: "group",
            children: [
              { id: "height", label: "Height", type: "number" },
              {
                id: "allegiance",
                label: "Allegiance",
                type: "text",
                appliesTo: ["character"],
              },
              {
                id: "climate",
                label: "Climate",
                type: "text",
                visibleWhen: { type: ["location"] },
              },
            ],
          },
        ],
        globalFields: ["worldbuilding-details"],
      },
    };
    const normalized = normalizePropertiesConfig(stored);
    expect(normalized.customFields.definitions.map((d) => d.id)).toEqual([
      "height",
      "allegiance",
      "climate",
    ]);
    expect(normalized.customFields.globalFields).toEqual([]);
    const character = normalized.entityTypes.definitions.find(
      (type) => type.id === "character",
    );
    expect(character?.customFields).toEqual(["height", "allegiance"]);
    expect(character?.propertyOrder).toEqual(["height", "allegiance"]);
  });

  it("limits scopes to known types inside the parent's scope", () => {
    const normalized = normalizePropertiesConfig(
      withCustoms([
        {
          id: "group",
          label: "Group",
          type: "group",
          appliesTo: ["character", "dragon", "character", "item"],
          children: [
            {
              id: "child",
              label: "Child",
              type: "text",
              appliesTo: ["item", "event"],
            },
          ],
        },
      ]),
    );
    const [group] = normalized.customFields.definitions;
    expect(group.appliesTo).toEqual(["character", "item"]);
    expect(group.children?.[0].appliesTo).toEqual(["item"]);
  });
});

describe("validation", () => {
  it.each<[string, PropertyDefinition, string[]]>([
    [
      "blank id",
      { id: " ", label: "X", type: "text" },
      [
        "unknown|missing-required-field|Property ID is required and cannot be empty",
      ],
    ],
    [
      "blank label",
      { id: "a", label: "", type: "text" },
      [
        "a|missing-required-field|Property label is required and cannot be empty",
      ],
    ],
    [
      "no type",
      { id: "a", label: "A" } as PropertyDefinition,
      ["a|missing-required-field|Property type is required"],
    ],
    [
      "unknown type",
      { id: "a", label: "A", type: "colour" as never },
      ["a|invalid-type|Unknown property type: colour"],
    ],
    [
      "select without options",
      { id: "a", label: "A", type: "select" },
      [
        'a|invalid-type|Type "select" requires options array with at least one option',
      ],
    ],
    [
      "text with options",
      {
        id: "a",
        label: "A",
        type: "text",
        options: [{ value: "x", label: "X" }],
      },
      [
        'a|invalid-type|Type "text" should not have options (only select/multiselect)',
      ],
    ],
    [
      "min above max",
      { id: "a", label: "A", type: "number", min: 5, max: 1 },
      ["a|invalid-configuration|Number type has min (5) greater than max (1)"],
    ],
    [
      "min on text",
      { id: "a", label: "A", type: "text", min: 1 },
      [
        'a|invalid-type|Min/max constraints only valid for "number" type, got "text"',
      ],
    ],
    [
      "pattern on url",
      { id: "a", label: "A", type: "url", pattern: "x" },
      [
        'a|invalid-type|Pattern validation only valid for "text" type, got "url"',
      ],
    ],
    [
      "entity link without targets",
      { id: "a", label: "A", type: "entity-ref" },
      [
        'a|invalid-type|Type "entity-ref" requires targetTypes array with at least one entity type',
      ],
    ],
    [
      "group with options",
      {
        id: "a",
        label: "A",
        type: "group",
        options: [{ value: "x", label: "X" }],
      },
      ["a|invalid-type|Group type should not have options"],
    ],
    [
      "group with pattern",
      { id: "a", label: "A", type: "group", pattern: "x" },
      ["a|invalid-type|Group type should not have pattern validation"],
    ],
    [
      "empty visibleWhen",
      { id: "a", label: "A", type: "text", visibleWhen: {} },
      [
        "a|invalid-configuration|visibleWhen is empty, should be removed or populated",
      ],
    ],
    [
      "visibleWhen without values",
      { id: "a", label: "A", type: "text", visibleWhen: { name: [] } },
      [
        'a|invalid-configuration|visibleWhen condition for parent "name" has no allowed values',
      ],
    ],
    [
      "children on text",
      {
        id: "a",
        label: "A",
        type: "text",
        children: [{ id: "b", label: "B", type: "text" }],
      },
      [
        "a|invalid-configuration|Only group properties may contain children",
        "a|invalid-configuration|Only group properties may contain children in properties 3.0.",
      ],
    ],
    [
      "group default value",
      { id: "a", label: "A", type: "group", defaultValue: 3 },
      ["a|invalid-configuration|Groups cannot have scalar default values."],
    ],
    [
      "visibleWhen.type in 3.0",
      { id: "a", label: "A", type: "text", visibleWhen: { type: ["item"] } },
      [
        "a|invalid-configuration|Use appliesTo instead of visibleWhen.type in properties 3.0.",
      ],
    ],
    [
      "unknown scope type",
      { id: "a", label: "A", type: "text", appliesTo: ["dragon"] },
      ["a|invalid-configuration|Unknown entity type in appliesTo: dragon"],
    ],
  ])("%s", (_case, definition, expected) => {
    const { errors, valid } = validatePropertiesConfig(
      withCustoms([definition]),
    );
    expect(
      errors.map(
        (error) => `${error.propertyId}|${error.type}|${error.message}`,
      ),
    ).toEqual(expected);
    expect(valid).toBe(false);
  });

  it("reports a child scope wider than its group's", () => {
    const { errors } = validatePropertiesConfig(
      withCustoms([
        {
          ...identityGroup,
          appliesTo: ["item"],
          children: [
            { id: "x", label: "X", type: "text", appliesTo: ["event"] },
          ],
        },
      ]),
    );
    expect(errors.map((error) => error.message)).toEqual([
      "Child scope must be a subset of its parent scope: event",
    ]);
  });

  it("reports a nested child's invalid type once", () => {
    const { errors } = validatePropertiesConfig(
      withCustoms([
        {
          ...identityGroup,
          children: [{ id: "deep", label: "Deep", type: "weird" as never }],
        },
      ]),
    );
    expect(errors.map((error) => error.message)).toEqual([
      "Unknown property type: weird",
    ]);
  });

  it("reports circular visibility, missing parents with details and every repeated id", () => {
    const { errors } = validatePropertiesConfig(
      withCustoms([
        {
          id: "self",
          label: "Self",
          type: "group",
          visibleWhen: { inner: ["x"] },
          children: [{ id: "inner", label: "I", type: "text" }],
        },
        {
          id: "orphan",
          label: "O",
          type: "text",
          visibleWhen: { ghost: ["x"], phantom: ["y"] },
        },
        { id: "twin", label: "T", type: "text" },
        { id: "twin", label: "T", type: "text" },
        { id: "twin", label: "T", type: "text" },
      ]),
    );
    expect(errors[0]).toEqual({
      type: "circular-dependency",
      propertyId: "root",
      message: "Property tree contains circular dependencies",
    });
    expect(errors[1]).toEqual({
      type: "broken-reference",
      propertyId: "orphan",
      message: "Property references missing parents: ghost, phantom",
      details: { missingParentIds: ["ghost", "phantom"] },
    });
    expect(
      errors.filter((error) => error.type === "duplicate-id"),
    ).toHaveLength(2);
  });

  it("leaves 3.0-only rules out of older versions", () => {
    const config = {
      ...withCustoms([
        { id: "a", label: "A", type: "text", visibleWhen: { type: ["item"] } },
      ]),
      version: "2.0",
    };
    expect(validatePropertiesConfig(config).valid).toBe(true);
  });
});

describe("queries", () => {
  const config = withCustoms([
    identityGroup,
    { id: "cover", label: "Cover", type: "image" },
  ]);

  it.each([
    ["grouped child in 3.0", config, "role", ["identity", "role"]],
    ["unknown dotted id", config, "stats.hp", ["stats", "hp"]],
    [
      "unknown dotted id with empty parts",
      config,
      "stats..hp.",
      ["stats", "hp"],
    ],
    ["unknown plain id", config, "mood", ["mood"]],
    ["grouped child in 2.0", { ...config, version: "2.0" }, "role", ["role"]],
  ])("storage path: %s", (_case, subject, id, expected) => {
    expect(getPropertyPath(subject, id)).toEqual(expected);
  });

  it("reads values through own keys of mappings only", () => {
    const data = {
      identity: { role: "smith" },
      list: [{ a: 1 }],
      constructor: "ordinary",
    };
    expect(getPropertyValue(data, config, "role")).toBe("smith");
    expect(getValueAtPath(data, ["list", "0", "a"])).toBeUndefined();
    expect(getValueAtPath({}, ["constructor"])).toBeUndefined();
    expect(getValueAtPath(data, ["constructor"])).toBe("ordinary");
    expect(hasValueAtPath(data, [])).toBe(false);
    expect(hasValueAtPath({}, ["toString"])).toBe(false);
    expect(
      hasValueAtPath({ identity: { role: undefined } }, ["identity", "role"]),
    ).toBe(true);
  });

  it("maps every flattened id, including awkward ones, to its value", () => {
    const awkward = withCustoms([
      { id: "__proto__", label: "Proto", type: "text" },
    ]);
    const values = getAllPropertyValues(
      JSON.parse('{"__proto__": "kept", "name": "Ada"}'),
      {
        ...awkward,
        version: "2.0",
      },
    );
    expect(Object.hasOwn(values, "__proto__")).toBe(true);
    expect(values["name"]).toBe("Ada");
    expect(Object.getOwnPropertyDescriptor(values, "__proto__")?.value).toBe(
      "kept",
    );
  });

  it("flattens base then custom definitions depth first with paths and parents", () => {
    const entries = flattenPropertyDefinitions(config).slice(8);
    expect(entries.map((entry) => entry.path.join("."))).toEqual([
      "identity",
      "identity.role",
      "identity.portrait",
      "cover",
    ]);
    expect(entries[1].parent?.id).toBe("identity");
    expect(findNodeIdPath(config.customFields.definitions, "portrait")).toEqual(
      ["identity", "portrait"],
    );
    expect(findNodeIdPath(config.customFields.definitions, "nope")).toEqual([]);
  });

  it("scopes through ancestors", () => {
    const scoped = withCustoms([
      { ...identityGroup, appliesTo: ["character", "item"] },
      { id: "cover", label: "Cover", type: "image" },
    ]);
    expect(propertyAppliesToType(scoped, "role", "item")).toBe(true);
    expect(propertyAppliesToType(scoped, "role", "event")).toBe(false);
    expect(propertyAppliesToType(scoped, "portrait", "item")).toBe(false);
    expect(propertyAppliesToType(scoped, "unknown", "item")).toBe(false);
    expect(
      getImagePropertiesForType(scoped, "character").map((d) => d.id),
    ).toEqual(["portrait", "cover"]);
    expect(getImagePropertiesForType(scoped, "event").map((d) => d.id)).toEqual(
      ["cover"],
    );
  });
});

describe("presentation roles", () => {
  const config = withCustoms([
    identityGroup,
    { id: "cover", label: "Cover", type: "image" },
    { id: "role2", label: "R", type: "text" },
  ]);

  it("sets, reads and clears a role", () => {
    const withPortrait = setPresentationProperty(
      config,
      "character",
      "portrait",
      "portrait",
    );
    const character = (c: PropertiesConfig) =>
      c.entityTypes.definitions.find((type) => type.id === "character");
    expect(character(withPortrait)?.presentation).toEqual({
      portraitPropertyId: "portrait",
    });
    const data = { identity: { portrait: "  assets/ada.png " } };
    expect(
      getPresentationValue(withPortrait, "character", data, "portrait"),
    ).toBe("assets/ada.png");
    expect(
      getPresentationValue(
        withPortrait,
        "character",
        { identity: { portrait: "  " } },
        "portrait",
      ),
    ).toBeUndefined();
    expect(
      character(
        setPresentationProperty(
          withPortrait,
          "character",
          "portrait",
          undefined,
        ),
      )?.presentation,
    ).toBeUndefined();
  });

  it("names each broken role and drops only those", () => {
    let broken = setPresentationProperty(
      config,
      "item",
      "portrait",
      "portrait",
    );
    broken = setPresentationProperty(broken, "item", "cover", "cover");
    broken = setPresentationProperty(broken, "event", "portrait", "ghost");
    broken = setPresentationProperty(broken, "event", "cover", "role2");
    expect(presentationIssues(broken).map((issue) => issue.message)).toEqual([
      "Event portrait references missing property ghost.",
      "Event cover must reference an image property.",
      "Item portrait must reference a property available to Item.",
    ]);
    expect(
      validatePropertiesConfig(broken).errors.map((error) => error.message),
    ).toContain("Event cover must reference an image property.");
    const cleaned = dropInvalidPresentation(broken);
    expect(
      cleaned.entityTypes.definitions.find((type) => type.id === "item")
        ?.presentation,
    ).toEqual({
      coverPropertyId: "cover",
    });
    expect(
      cleaned.entityTypes.definitions.find((type) => type.id === "event")
        ?.presentation,
    ).toBeUndefined();
  });
});

describe("global custom field from a front-matter key", () => {
  it("labels from the key, appends once and replaces an existing definition", () => {
    const once = addGlobalCustomField(
      createDefaultPropertiesConfig(),
      "birthPlace",
    );
    expect(once.customFields.definitions).toEqual([
      { id: "birthPlace", label: "Birth Place", type: "text", required: false },
    ]);
    const twice = addGlobalCustomField(once, "birthPlace", "date");
    expect(twice.customFields.definitions).toEqual([
      { id: "birthPlace", label: "Birth Place", type: "date", required: false },
    ]);
    expect(twice.customFields.globalFields).toEqual(["birthPlace"]);
  });
});
