import { describe, expect, it } from "vitest";
import { parseFrontmatter } from "../model/frontMatterEdits";
import { createDefaultPropertiesConfig } from "../model/propertiesConfig";
import {
  appendBlock,
  createVariant,
  deleteVariantEntry,
  DUPLICATE_LABEL,
  effectiveValues,
  isOverridden,
  removeBlocks,
  renameVariant,
  setOverride,
  variantIdFromLabel,
} from "./variants";

const config = createDefaultPropertiesConfig();
const note = "---\nid: ada # keep\nname: Ada\nmood: calm\n---";

describe("variant labels and ids", () => {
  it("refuses a label equal to the base variant's, in any case", () => {
    expect(createVariant(note, "base VARIANT")).toEqual({
      ok: false,
      message: DUPLICATE_LABEL,
    });
    expect(createVariant(note, "  ")).toEqual({
      ok: false,
      message: "Variant labels cannot be empty.",
    });
  });

  it.each<[string, string[], string]>([
    ["!!!", [], "variant"],
    ["!!!", ["variant"], "variant-2"],
    ["Élan Vital", [], "elan-vital"],
    ["Old  Ada", ["old-ada", "old-ada-2"], "old-ada-3"],
  ])("%j with %j taken gives %j", (label, taken, id) => {
    expect(variantIdFromLabel(label, taken)).toBe(id);
  });

  it("writes the mapping with base, keeps comments, and renames within uniqueness", () => {
    const created = createVariant(note, "Young");
    expect(created).toMatchObject({ ok: true, id: "young" });
    if (!created.ok) return;
    expect(created.text).toContain("id: ada # keep");
    expect(parseFrontmatter(created.text).variants).toEqual({
      base: { label: "Base variant" },
      young: { label: "Young" },
    });
    expect(renameVariant(created.text, "young", "base variant")).toEqual({
      ok: false,
      message: DUPLICATE_LABEL,
    });
    const renamed = renameVariant(created.text, "young", "Younger");
    expect(renamed.ok && parseFrontmatter(renamed.text).variants).toEqual({
      base: { label: "Base variant" },
      young: { label: "Younger" },
    });
    expect(deleteVariantEntry(created.text, "base")).toEqual({
      ok: false,
      message: "The base variant cannot be deleted.",
    });
  });
});

describe("overrides", () => {
  const withVariant = (createVariant(note, "Young") as { text: string }).text;

  it("override then restore leaves the variant without an overrides key", () => {
    const overridden = setOverride(
      withVariant,
      config,
      "young",
      "mood",
      "angry",
    );
    expect(overridden.ok).toBe(true);
    if (!overridden.ok) return;
    const data = parseFrontmatter(overridden.text);
    expect(isOverridden(data, config, "young", "mood")).toBe(true);
    expect(effectiveValues(data, "young")).toMatchObject({
      mood: "angry",
      name: "Ada",
    });
    expect(effectiveValues(data, "young")).not.toHaveProperty("variants");
    expect(effectiveValues(data, "base").mood).toBe("calm");
    const restored = setOverride(
      overridden.text,
      config,
      "young",
      "mood",
      undefined,
    );
    expect(restored.ok && parseFrontmatter(restored.text).variants).toEqual({
      base: { label: "Base variant" },
      young: { label: "Young" },
    });
  });

  it.each([
    ["base", "mood", "This property cannot be overridden by a variant."],
    ["young", "type", "This property cannot be overridden by a variant."],
    ["old", "mood", "Unknown variant."],
  ])("refuses %s / %s", (variant, property, message) => {
    expect(setOverride(withVariant, config, variant, property, "x")).toEqual({
      ok: false,
      message,
    });
  });

  it("merges nested overrides key by key", () => {
    const data = {
      place: { city: "A", land: "B" },
      variants: { v: { label: "V", overrides: { place: { city: "C" } } } },
    };
    expect(effectiveValues(data, "v").place).toEqual({ city: "C", land: "B" });
    expect(data.place.city).toBe("A");
  });
});

describe("variant blocks", () => {
  it("removes only the blocks of exactly that id, markers in either quoting", () => {
    const body =
      'Intro\n<!-- orvanel:variant id="young" -->\nyoung text\n<!-- /orvanel:variant -->\nMiddle\n' +
      "<!--orvanel:variant id='young-2'-->\nother\n<!--/orvanel:variant-->\n<!-- orvanel:variant  id='young' -->x<!-- /orvanel:variant -->End";
    expect(removeBlocks(body, "young")).toBe(
      "Intro\nMiddle\n<!--orvanel:variant id='young-2'-->\nother\n<!--/orvanel:variant-->End",
    );
  });

  it("appends a block after the trimmed body", () => {
    expect(appendBlock("Text  \n\n", "young")).toBe(
      'Text\n\n<!-- orvanel:variant id="young" -->\n\n<!-- /orvanel:variant -->\n',
    );
    expect(removeBlocks(appendBlock("Text", "young"), "young")).toBe(
      "Text\n\n",
    );
  });
});
