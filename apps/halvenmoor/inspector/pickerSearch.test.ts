import { describe, expect, it } from "vitest";
import { entityFromNote, type VaultEntity } from "../../universe/entity";
import {
  createPickerSearch,
  entityPickerItems,
  filePickerItems,
  imagePickerItems,
  moveHighlight,
  offersCreate,
  readReference,
  type PickerItem,
} from "./pickerSearch";

function entity(path: string, data: Record<string, unknown>): VaultEntity {
  return entityFromNote(
    {
      relativePath: path,
      absolutePath: `/u/${path}`,
      content: "",
      binary: false,
      modifiedMs: 1,
    },
    data,
    "",
  );
}

const kela = entity("people/kela.md", {
  id: "kela",
  name: "Kela",
  type: "character",
  aliases: ["Ash Warden"],
  variants: { young: { label: "Young Kela" } },
});
const harbor = entity("places/harbor.md", {
  id: "harbor",
  name: "Harbor",
  type: "location",
});
const nameless = entity("loose.md", { name: "Loose" });

describe("picker matching", () => {
  const items: PickerItem[] = [
    { id: "1", label: "Harbor", sublabel: "location" },
    { id: "2", label: "Kela", sublabel: "character", keywords: ["Ash Warden"] },
    { id: "3", label: "Gate", sublabel: "location" },
  ];

  it("lists items in their order for an empty query, up to the limit", () => {
    expect(createPickerSearch(items)("  ").map((item) => item.id)).toEqual([
      "1",
      "2",
      "3",
    ]);
    expect(createPickerSearch(items, 2)("").map((item) => item.id)).toEqual([
      "1",
      "2",
    ]);
  });

  it("finds by label with typos and by keywords, best first", () => {
    expect(createPickerSearch(items)("harbr")[0]?.id).toBe("1");
    expect(createPickerSearch(items)("warden").map((item) => item.id)).toEqual([
      "2",
    ]);
    expect(createPickerSearch(items)("zzzz")).toEqual([]);
  });

  it("offers to create only a name no item has, ignoring case", () => {
    expect(offersCreate(items, " kela ")).toBe(false);
    expect(offersCreate(items, "Kel")).toBe(true);
    expect(offersCreate(items, "   ")).toBe(false);
  });

  it.each([
    [0, -1, 3, 0],
    [0, 1, 3, 1],
    [2, 1, 3, 2],
    [0, 1, 0, 0],
  ])(
    "moves the highlight from %i by %i over %i rows to %i",
    (from, step, count, to) =>
      expect(moveHighlight(from, step, count)).toBe(to),
  );
});

describe("items of the reference, file and image fields", () => {
  it("offers entities with an id, of the target types, not yet chosen", () => {
    const all = [kela, harbor, nameless];
    expect(entityPickerItems(all, undefined).map((item) => item.id)).toEqual([
      "kela",
      "harbor",
    ]);
    expect(entityPickerItems(all, ["location"]).map((item) => item.id)).toEqual(
      ["harbor"],
    );
    expect(entityPickerItems(all, [], ["kela"]).map((item) => item.id)).toEqual(
      ["harbor"],
    );
    // Found by id, path and aliases as well as by name.
    expect(entityPickerItems([kela], undefined)[0]).toMatchObject({
      label: "Kela",
      sublabel: "character",
      keywords: ["kela", "people/kela.md", "Ash Warden"],
    });
  });

  it("names files by their folder, a top-level file by '/'", () => {
    expect(filePickerItems(["map.pdf", "places/deep/gate.png"])).toMatchObject([
      { id: "map.pdf", label: "map.pdf", sublabel: "/" },
      {
        id: "places/deep/gate.png",
        label: "gate.png",
        sublabel: "places/deep",
      },
    ]);
    expect(
      imagePickerItems(["notes/a.md", "art/b.JPG", "c.webp"]).map(
        (item) => item.id,
      ),
    ).toEqual(["art/b.JPG", "c.webp"]);
  });

  it("reads stored references with their variant, keeping unknown ids as stored", () => {
    expect(readReference("kela@young", [kela])).toMatchObject({
      id: "kela",
      variantId: "young",
      label: "Kela @ Young Kela",
    });
    expect(readReference("kela@gone", [kela]).label).toBe("Kela @ gone");
    const unresolved = readReference("nobody@x", [kela]);
    expect(unresolved.entity).toBeUndefined();
    expect(unresolved.label).toBe("nobody@x");
  });
});
