import { describe, expect, it } from "vitest";
import {
  applyFrontmatterEdits,
  deleteFrontmatterValue,
  editFrontmatter,
  folderPropertyComment,
  formatFrontmatter,
  formatFrontmatterResult,
  moveFrontmatterValue,
  parseFrontmatter,
  parseFrontmatterDocument,
  renameFrontmatterKey,
  unreadableFrontmatterMessage,
  updateFrontmatterValues,
} from "./frontMatterEdits";
import { createDefaultPropertiesConfig, type PropertiesConfig } from "./propertiesConfig";
import { orderFrontmatterKeys } from "./propertyKeyOrder";

const block = [
  "---",
  "# Who this is",
  "id: ada   # stable, never change",
  "name: 'Ada  Lovelace'",
  'title: "Countess\\tof Lovelace"',
  "tags:",
  "    - people/scholars   # indented four",
  "    - 'math'",
  "",
  "# Where she lived",
  "home: {city: London,   street: St James's Square}",
  "born: 1815-12-10",
  "---",
].join("\n");

const lines = (text: string) => text.split("\n");

describe("source-preserving edits", () => {
  it("changes one value and keeps every other line byte for byte", () => {
    const edited = applyFrontmatterEdits(block, [{ path: ["born"], value: 1816 }]);
    expect(lines(edited)).toEqual(lines(block).map((line) => (line === "born: 1815-12-10" ? "born: 1816" : line)));
  });

  it("adds a nested value under a new mapping in the given order and deletes an only child with its parent", () => {
    const added = applyFrontmatterEdits(block, [{ path: ["identity", "role"], value: "analyst" }], ["id", "identity"]);
    expect(added).toBe(block.replace("id: ada   # stable, never change\n", "id: ada   # stable, never change\nidentity:\n  role: analyst\n"));
    expect(applyFrontmatterEdits(added, [{ path: ["identity", "role"], value: undefined }])).toBe(block);
  });

  it("keeps the comment lines above a changed entry and its own comments", () => {
    const edited = applyFrontmatterEdits(block, [{ path: ["home", "city"], value: "Paris" }]);
    expect(edited).toContain("# Where she lived\nhome: { city: Paris, street: St James's Square }\n");
    expect(edited).toContain("id: ada   # stable, never change\n");
  });

  it.each([
    ["a trailing comment after the last entry", "---\nid: a\nname: b\n# trailing\n---", "---\nid: a\nname: z\n# trailing\n---"],
    ["a blank line before the next comment", "---\nname: b # inline\n\n# about c\nc: 1\n---", "---\nname: z # inline\n\n# about c\nc: 1\n---"],
    ["comments inside a list", "---\nname: b\ntags:\n  - x\n  # inner\n  - y\n# end\n---", "---\nname: z\ntags:\n  - x\n  # inner\n  - y\n# end\n---"],
  ])("keeps %s in place", (_case, text, expected) => {
    expect(applyFrontmatterEdits(text, [{ path: ["name"], value: "z" }])).toBe(expected);
  });

  it("keeps CRLF line breaks", () => {
    const crlf = block.replace(/\n/g, "\r\n");
    const edited = applyFrontmatterEdits(crlf, [{ path: ["born"], value: "unknown" }]);
    expect(edited).toBe(crlf.replace("born: 1815-12-10", "born: unknown"));
  });

  it.each([
    ["unclosed flow list", "---\ntags: [a, b\n# keep me\n---"],
    ["duplicate key", "---\nid: a\nid: b\n---"],
    ["text after the closing fence", "---\nid: a\n---\nbody"],
    ["no fences", "id: a"],
  ])("refuses to edit front matter with %s and returns it unchanged", (_case, text) => {
    expect(editFrontmatter(text, [{ path: ["id"], value: "b" }])).toEqual({
      ok: false,
      text,
      message: unreadableFrontmatterMessage,
    });
    expect(moveFrontmatterValue(text, ["id"], ["key"])).toBe(text);
    expect(parseFrontmatterDocument(text)).toBeUndefined();
  });

  it("moves a value with its comment and removes the emptied parent", () => {
    const text = "---\nid: a\nold:\n  role: x # kept\nname: N\n---";
    expect(moveFrontmatterValue(text, ["old", "role"], ["role"])).toBe("---\nid: a\nname: N\nrole: x # kept\n---");
    expect(moveFrontmatterValue(text, ["missing"], ["role"])).toBe(text);
  });

  it("edits an empty block and one that only holds a comment", () => {
    expect(applyFrontmatterEdits("---\n---", [{ path: ["id"], value: "a" }])).toBe("---\nid: a\n---");
    expect(applyFrontmatterEdits("---\n# only\n---", [{ path: ["id"], value: "a" }])).toBe("---\n# only\n\nid: a\n---");
  });
});

const v3: PropertiesConfig = {
  ...createDefaultPropertiesConfig(),
  version: "3.0",
  customFields: {
    globalFields: [],
    definitions: [
      {
        id: "identity",
        label: "Identity",
        type: "group",
        children: [
          { id: "role", label: "Role", type: "text" },
          { id: "rank", label: "Rank", type: "text" },
        ],
      },
      { id: "motto", label: "Motto", type: "text" },
    ],
  },
};

describe("property updates through the configuration", () => {
  it("writes a grouped property at its storage path where the configured order puts it, keeping comments", () => {
    const text = "---\nid: ada # keep\nmotto: Onward\ntype: character\n---";
    const updated = updateFrontmatterValues(text, { role: "analyst" }, v3, "character");
    expect(parseFrontmatter(updated)).toEqual({ id: "ada", type: "character", identity: { role: "analyst" }, motto: "Onward" });
    expect(updated).toContain("id: ada # keep\n");
    const keys = Object.keys(parseFrontmatter(updated));
    expect(keys).toEqual(orderFrontmatterKeys(v3, "character", keys));
    expect(keys.indexOf("identity")).toBeLessThan(keys.indexOf("motto"));
  });

  it("deletes the only child of a group together with the group", () => {
    const text = "---\nid: ada\nidentity:\n  role: analyst\n---";
    expect(deleteFrontmatterValue(text, "role", v3, "character")).toBe("---\nid: ada\n---");
  });

  it("renames a key by moving its value to the new property's path", () => {
    expect(renameFrontmatterKey("---\nid: a\nmotto: x\n---", "motto", "rank", v3)).toBe("---\nid: a\nidentity:\n  rank: x\n---");
    const v2 = { ...v3, version: "2.0" };
    expect(renameFrontmatterKey("---\nid: a\nmotto: x\n---", "motto", "slogan", v2)).toBe("---\nid: a\nslogan: x\n---");
  });
});

describe("formatting", () => {
  it("orders keys and puts the folder comment on the folder line, as JSON when the name needs it", () => {
    expect(formatFrontmatter("---\nname: Places\nfolder: Places\nid: p\n---", ["folder", "id", "name"])).toBe(
      `---\nfolder: Places # ${folderPropertyComment}\nid: p\nname: Places\n---`,
    );
    expect(formatFrontmatter("---\nfolder: R&D\n---", [])).toBe(`---\nfolder: "R&D" # ${folderPropertyComment}\n---`);
  });

  it("refuses to rebuild front matter that does not parse instead of emptying it", () => {
    const broken = "---\nid: [a\n# notes\n---";
    expect(formatFrontmatterResult(broken, [])).toEqual({ ok: false, text: broken, message: unreadableFrontmatterMessage });
  });
});
