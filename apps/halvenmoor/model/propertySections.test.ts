import { describe, expect, it } from "vitest";
import { createDefaultPropertiesConfig, type PropertiesConfig } from "./propertiesConfig";
import { applyTaxonomyPreset, worldbuildingPreset } from "./propertyPresets";
import { buildPropertySections, conditionLabel, setupCandidateProperties } from "./propertySections";

const worldbuilding = applyTaxonomyPreset(createDefaultPropertiesConfig(), worldbuildingPreset);
const ids = (nodes: readonly { property: { id: string }; children: readonly unknown[] }[]): string[] => nodes.map((node) => node.property.id);

describe("inspector sections", () => {
  it("nests a type's groups and leaves the hidden section out unless asked", () => {
    const sections = buildPropertySections(worldbuilding, "character", {});
    expect(sections.map((section) => section.title)).toEqual(["Properties", "Structure"]);
    expect(ids(sections[0].nodes)).toEqual(["type", "status", "aliases", "lore-level", "identity", "narrative"]);
    const identity = sections[0].nodes.find((node) => node.property.id === "identity")!;
    expect(identity.children.map((child) => [child.property.id, child.depth, child.parentId])).toEqual([
      ["role", 1, "identity"],
      ["affiliation", 1, "identity"],
      ["home", 1, "identity"],
    ]);
    expect(sections[0].nodes[0].property.source).toBe("base");
  });

  it("lists in the hidden section what the type does not show", () => {
    const sections = buildPropertySections(worldbuilding, "character", {}, { includeHidden: true });
    const hidden = ids(sections[2].nodes);
    expect(hidden).toContain("place");
    expect(hidden).not.toContain("tags");
    // A child the type does not show stays in its group, marked as not visible in the type.
    const identity = sections[0].nodes.find((node) => node.property.id === "identity")!;
    expect(identity.children.find((child) => child.property.id === "owner")?.visibleInType).toBe(false);
    expect(hidden).not.toContain("owner");
  });

  it("drops properties whose condition fails unless inactive ones are asked for", () => {
    const config: PropertiesConfig = {
      ...createDefaultPropertiesConfig(),
      customFields: {
        globalFields: [],
        definitions: [
          { id: "kind", label: "Kind", type: "select" },
          { id: "wings", label: "Wings", type: "number", visibleWhen: { kind: ["bird", "bat"] } },
        ],
      },
    };
    expect(ids(buildPropertySections(config, "character", { kind: "fish" })[0].nodes)).not.toContain("wings");
    const all = buildPropertySections(config, "character", { kind: "fish" }, { includeInactiveConditions: true })[0].nodes;
    expect(all.find((node) => node.property.id === "wings")).toMatchObject({
      conditionActive: false,
      conditionLabel: "Depends on Kind = bird or bat",
    });
    expect(conditionLabel({ id: "x", label: "X", type: "text" }, [])).toBeUndefined();
  });

  it("offers the non-group, non-base properties of a type for setting up a note", () => {
    expect(setupCandidateProperties(worldbuilding, "item").map((definition) => definition.id)).toEqual([
      "lore-level",
      "role",
      "affiliation",
      "home",
      "owner",
      "scale",
      "region",
      "population",
      "location",
      "rarity",
      "material",
    ]);
  });

  it("gives two empty sections without base properties", () => {
    const { baseProperties: _b, ...bare } = createDefaultPropertiesConfig();
    expect(buildPropertySections(bare, "character", {}).map((section) => [section.title, section.nodes.length])).toEqual([
      ["MAIN", 0],
      ["HIDDEN", 0],
    ]);
  });
});
