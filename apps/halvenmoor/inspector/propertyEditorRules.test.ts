import { describe, expect, it } from "vitest";
import { createDefaultPropertiesConfig } from "../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../model/propertyPresets";
import { findPropertyEntry } from "../model/propertyTree";
import {
  conditionCandidates,
  conditionsSummary,
  inheritScope,
  parentChoices,
  parentSummary,
  scopeSummary,
  setConditions,
  toggleScope,
  yamlPreview,
} from "./propertyEditorRules";

const worldbuilding = applyTaxonomyPreset(
  createDefaultPropertiesConfig(),
  worldbuildingPreset,
);
const definitionOf = (config: typeof worldbuilding, id: string) =>
  findPropertyEntry(config, id)!.definition;
const typeCount = worldbuilding.entityTypes.definitions.length;

describe("where a property is available", () => {
  it("summarises own, inherited, every and no scope", () => {
    expect(scopeSummary(worldbuilding, "rarity")).toBe("Item");
    const inherited = inheritScope(worldbuilding, "rarity");
    const group = definitionOf(worldbuilding, "item-details");
    expect(scopeSummary(inherited, "rarity")).toBe(
      `Inherited from ${group.label}`,
    );
    expect(scopeSummary(worldbuilding, "lore-level")).toBe("All entity types");
    const none = worldbuilding.entityTypes.definitions.reduce(
      (config, type) => toggleScope(config, "lore-level", type.id, false),
      worldbuilding,
    );
    expect(scopeSummary(none, "lore-level")).toBe("No entity types");
  });

  it("drops the scope of a top-level property ticked for every type, keeps it inside a group", () => {
    const narrowed = toggleScope(
      worldbuilding,
      "lore-level",
      "character",
      false,
    );
    expect(definitionOf(narrowed, "lore-level").appliesTo).toHaveLength(
      typeCount - 1,
    );
    const widened = toggleScope(narrowed, "lore-level", "character", true);
    expect(definitionOf(widened, "lore-level").appliesTo).toBeUndefined();
    const everyType = worldbuilding.entityTypes.definitions.reduce(
      (config, type) => toggleScope(config, "rarity", type.id, true),
      worldbuilding,
    );
    expect(definitionOf(everyType, "rarity").appliesTo).toHaveLength(typeCount);
  });
});

describe("conditions, parent and storage", () => {
  it("lists choice properties other than type and itself as controllers", () => {
    const ids = conditionCandidates(worldbuilding, "role").map(
      (item) => item.id,
    );
    expect(ids).toContain("status");
    expect(ids).not.toContain("type");
    expect(ids).not.toContain("role");
    expect(ids).not.toContain("theme");
  });

  it("writes conditions and removes the key when none are left", () => {
    const shown = setConditions(worldbuilding, "theme", { status: ["draft"] });
    expect(definitionOf(shown, "theme").visibleWhen).toEqual({
      status: ["draft"],
    });
    expect(conditionsSummary(definitionOf(shown, "theme"))).toBe("1 condition");
    const cleared = setConditions(shown, "theme", {});
    expect("visibleWhen" in definitionOf(cleared, "theme")).toBe(false);
    expect(conditionsSummary(definitionOf(cleared, "theme"))).toBe(
      "Always visible",
    );
  });

  it("names the parent group by its storage path and never offers the property's own subtree", () => {
    expect(parentSummary(worldbuilding, "rarity")).toBe("item-details");
    expect(parentSummary(worldbuilding, "lore-level")).toBe("Top level");
    const choices = parentChoices(worldbuilding, "identity").map(
      (item) => item.id,
    );
    expect(choices).not.toContain("identity");
    expect(choices).toContain("place");
  });

  it.each([
    [["mood"], false, "mood: <value>"],
    [["identity", "role"], false, "identity:\n  role: <value>"],
    [["identity"], true, "identity:\n  …"],
  ])("previews %j as YAML", (path, group, text) =>
    expect(yamlPreview(path, group)).toBe(text),
  );
});
