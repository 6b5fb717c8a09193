import { describe, expect, it } from "vitest";
import { deepFreeze } from "../../universe/deepFreeze";
import type { VaultEntity } from "../../universe/entity";
import { createDefaultPropertiesConfig, type PropertiesConfig } from "./propertiesConfig";
import { toKebabId, toPropertyLabel, uniquePropertyId } from "./propertyNames";
import { applyTaxonomyPreset, taxonomyPresetWithoutBaseMessage, worldbuildingPreset } from "./propertyPresets";
import {
  changePropertyType,
  duplicatePropertyDefinition,
  ensureEntityType,
  movePropertyToGroup,
  removePropertyDefinition,
  reorderPropertyDefinition,
  setPropertyAppliesTo,
  setPropertyEnabledForType,
  upsertPropertyDefinition,
} from "./propertySchemaEdits";
import { findUndeclaredProperties, getEntityFieldValue, groupKeysForValue, inferPropertyDefinition, inferPropertyType } from "./propertySchemaQueries";
import { findPropertyEntry } from "./propertyTree";
import { getVisibleProperties } from "./propertyVisibility";

// Frozen, so an edit that changes its input instead of returning a new configuration fails here.
const worldbuilding: PropertiesConfig = deepFreeze(applyTaxonomyPreset(createDefaultPropertiesConfig(), worldbuildingPreset));
const definition = (config: PropertiesConfig, id: string) => findPropertyEntry(config, id)?.definition;

describe("property names", () => {
  it.each([
    ["  homeTown ", "home-town", "Home Town"],
    ["lore_level", "lore-level", "Lore level"],
    ["!!!", "", "!!!"],
    ["", "", "Property"],
  ])("%j", (text, id, label) => {
    expect(toKebabId(text)).toBe(id);
    expect(toPropertyLabel(text)).toBe(label);
  });

  it("makes ids unique with a counter", () => {
    expect(uniquePropertyId("Home Town", ["home-town"])).toBe("home-town-2");
    expect(uniquePropertyId("", [])).toBe("property");
  });
});

describe("the Worldbuilding preset", () => {
  it("adds its fields with scopes, types and per-type lists", () => {
    expect(definition(worldbuilding, "lore-level")).toMatchObject({ type: "select" });
    expect(definition(worldbuilding, "lore-level")?.appliesTo).toHaveLength(13);
    expect(definition(worldbuilding, "arc")?.options?.map((option) => option.label)).toContain("Turning Point");
    expect(definition(worldbuilding, "lore-level")?.options?.map((option) => option.label)).toContain("Semi-canon");
    const character = worldbuilding.entityTypes.definitions.find((type) => type.id === "character");
    expect(character?.propertyOrder).toEqual(["type", "status", "aliases", "lore-level", "identity", "narrative"]);
    expect(worldbuilding.customFields.globalFields).toEqual(["lore-level"]);
    expect(getVisibleProperties(worldbuilding, "item").map((listing) => listing.id)).toEqual([
      "type",
      "status",
      "aliases",
      "lore-level",
      "identity",
      "place",
      "item-details",
    ]);
  });

  it("refuses a configuration without base properties", () => {
    const { baseProperties: _b, ...bare } = createDefaultPropertiesConfig();
    expect(() => applyTaxonomyPreset(bare, worldbuildingPreset)).toThrow(taxonomyPresetWithoutBaseMessage);
  });
});

describe("schema edits", () => {
  it("duplicates a group with copied children under unique ids", () => {
    const copied = duplicatePropertyDefinition(worldbuilding, "character", "identity");
    const copy = definition(copied, "identity-copy");
    expect(copy?.label).toBe("Identity copy");
    expect(copy?.children?.map((child) => child.id)).toEqual(["role-2", "affiliation-2", "home-2", "owner-2"]);
  });

  it("disables a property for one type and enables it again", () => {
    const off = setPropertyEnabledForType(worldbuilding, "character", "lore-level", false);
    expect(definition(off, "lore-level")?.appliesTo).toHaveLength(12);
    expect(definition(off, "lore-level")?.appliesTo).not.toContain("character");
    expect(off.entityTypes.definitions.find((type) => type.id === "character")?.hiddenProperties).toEqual(["lore-level"]);
    const on = setPropertyEnabledForType(off, "character", "lore-level", true);
    expect(definition(on, "lore-level")).not.toHaveProperty("appliesTo");
    expect(on.entityTypes.definitions.find((type) => type.id === "character")?.hiddenProperties).toEqual([]);
  });

  it("refuses impossible moves and moves a property into a group", () => {
    expect(movePropertyToGroup(worldbuilding, undefined, "identity", "role")).toBe(worldbuilding);
    expect(movePropertyToGroup(worldbuilding, undefined, "identity", "identity")).toBe(worldbuilding);
    expect(movePropertyToGroup(worldbuilding, undefined, "nope", "place")).toBe(worldbuilding);
    const moved = movePropertyToGroup(worldbuilding, "item", "rarity", "place");
    expect(findPropertyEntry(moved, "rarity")?.path).toEqual(["place", "rarity"]);
    expect(definition(moved, "item-details")?.children?.map((child) => child.id)).toEqual(["material"]);
  });

  it("upserts into a group, replaces in place, and refuses a missing group", () => {
    const added = upsertPropertyDefinition(worldbuilding, { id: "motto", label: "Motto", type: "text" }, "character", "identity");
    expect(findPropertyEntry(added, "motto")?.path).toEqual(["identity", "motto"]);
    expect(added.entityTypes.definitions.find((type) => type.id === "character")?.customFields).toContain("motto");
    const replaced = upsertPropertyDefinition(added, { id: "motto", label: "Slogan", type: "text" });
    expect(findPropertyEntry(replaced, "motto")).toMatchObject({ path: ["identity", "motto"], definition: { label: "Slogan" } });
    expect(upsertPropertyDefinition(worldbuilding, { id: "x", label: "X", type: "text" }, undefined, "role")).toBe(worldbuilding);
  });

  it("removes a property everywhere, retypes one and scopes one with its groups widened", () => {
    const removed = removePropertyDefinition(worldbuilding, "lore-level");
    expect(definition(removed, "lore-level")).toBeUndefined();
    expect(removed.customFields.globalFields).toEqual([]);
    expect(removed.entityTypes.definitions.some((type) => type.propertyOrder?.includes("lore-level"))).toBe(false);
    const retyped = changePropertyType(worldbuilding, "role", "number");
    expect(definition(retyped, "role")).not.toHaveProperty("options");
    expect(definition(changePropertyType(worldbuilding, "scale", "multiselect"), "scale")?.options).toHaveLength(5);
    const scoped = setPropertyAppliesTo(worldbuilding, "rarity", ["item", "world"]);
    expect(definition(scoped, "rarity")?.appliesTo).toEqual(["item", "world"]);
    expect(definition(scoped, "item-details")?.appliesTo).toEqual(["item", "world"]);
  });

  it("reorders siblings and adds types once", () => {
    const reordered = reorderPropertyDefinition(worldbuilding, undefined, "owner", "role");
    expect(definition(reordered, "identity")?.children?.map((child) => child.id)).toEqual(["owner", "role", "affiliation", "home"]);
    expect(ensureEntityType(worldbuilding, "character")).toBe(worldbuilding);
    expect(ensureEntityType(worldbuilding, "sea-monster").entityTypes.definitions.at(-1)).toEqual({
      id: "sea-monster",
      label: "Sea monster",
      customFields: [],
    });
  });
});

describe("schema edit refusals", () => {
  it.each([
    ["an unknown property's scope", (config: PropertiesConfig) => setPropertyAppliesTo(config, "nope", ["item"])],
    ["a duplicate of an unknown property", (config: PropertiesConfig) => duplicatePropertyDefinition(config, undefined, "nope")],
    ["a move of an immutable base property", (config: PropertiesConfig) => movePropertyToGroup(config, undefined, "name", "identity")],
    ["a move into a group inside the property", (config: PropertiesConfig) => movePropertyToGroup(config, undefined, "identity", "role")],
    ["a reorder before an unknown id", (config: PropertiesConfig) => reorderPropertyDefinition(config, "item", "rarity", "nope")],
    ["an upsert into a property that is no group", (config: PropertiesConfig) =>
      upsertPropertyDefinition(config, { id: "x", label: "X", type: "text" }, undefined, "rarity")],
    ["a type that already exists", (config: PropertiesConfig) => ensureEntityType(config, "item")],
    ["an empty type id", (config: PropertiesConfig) => ensureEntityType(config, "")],
  ])("leaves the configuration as it was for %s", (_case, edit) => {
    expect(edit(worldbuilding)).toBe(worldbuilding);
  });

  it("changes nothing in a configuration without base properties where the edit needs them", () => {
    const { baseProperties: _b, ...bare } = createDefaultPropertiesConfig();
    expect(setPropertyEnabledForType(bare, "item", "lore-level", false)).toBe(bare);
    expect(reorderPropertyDefinition(bare, "item", "a", "b")).toBe(bare);
  });
});

describe("schema queries", () => {
  it("reports nested undeclared keys, never base keys", () => {
    const data = { id: "a", folder: "x", stats: { hp: 3 }, identity: { role: "ally", mood: "calm" } };
    expect(findUndeclaredProperties(data, worldbuilding).map((item) => [item.key, item.inferredType])).toEqual([
      ["stats", "text"],
      ["identity.mood", "text"],
    ]);
  });

  it("infers types and definitions, and groups values", () => {
    expect([true, 3, ["a"], "2024-01-02", "https://x.org", "plain"].map(inferPropertyType)).toEqual([
      "boolean",
      "number",
      "multiselect",
      "date",
      "url",
      "text",
    ]);
    expect(inferPropertyDefinition("favouriteColours", ["Deep Red", 3])).toMatchObject({
      id: "favouriteColours",
      label: "Favourite Colours",
      type: "multiselect",
      options: [
        { value: "deep-red", label: "Deep Red" },
        { value: "3", label: "3" },
      ],
    });
    const entity = { path: "A.md", name: "Ada", customProperties: { identity: { role: "ally" } } } as unknown as VaultEntity;
    expect(getEntityFieldValue(entity, "role", { propertiesConfig: worldbuilding })).toBe("ally");
    expect(getEntityFieldValue(entity, "path", {})).toBe("A.md");
    expect(getEntityFieldValue(entity, "name", {})).toBe("Ada");
    expect(groupKeysForValue([])).toEqual(["Empty"]);
    expect(groupKeysForValue("  ")).toEqual(["Unset"]);
    expect(groupKeysForValue(["a", "", 2])).toEqual(["a", "2"]);
  });
});
