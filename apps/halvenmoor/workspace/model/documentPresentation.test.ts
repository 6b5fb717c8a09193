import { describe, expect, it } from "vitest";
import { parseFrontmatter } from "../../model/frontMatterEdits";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
} from "../../model/propertiesConfig";
import { setPresentationProperty } from "../../model/propertiesPresentation";
import { documentPresentation } from "./documentPresentation";
import {
  recordVariantSelection,
  selectedVariant,
  shownVariant,
} from "./variantSelections";

// Characters: the portrait is a top-level image, the cover sits inside a group (stored nested).
const base = createDefaultPropertiesConfig();
const withImages: PropertiesConfig = {
  ...base,
  customFields: {
    ...base.customFields,
    definitions: [
      ...base.customFields.definitions,
      { id: "portrait", label: "Portrait", type: "image" },
      {
        id: "visuals",
        label: "Visuals",
        type: "group",
        children: [{ id: "banner", label: "Banner", type: "image" }],
      },
    ],
  },
};
const config = setPresentationProperty(
  setPresentationProperty(withImages, "character", "portrait", "portrait"),
  "character",
  "cover",
  "banner",
);

const note = (yaml: string, name = "kela") => {
  const data = parseFrontmatter(`---\n${yaml}\n---`);
  return {
    data,
    type: typeof data.type === "string" ? data.type : "concept",
    name,
  };
};

const young = [
  "variants:",
  "  young:",
  "    label: Young",
  "    overrides:",
  "      name: Young Kela",
  "      portrait: art/young.png",
  "      visuals:",
  "        banner: art/dawn.png",
].join("\n");

describe("the document's presentation header", () => {
  it.each([
    [
      "portrait and nested cover in the base variant",
      "type: character\nname: Kela\nportrait: art/kela.png\nvisuals:\n  banner: art/gate.png",
      "base",
      {
        name: "Kela",
        typeLabel: "Character",
        portrait: "art/kela.png",
        cover: "art/gate.png",
      },
    ],
    [
      "a cover alone is enough",
      "type: character\nname: Kela\nvisuals:\n  banner: art/gate.png",
      "base",
      { name: "Kela", typeLabel: "Character", cover: "art/gate.png" },
    ],
    [
      "a variant's overrides give its name and images",
      `type: character\nname: Kela\nportrait: art/kela.png\n${young}`,
      "young",
      {
        name: "Young Kela",
        typeLabel: "Character",
        portrait: "art/young.png",
        cover: "art/dawn.png",
      },
    ],
    [
      "the base variant ignores the overrides",
      `type: character\nname: Kela\nportrait: art/kela.png\n${young}`,
      "base",
      { name: "Kela", typeLabel: "Character", portrait: "art/kela.png" },
    ],
    [
      "a name that is not text falls back to the entity's name",
      "type: character\nname: 42\nportrait: art/kela.png",
      "base",
      { name: "kela", typeLabel: "Character", portrait: "art/kela.png" },
    ],
    [
      "a blank name falls back to the entity's name",
      "type: character\nname: '  '\nportrait: ' art/kela.png '",
      "base",
      { name: "kela", typeLabel: "Character", portrait: "art/kela.png" },
    ],
  ])("%s", (_case, yaml, variant, expected) => {
    expect(documentPresentation(config, note(yaml), variant)).toEqual(expected);
  });

  it.each([
    ["no schema", undefined, "type: character\nportrait: art/kela.png"],
    [
      "a type the schema does not define",
      config,
      "type: dragon\nportrait: art/kela.png",
    ],
    ["a type without roles", config, "type: location\nportrait: art/kela.png"],
    [
      "no image in the roles' properties",
      config,
      "type: character\nname: Kela",
    ],
    [
      "blank or non-text image values",
      config,
      "type: character\nportrait: ''\nvisuals:\n  banner: 7",
    ],
    // An image under the id alone is not where the nested property stores it.
    [
      "an image away from the property's storage path",
      config,
      "type: character\nbanner: art/gate.png",
    ],
  ])("is off with %s", (_case, schema, yaml) => {
    expect(documentPresentation(schema, note(yaml), "base")).toBeNull();
  });
});

describe("the variant a note shows", () => {
  const data = parseFrontmatter(`---\nname: Kela\n${young}\n---`);

  it("keeps choices per universe and note, forgetting base", () => {
    let sessions = recordVariantSelection({}, "/worlds/a", "kela.md", "young");
    sessions = recordVariantSelection(sessions, "/worlds/a", "ash.md", "old");
    expect(selectedVariant(sessions, "/worlds/a", "kela.md")).toBe("young");
    expect(selectedVariant(sessions, "/worlds/b", "kela.md")).toBe("base");
    expect(selectedVariant(sessions, null, "kela.md")).toBe("base");
    sessions = recordVariantSelection(sessions, "/worlds/a", "kela.md", "base");
    expect(sessions["/worlds/a"]?.variantSelections).toEqual({
      "ash.md": "old",
    });
    expect(selectedVariant(sessions, "/worlds/a", "kela.md")).toBe("base");
  });

  it("keeps the rest of the stored session", () => {
    const sessions = recordVariantSelection(
      { "/w": { rootPath: "/w", activePath: "a.md", tabs: [] } },
      "/w",
      "a.md",
      "young",
    );
    expect(sessions["/w"]).toEqual({
      rootPath: "/w",
      activePath: "a.md",
      tabs: [],
      variantSelections: { "a.md": "young" },
    });
  });

  it.each([
    ["young", "young"],
    ["base", "base"],
    // A variant deleted elsewhere, or never defined, shows the base.
    ["old", "base"],
  ])("shows %s as %s", (chosen, shown) => {
    expect(shownVariant(data, chosen)).toBe(shown);
  });
});
