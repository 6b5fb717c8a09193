import { describe, expect, it } from "vitest";
import {
  CANON_PICKER_LIMIT,
  isPresentableCanonEntity,
  searchCanonRefs,
} from "./canonSearch";
import type { CanonRef, LogicPropertyOverride } from "./project";

const mara: CanonRef = { id: "character:mara", kind: "character" };
const lantern: CanonRef = { id: "item:lantern", kind: "item" };
// A ship whose crew property names Mara in its properties and the lantern in its front matter.
const ferry: CanonRef = {
  id: "vehicle:ferry",
  kind: "vehicle",
  properties: { crew: ["character:mara"] },
  frontmatter: {
    crew: "ignored while properties hold the key",
    cargo: "item:lantern",
  },
};
const refs = [mara, lantern, ferry];

const presentable = (
  propertyId: string,
  source = "canon",
  on = true,
): LogicPropertyOverride =>
  ({ propertyId, source, entityPresentable: on }) as LogicPropertyOverride;

describe("isPresentableCanonEntity", () => {
  it.each<[string, readonly LogicPropertyOverride[], CanonRef, boolean]>([
    ["nothing marked", [], mara, false],
    [
      "its type marked presentable",
      [presentable("type:character")],
      mara,
      true,
    ],
    ["another type marked", [presentable("type:item")], mara, false],
    [
      "its type marked on the local side only",
      [presentable("type:character", "local")],
      mara,
      false,
    ],
    [
      "its type marked and then unmarked",
      [presentable("type:character", "canon", false)],
      mara,
      false,
    ],
    [
      "named in a list of a presentable property",
      [presentable("crew")],
      mara,
      true,
    ],
    [
      "named by a front-matter value of a presentable property",
      [presentable("cargo")],
      lantern,
      true,
    ],
    // The properties' value wins over the front matter's for the same key.
    [
      "named only in a front-matter value hidden by properties",
      [presentable("crew")],
      lantern,
      false,
    ],
    [
      "named by a property that is not presentable",
      [presentable("crew", "canon", false)],
      mara,
      false,
    ],
    [
      "the entity holding the property is not the one named",
      [presentable("crew")],
      ferry,
      false,
    ],
  ])("%s", (_name, overrides, entity, expected) => {
    expect(
      isPresentableCanonEntity(
        { canonRefs: refs, logicPropertyOverrides: overrides },
        entity,
      ),
    ).toBe(expected);
  });
});

describe("canon reference search", () => {
  const named: CanonRef[] = [
    { id: "character:mara", kind: "character", label: "Mara" },
    {
      id: "place:tavern",
      kind: "place",
      label: "Tavern",
      properties: { owner: "character:ivo", regulars: ["character:sela"] },
    },
    { id: "character:sela", kind: "character", label: "Sela" },
    { id: "item:lamp", kind: "item", label: "Lamp" },
  ];
  it.each([
    ["by label, any case", "TAV", ["place:tavern"]],
    ["by kind", "item", ["item:lamp"]],
    ["by id", "character:s", ["character:sela"]],
    ["not by property values", "regulars", []],
  ])("%s", (_name, query, ids) => {
    expect(searchCanonRefs(named, query).map((ref) => ref.id)).toEqual(ids);
  });

  it("offers at most a screenful of results", () => {
    const many = Array.from({ length: 40 }, (_, index) => ({
      id: `item:${index}`,
      kind: "item",
    }));
    expect(searchCanonRefs(many, "item")).toHaveLength(CANON_PICKER_LIMIT);
  });
});
