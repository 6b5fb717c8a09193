import { describe, expect, it } from "vitest";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
} from "../model/propertiesConfig";
import { findEntityType } from "../model/propertiesQueries";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../model/propertyPresets";
import { findPropertyEntry } from "../model/propertyTree";
import { reorderPropertyDefinition } from "../model/propertySchemaEdits";
import { keyOrderRewrite } from "./inspectorState";
import {
  deletePropertyMessage,
  planNewProperty,
  renameProperty,
  setPropertyOptions,
} from "./schemaEdits";

const worldbuilding = applyTaxonomyPreset(
  createDefaultPropertiesConfig(),
  worldbuildingPreset,
);
// Kept by the edit below; the schema's default type is a different one, so the default falls to the first.
const firstType = worldbuilding.entityTypes.definitions.find(
  (type) => type.id !== worldbuilding.entityTypes.defaultType,
)!.id;

describe("creating a property", () => {
  it("adds a kebab-case definition with the type's starting shape", () => {
    const plan = planNewProperty(worldbuilding, {
      name: " Favourite Colours ",
      type: "multiselect",
      noteType: "character",
    });
    expect(plan.kind).toBe("new");
    if (plan.kind !== "new") return;
    expect(plan.id).toBe("favourite-colours");
    expect(findPropertyEntry(plan.config, plan.id)?.definition).toMatchObject({
      label: "Favourite Colours",
      type: "multiselect",
      required: false,
      options: [{ value: "option-1", label: "Option 1" }],
    });
  });

  it("adds an unknown note type and links to it", () => {
    const plan = planNewProperty(worldbuilding, {
      name: "Mentor",
      type: "entity-ref",
      noteType: "spirit",
    });
    if (plan.kind !== "new") throw new Error(plan.kind);
    expect(findEntityType(plan.config, "spirit")).toBeDefined();
    expect(
      findPropertyEntry(plan.config, "mentor")?.definition.targetTypes,
    ).toEqual(["spirit"]);
  });

  it.each<[string, string]>([
    ["Name", "existing"],
    ["!!", "nothing"],
    ["role", "existing"],
  ])("%j is %s", (name, kind) => {
    expect(
      planNewProperty(worldbuilding, {
        name,
        type: "text",
        noteType: "character",
      }).kind,
    ).toBe(kind);
  });

  it("puts a new property inside the chosen group", () => {
    const plan = planNewProperty(worldbuilding, {
      name: "Nickname",
      type: "text",
      noteType: "character",
      groupId: "identity",
    });
    if (plan.kind !== "new") throw new Error(plan.kind);
    expect(findPropertyEntry(plan.config, "nickname")?.path).toEqual([
      "identity",
      "nickname",
    ]);
  });
});

describe("a new property dragged into place", () => {
  it("is scoped to the note's type and rewrites the note in the new order", () => {
    const base = createDefaultPropertiesConfig();
    const config: PropertiesConfig = {
      ...base,
      baseProperties: {
        ...base.baseProperties!,
        definitions: [
          ...base.baseProperties!.definitions,
          { id: "mood", label: "Mood", type: "text" },
        ],
      },
    };
    const plan = planNewProperty(config, {
      name: "Height",
      type: "number",
      noteType: "character",
    });
    if (plan.kind !== "new") throw new Error(plan.kind);
    expect(findPropertyEntry(plan.config, "height")?.definition).toEqual({
      id: "height",
      label: "Height",
      type: "number",
      required: false,
      appliesTo: ["character"],
    });
    const note =
      "---\nid: kela\nname: Kela\ntype: character\nmood: calm # now\nheight: null\n---";
    expect(keyOrderRewrite(note, plan.config, "character")).toBeUndefined();
    const moved = reorderPropertyDefinition(
      plan.config,
      "character",
      "height",
      "mood",
    );
    expect(keyOrderRewrite(note, moved, "character")).toBe(
      "---\nid: kela\nname: Kela\ntype: character\nheight: null\nmood: calm # now\n---",
    );
  });
});

describe("editing the schema", () => {
  it("renames only unprotected properties", () => {
    expect(
      findPropertyEntry(
        renameProperty(worldbuilding, "role", "  Part "),
        "role",
      )?.definition.label,
    ).toBe("Part");
    expect(renameProperty(worldbuilding, "name", "Title")).toBe(worldbuilding);
  });

  it("rebuilds the entity types from the edited type options", () => {
    const next = setPropertyOptions(worldbuilding, "type", [
      { value: ` ${firstType} `, label: "Places", color: "" },
      { value: "", label: "dropped" },
      { value: "ghost", label: "" },
    ]);
    expect(
      next.entityTypes.definitions.map((type) => [type.id, type.label]),
    ).toEqual([
      [firstType, "Places"],
      ["ghost", "ghost"],
    ]);
    expect(findEntityType(next, firstType)?.customFields).toEqual(
      findEntityType(worldbuilding, firstType)?.customFields,
    );
    expect(next.entityTypes.defaultType).toBe(firstType);
  });

  it("rebuilds statuses in list order", () => {
    const next = setPropertyOptions(worldbuilding, "status", [
      { value: "final", label: "Final" },
      { value: "draft", label: "Draft" },
    ]);
    expect(
      next.statuses.definitions.map((status) => [status.id, status.order]),
    ).toEqual([
      ["final", 0],
      ["draft", 1],
    ]);
  });

  it("names the presentation roles a delete disables", () => {
    const config: PropertiesConfig = {
      ...worldbuilding,
      entityTypes: {
        ...worldbuilding.entityTypes,
        definitions: worldbuilding.entityTypes.definitions.map((type) =>
          type.id === "character"
            ? { ...type, presentation: { portraitPropertyId: "portrait" } }
            : type,
        ),
      },
    };
    const label = findEntityType(config, "character")!.label;
    expect(deletePropertyMessage(config, "portrait")).toBe(
      `Delete this property from universe properties? It will also disable ${label} portrait. Existing note values will stay until removed from frontmatter.`,
    );
    expect(deletePropertyMessage(config, "role")).toBe(
      "Delete this property from universe properties? Existing note values will stay until removed from frontmatter.",
    );
  });
});
