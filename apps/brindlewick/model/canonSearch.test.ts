import { describe, expect, it } from "vitest";
import {
  CANON_PICKER_LIMIT,
  isPresentableCanonEntity,
  searchCanonRefs,
} from "./canonSearch";
import type { CanonRef, LogicPropertyOverride } from "./project";

const refs: CanonRef[] = [
  { id: "character:mara", kind: "character", label: "Mara" },
  {
    id: "place:tavern",
    kind: "place",
    label: "Tavern",
    properties: { owner: "character:ivo", regulars: ["character:sela"] },
  },
  { id: "character:ivo", kind: "character", label: "Ivo" },
  { id: "character:sela", kind: "character", label: "Sela" },
  { id: "item:lamp", kind: "item", label: "Lamp" },
];
const presentable = (propertyId: string): LogicPropertyOverride => ({
  propertyId,
  source: "canon",
  entityPresentable: true,
});

describe("who can be present in an event", () => {
  it.each([
    [
      "a character whose type is presentable",
      [presentable("type:character")],
      "character:mara",
      true,
    ],
    [
      "an item whose type is not",
      [presentable("type:character")],
      "item:lamp",
      false,
    ],
    [
      "an entity a presentable property names",
      [presentable("owner")],
      "character:ivo",
      true,
    ],
    [
      "an entity a presentable list property holds",
      [presentable("regulars")],
      "character:sela",
      true,
    ],
    [
      "an entity only a plain property names",
      [{ propertyId: "owner", source: "canon" }],
      "character:ivo",
      false,
    ],
    [
      "an entity a local property names",
      [{ ...presentable("owner"), source: "local" }],
      "character:ivo",
      false,
    ],
    ["anyone without overrides", [], "character:mara", false],
  ] as const)("%s", (_name, overrides, id, expected) => {
    const project = { canonRefs: refs, logicPropertyOverrides: [...overrides] };
    const entity = refs.find((ref) => ref.id === id)!;
    expect(isPresentableCanonEntity(project, entity)).toBe(expected);
  });
});

describe("canon reference search", () => {
  it.each([
    ["by label, any case", "TAV", ["place:tavern"]],
    ["by kind", "item", ["item:lamp"]],
    ["by id", "character:s", ["character:sela"]],
    ["not by property values", "regulars", []],
  ])("%s", (_name, query, ids) => {
    expect(searchCanonRefs(refs, query).map((ref) => ref.id)).toEqual(ids);
  });

  it("offers at most a screenful of results", () => {
    const many = Array.from({ length: 40 }, (_, index) => ({
      id: `item:${index}`,
      kind: "item",
    }));
    expect(searchCanonRefs(many, "item")).toHaveLength(CANON_PICKER_LIMIT);
  });
});
