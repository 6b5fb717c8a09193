import { describe, expect, it } from "vitest";
import { logicProjectInput } from "./fixtures/logicProject";
import {
  entitiesOfTypes,
  grantableEntities,
  isDialogueTriggerProperty,
  locationEntities,
  typeCapabilities,
} from "./logicCapabilities";
import {
  grantablePatch,
  presentablePatch,
  shownCapabilities,
  updateLogicPropertyOverride,
} from "./logicCapabilityEdits";
import {
  addVariable,
  addVariableGroup,
  deleteVariableGroup,
  moveVariableGroup,
  updateVariable,
} from "./logicVariableEdits";
import { normalizeProject } from "./normalizeProject";
import {
  createLocalProperty,
  imageProperties,
  presentationImage,
  propertiesByType,
} from "./propertiesSchema";

const project = normalizeProject(logicProjectInput);

describe("capability lookups", () => {
  it.each([
    [
      "a property override",
      [],
      [{ propertyId: "type:item", source: "canon", location: true }],
      { location: true, runtimeRoles: [] },
    ],
    [
      "an older type override, grantable",
      [{ typeId: "item", source: "canon", grantable: true }],
      [],
      { grantable: true, runtimeRoles: ["owned"] },
    ],
    [
      "both: the newer override's set fields win",
      [
        {
          typeId: "type:item",
          source: "canon",
          grantable: true,
          runtimeRoles: ["owned", "unlocked"],
        },
      ],
      [
        {
          propertyId: "type:item",
          source: "canon",
          grantable: false,
          location: true,
        },
      ],
      { grantable: false, location: true, runtimeRoles: ["owned", "unlocked"] },
    ],
    [
      "another source",
      [{ typeId: "item", source: "local", grantable: true }],
      [],
      undefined,
    ],
  ] as const)(
    "merges %s",
    (_name, logicTypeOverrides, logicPropertyOverrides, expected) => {
      expect(
        typeCapabilities(
          { logicTypeOverrides, logicPropertyOverrides } as never,
          "canon",
          "type:item",
        ),
      ).toEqual(expected);
    },
  );

  it("lists grantable and location entities, canon first, and entities by type", () => {
    expect(grantableEntities(project)).toEqual([
      { id: "item:lantern", label: "Lantern", source: "canon", typeId: "item" },
      { id: "item:key", label: "Key", source: "canon", typeId: "item" },
      { id: "local:coin", label: "Coin", source: "local", typeId: "token" },
    ]);
    expect(locationEntities(project).map((entity) => entity.id)).toEqual([
      "location:docks",
    ]);
    expect(
      entitiesOfTypes(project, ["type:character", "token"]).map(
        (entity) => entity.id,
      ),
    ).toEqual(["character:mara", "local:coin"]);
    expect(entitiesOfTypes(project)).toHaveLength(5);
  });
});

describe("capability cards", () => {
  it("adds and removes the owned role with Grantable, keeping the type's other roles", () => {
    expect(grantablePatch(project, "canon", "item", false)).toEqual({
      grantable: false,
      runtimeRoles: ["discovered"],
    });
    expect(grantablePatch(project, "canon", "location", true)).toEqual({
      grantable: true,
      runtimeRoles: ["owned"],
    });
  });

  it("turns the dialogue trigger off with Present as entity, in the same change", () => {
    let next = updateLogicPropertyOverride(project, "mood", "canon", {
      entityPresentable: true,
      dialogueTrigger: true,
    }).project;
    expect(isDialogueTriggerProperty(next, "canon", "mood")).toBe(true);
    next = updateLogicPropertyOverride(
      next,
      "mood",
      "canon",
      presentablePatch(false),
    ).project;
    expect(
      next.logicPropertyOverrides?.filter(
        (override) => override.propertyId === "mood",
      ),
    ).toEqual([
      {
        propertyId: "mood",
        source: "canon",
        entityPresentable: false,
        dialogueTrigger: false,
      },
    ]);
  });

  it("shows a property without an override as readable, and writable only when it is the story's own", () => {
    expect(shownCapabilities(project, "canon", "unknown")).toMatchObject({
      conditionReadable: true,
      actionWritable: false,
    });
    expect(shownCapabilities(project, "local", "unknown")).toMatchObject({
      conditionReadable: true,
      actionWritable: true,
    });
    expect(shownCapabilities(project, "canon", "tags")).toMatchObject({
      conditionReadable: true,
      actionWritable: false,
    });
  });
});

describe("variable edits", () => {
  it("adds numbered groups and variables, moves groups and keeps variables of a deleted group as unassigned", () => {
    let next = addVariableGroup(project, "a").project;
    expect(
      next.logicVariableGroups.map((group) => [
        group.id,
        group.name,
        group.order,
      ]),
    ).toEqual([
      ["ungrouped", "Unassigned", 0],
      ["group:a", "Group 2", 1],
    ]);
    next = addVariable(next, "group:a", "v").project;
    expect(next.logicVariables.at(-1)).toEqual({
      id: "variable:v",
      name: "variable_5",
      type: "text",
      value: "",
      groupId: "group:a",
    });
    expect(next.variables.variable_5).toBe("");
    next = moveVariableGroup(next, "group:a", -1).project;
    expect(next.logicVariableGroups.map((group) => group.id)).toEqual([
      "group:a",
      "ungrouped",
    ]);
    expect(moveVariableGroup(next, "group:a", -1).project).toBe(next);
    next = deleteVariableGroup(next, "group:a").project;
    expect(next.logicVariableGroups.map((group) => group.id)).toEqual([
      "ungrouped",
    ]);
    expect(next.logicVariables.at(-1)).toMatchObject({
      id: "variable:v",
      groupId: "ungrouped",
    });
    expect(deleteVariableGroup(next, "ungrouped").project).toBe(next);
  });

  it.each([
    ["variable:clues", { type: "boolean" }, false],
    ["variable:clues", { type: "number" }, 0],
    ["variable:gold", { type: "list" }, []],
    ["variable:gold", { type: "text" }, ""],
    ["variable:clues", { type: "list" }, ["map"]],
    ["variable:gold", { value: 9 }, 9],
  ] as const)(
    "sets %s to %j, resetting the value on a new type",
    (id, patch, value) => {
      const next = updateVariable(project, id, patch).project;
      expect(
        next.logicVariables.find((variable) => variable.id === id)?.value,
      ).toEqual(value);
    },
  );

  it("keeps names unique and mirrors them in the variables object", () => {
    const next = updateVariable(project, "variable:motto", {
      name: "gold",
    }).project;
    expect(next.logicVariables.map((variable) => variable.name)).toEqual([
      "gold",
      "clues",
      "brave",
      "gold_2",
    ]);
    expect(Object.keys(next.variables)).toEqual([
      "gold",
      "clues",
      "brave",
      "gold_2",
    ]);
  });
});

const config = {
  version: "3.0",
  entityTypes: {
    definitions: [
      {
        id: "character",
        label: "Character",
        icon: "user",
        folder: "people",
        hiddenProperties: ["secret"],
        presentation: { portraitPropertyId: "portrait" },
      },
      { id: "item", visibleProperties: ["weight"] },
    ],
  },
  customFields: {
    globalFields: ["notes"],
    definitions: [
      { id: "notes", label: "Notes" },
      { id: "weight", type: "number", appliesTo: ["item"] },
      { id: "portrait", type: "image" },
      {
        id: "secret",
        type: "group",
        children: [{ id: "weakness", appliesTo: ["character"] }],
      },
      {
        id: "identity",
        type: "group",
        children: [
          { id: "role", options: [{ value: "hero" }, { label: "no value" }] },
          { label: "no id" },
        ],
      },
    ],
  },
};

describe("properties configuration", () => {
  const names = (entries: ReturnType<typeof propertiesByType>) =>
    entries.map((entry) => [
      entry.id,
      entry.properties.map((property) => [
        property.id,
        property.children.map((child) => child.id),
      ]),
    ]);

  it("shows a 3.0 property under every type it applies to, and hides a hidden one with its children", () => {
    expect(names(propertiesByType(config))).toEqual([
      [
        "character",
        [
          ["notes", []],
          ["portrait", []],
          ["identity", ["role"]],
        ],
      ],
      [
        "item",
        [
          ["notes", []],
          ["weight", []],
          ["portrait", []],
          ["secret", []],
          ["identity", ["role"]],
        ],
      ],
    ]);
    const [character] = propertiesByType(config);
    expect(character).toMatchObject({
      label: "Character",
      icon: "user",
      suggestedFolder: "people",
    });
    const role = character.properties[2].children[0];
    expect(role).toMatchObject({
      label: "role",
      valueType: "text",
      path: ["identity", "role"],
      options: [{ value: "hero", label: "hero" }],
    });
  });

  it("shows an older configuration's property only under types that list it as visible or global", () => {
    expect(names(propertiesByType({ ...config, version: "2.0" }))).toEqual([
      ["character", [["notes", []]]],
      [
        "item",
        [
          ["notes", []],
          ["weight", []],
        ],
      ],
    ]);
  });

  it("gives one section of all fields when no type is defined", () => {
    const [all, ...rest] = propertiesByType({
      customFields: config.customFields,
    });
    expect([all.id, all.label, all.properties.length, rest]).toEqual([
      "all",
      "All canon types",
      5,
      [],
    ]);
  });

  it("finds image properties with a path and the type's portrait", () => {
    const entity = {
      type: "character",
      frontmatter: { portrait: "  images/mara.png " },
    };
    expect(
      imageProperties(config, entity).map((entry) => [
        entry.property.id,
        entry.value,
      ]),
    ).toEqual([["portrait", "images/mara.png"]]);
    expect(presentationImage(config, entity, "portrait")?.value).toBe(
      "images/mara.png",
    );
    expect(presentationImage(config, entity, "cover")).toBeUndefined();
  });

  it("creates local properties with their kind prefix and only the given details", () => {
    const clock = () => new Date(Date.UTC(2026, 0, 2));
    const type = createLocalProperty(
      "Guild",
      "entity-type",
      { icon: "users" },
      clock,
    );
    expect(type).toEqual({
      id: `type:local-${Date.UTC(2026, 0, 2).toString(36)}`,
      label: "Guild",
      valueType: "entity-type",
      icon: "users",
      appliesToTypes: [],
      createdAt: "2026-01-02T00:00:00.000Z",
      updatedAt: "2026-01-02T00:00:00.000Z",
    });
    expect(createLocalProperty(undefined, undefined, {}, clock)).toMatchObject({
      id: expect.stringMatching(/^property:local-/),
      label: "New local property",
      valueType: "text",
    });
  });
});
