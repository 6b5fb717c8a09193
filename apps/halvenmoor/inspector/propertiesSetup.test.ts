import { describe, expect, it } from "vitest";
import { parseFrontmatter } from "../model/frontMatterEdits";
import { createDefaultPropertiesConfig } from "../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../model/propertyPresets";
import {
  chosenFieldsText,
  keepCandidates,
  setupCandidates,
  setupFrontmatter,
} from "./propertiesSetup";

const config = applyTaxonomyPreset(
  createDefaultPropertiesConfig(),
  worldbuildingPreset,
);

describe("setting up a note's first properties", () => {
  it("offers a type's visible fields inside groups, never groups or base keys", () => {
    const ids = setupCandidates(config, "character").map((field) => field.id);
    expect(ids).toContain("role");
    expect(ids).not.toContain("identity");
    expect(ids).not.toContain("status");
    expect(ids).not.toContain("rarity");
  });

  it("keeps only the chosen fields the new type still offers", () => {
    expect([
      ...keepCandidates(config, "item", new Set(["role", "lore-level"])),
    ]).toEqual(["lore-level"]);
  });

  it("writes the note's id, type, name, default status and the chosen fields", () => {
    const text = setupFrontmatter(
      "Old Gate.md",
      "character",
      new Set(["role"]),
      config,
    );
    const data = parseFrontmatter(text);
    expect(data).toMatchObject({
      id: "old-gate",
      type: "character",
      name: "Old Gate",
      status: config.statuses.defaultStatus,
    });
    expect(JSON.stringify(data)).toContain('"role"');
    expect(
      parseFrontmatter(setupFrontmatter(".md", "concept", new Set(), config))
        .id,
    ).toBe("untitled");
  });

  it.each([
    [0, "Core fields only"],
    [1, "1 extra field"],
    [3, "3 extra fields"],
  ])("counts %i chosen fields as %s", (count, text) =>
    expect(chosenFieldsText(count)).toBe(text),
  );
});
