import { describe, expect, it } from "vitest";
import { parseFrontmatter } from "../model/frontMatterEdits";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
} from "../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../model/propertyPresets";
import {
  convertValueForType,
  describeExtraValue,
  inspectorPanelState,
  keyOrderRewrite,
  missingFieldDefault,
  numberInputValue,
  rowOptions,
  schemaIssues,
  type InspectorPanelInputs,
} from "./inspectorState";
import { isSafeLink } from "./safeLinks";

const worldbuilding = applyTaxonomyPreset(
  createDefaultPropertiesConfig(),
  worldbuildingPreset,
);

describe("inspector panel states", () => {
  const ready: InspectorPanelInputs = {
    hasIndex: true,
    selectionCount: 1,
    entityPath: "a.md",
    activeTabPath: "a.md",
    activeWithoutFrontmatter: false,
    hasFrontmatterCallbacks: true,
    hasSchema: true,
  };
  it.each<[string, Partial<InspectorPanelInputs>, string]>([
    [
      "no index wins over everything",
      { hasIndex: false, selectionCount: 3 },
      "no-index",
    ],
    [
      "two selected items give the bulk form",
      { selectionCount: 2, templatePath: "t.md" },
      "bulk",
    ],
    ["a template", { templatePath: "Templates/t.md" }, "template"],
    [
      "active note without front matter and no entity",
      { entityPath: undefined, activeWithoutFrontmatter: true },
      "add-frontmatter",
    ],
    [
      "no entity and no callbacks",
      {
        entityPath: undefined,
        activeWithoutFrontmatter: true,
        hasFrontmatterCallbacks: false,
      },
      "no-entity",
    ],
    ["no schema", { hasSchema: false }, "no-schema"],
    ["entity not in the active tab", { activeTabPath: "b.md" }, "not-active"],
    [
      "active entity without front matter",
      { activeWithoutFrontmatter: true },
      "add-frontmatter",
    ],
    ["the property list", {}, "editor"],
  ])("%s", (_name, change, kind) => {
    expect(inspectorPanelState({ ...ready, ...change }).kind).toBe(kind);
  });
});

describe("key order rewrite", () => {
  it("reorders out-of-order keys keeping comments and each entry's source", () => {
    const raw =
      "---\nname: Ada # her name\n# the id\nid: ada\ntype: character\nextra:   'kept'\n---";
    const next = keyOrderRewrite(raw, worldbuilding, "character");
    expect(next).toBe(
      "---\ntype: character\n# the id\nid: ada\nname: Ada # her name\nextra:   'kept'\n---",
    );
  });

  it("leaves a note already in order untouched, and never rewrites its own output", () => {
    const raw = "---\ntype: character\nid: ada\nname: Ada\n---";
    expect(keyOrderRewrite(raw, worldbuilding, "character")).toBeUndefined();
    const once = keyOrderRewrite(
      "---\nid: ada\ntype: character\n---",
      worldbuilding,
      "character",
    )!;
    expect(keyOrderRewrite(once, worldbuilding, "character")).toBeUndefined();
  });

  it("leaves unreadable front matter alone", () => {
    expect(
      keyOrderRewrite(
        "---\nname: [unclosed\nid: x\n---",
        worldbuilding,
        "character",
      ),
    ).toBeUndefined();
  });
});

describe("schema issues", () => {
  const config: PropertiesConfig = {
    ...worldbuilding,
    customFields: {
      ...worldbuilding.customFields,
      definitions: [
        ...worldbuilding.customFields.definitions,
        { id: "rank", label: "Rank", type: "number", defaultValue: 3 },
      ],
      globalFields: [...worldbuilding.customFields.globalFields, "rank"],
    },
    baseProperties: {
      ...worldbuilding.baseProperties!,
      definitions: [...worldbuilding.baseProperties!.definitions],
      order: [...worldbuilding.baseProperties!.order, "rank"],
      visibleByDefault: [
        ...worldbuilding.baseProperties!.visibleByDefault,
        "rank",
      ],
    },
  };
  it("reports extra, misordered and missing keys", () => {
    const data = parseFrontmatter(
      "---\nname: Ada\nid: ada\ntype: character\nmood: calm\n---",
    );
    const issues = schemaIssues(data, config, "character");
    expect(
      issues
        .filter((issue) => issue.type === "extra")
        .map((issue) => issue.fieldName),
    ).toEqual(["mood"]);
    expect(
      issues
        .filter((issue) => issue.type === "misorder")
        .map((issue) => issue.fieldName),
    ).toEqual(["name", "type"]);
    const missing = issues
      .filter((issue) => issue.type === "missing")
      .map((issue) => issue.fieldName);
    expect(missing).toEqual(
      expect.arrayContaining(["status", "tags", "aliases", "rank"]),
    );
    expect(missing).not.toContain("name");
  });

  it("lists every base key as missing when the YAML does not parse", () => {
    const missing = schemaIssues(
      parseFrontmatter("---\nid: [oops\n---"),
      config,
      "character",
    ).filter((issue) => issue.type === "missing");
    expect(missing.map((issue) => issue.fieldName).slice(0, 6)).toEqual([
      "id",
      "type",
      "name",
      "status",
      "tags",
      "aliases",
    ]);
  });

  it("fills missing fields from the entity, the default or the type's empty value", () => {
    const entity = {
      id: "ada",
      type: "character",
      name: "Ada",
      status: "draft",
      tags: [],
      aliases: [],
    };
    expect(missingFieldDefault("status", undefined, entity)).toBe("draft");
    expect(
      missingFieldDefault(
        "rank",
        { id: "rank", label: "Rank", type: "number", defaultValue: 3 },
        entity,
      ),
    ).toBe(3);
    expect(
      missingFieldDefault(
        "colours",
        { id: "colours", label: "C", type: "multiselect" },
        entity,
      ),
    ).toEqual([]);
  });
});

describe("widget values", () => {
  it.each<[string, number | undefined]>([
    ["", undefined],
    ["  ", undefined],
    ["12.5", 12.5],
    ["-3", -3],
    ["abc", undefined],
  ])("number input %j stores %j", (text, value) => {
    expect(numberInputValue(text)).toBe(value);
  });

  it("offers the schema's types and statuses as options of type and status", () => {
    expect(
      rowOptions(
        { id: "type", label: "Type", type: "select" },
        worldbuilding,
      ).map((option) => option.value),
    ).toEqual(worldbuilding.entityTypes.definitions.map((type) => type.id));
    expect(
      rowOptions(
        {
          id: "mood",
          label: "Mood",
          type: "select",
          options: [{ value: "a", label: "A" }],
        },
        worldbuilding,
      ),
    ).toEqual([{ value: "a", label: "A" }]);
  });

  it.each<[unknown, string, string]>([
    [true, "boolean", "true"],
    [["a", 1], "array", "a, 1"],
    [{ a: 1 }, "string", '{"a":1}'],
    ["x", "string", "x"],
  ])("describes the extra value %j", (value, kind, text) => {
    expect(describeExtraValue(value)).toEqual({ kind, text });
  });
});

describe("retyping converts the note's value", () => {
  it.each<[unknown, Parameters<typeof convertValueForType>[1], unknown]>([
    ["a, b", "multiselect", ["a", "b"]],
    [" a ,, b ", "entity-ref-list", ["a", "b"]],
    [["x"], "multiselect", ["x"]],
    [7, "multiselect", ["7"]],
    [["a", "b"], "text", "a, b"],
    [false, "select", "false"],
    ["12", "number", 12],
    ["twelve", "number", "twelve"],
    [true, "number", 1],
    ["yes", "boolean", true],
    [" FALSE ", "boolean", false],
    ["maybe", "boolean", "maybe"],
    [0, "boolean", false],
    [undefined, "boolean", undefined],
  ])("%j as %s gives %j", (value, type, expected) => {
    expect(convertValueForType(value, type)).toEqual(expected);
  });
});

describe("links from property values", () => {
  it.each<[string, boolean]>([
    ["https://example.com/a", true],
    [" http://example.com ", true],
    ["mailto:ada@example.com", true],
    ["tel:+1234", true],
    ["javascript:alert(1)", false],
    ["file:///etc/passwd", false],
    ["data:text/html,x", false],
    ["example.com", false],
  ])("%j allowed: %s", (href, allowed) => {
    expect(isSafeLink(href)).toBe(allowed);
  });
});
