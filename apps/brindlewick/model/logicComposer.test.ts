import { describe, expect, it } from "vitest";
import { logicProjectInput } from "./fixtures/logicProject";
import type { LeafCondition, LogicSubject } from "./logic";
import {
  composeConditions,
  firstAddableCondition,
  firstAddableEffect,
  parseValueInput,
  readComposerConditions,
  thenComposerOptions,
  valueInputKind,
  whenComposerOptions,
} from "./logicComposer";
import { describeConditionItems, describeConsequenceItems } from "./logicItems";
import {
  availableLogicFields,
  defaultConditionFor,
  defaultEffectFor,
  logicSubjectOptions,
} from "./logicSubjectOptions";
import { normalizeProject } from "./normalizeProject";

const project = normalizeProject(logicProjectInput);
const lantern: LogicSubject = {
  kind: "entity",
  entityId: "item:lantern",
  source: "canon",
};
const gold: LogicSubject = { kind: "variable", variableId: "variable:gold" };

describe("logicSubjectOptions", () => {
  it("lists entities (in context first, then by label), variables, data objects, visited events and functions", () => {
    const options = logicSubjectOptions(project, ["location:docks"]);
    expect(
      options.map(
        (option) =>
          `${option.contextual ? "● " : ""}${option.label} · ${option.detail}`,
      ),
    ).toEqual([
      "● Docks · location",
      "Coin · token",
      "Key · item",
      "Lantern · item",
      "Mara · character",
      "gold · variable · number",
      "clues · variable · list",
      "brave · variable · boolean",
      "motto · variable · text",
      "Key object · data object",
      "Docks · visited event",
      "Tower · visited event",
      "rollDice · advanced · condition",
      "shake · advanced · engineSignal",
    ]);
    expect(options[1]).toMatchObject({
      key: "entity:local:coin",
      typeId: "token",
      color: "#ffaa00",
      icon: "coins",
    });
    expect(options.map((option) => option.key)).toContain(
      "progress:event:event:tower",
    );
  });
});

describe("availableLogicFields and defaults", () => {
  it.each([
    [
      "canon item, conditions",
      lantern,
      "condition",
      ["owned", "discovered", "charges", "tags"],
    ],
    [
      "canon item, effects",
      lantern,
      "effect",
      ["owned", "discovered", "charges"],
    ],
    [
      "local entity skips group fields",
      { kind: "entity", entityId: "local:coin" },
      "condition",
      ["owned", "property:shine"],
    ],
    [
      "entity of a type without roles: its source's readable properties",
      { kind: "entity", entityId: "character:mara" },
      "condition",
      ["charges", "tags"],
    ],
    ["unknown entity", { kind: "entity", entityId: "nobody" }, "condition", []],
    ["variable", gold, "effect", ["value"]],
    [
      "visited event as condition",
      { kind: "progress", targetType: "event", targetId: "event:docks" },
      "condition",
      ["visited"],
    ],
    [
      "visited event as effect",
      { kind: "progress", targetType: "event", targetId: "event:docks" },
      "effect",
      [],
    ],
    [
      "data object",
      { kind: "dataObject", objectId: "obj:key" },
      "condition",
      ["exists", "displayName", "itemId", "startsOwned"],
    ],
    [
      "function for its purpose",
      { kind: "external", functionId: "shake" },
      "effect",
      ["call"],
    ],
    [
      "function for another purpose",
      { kind: "external", functionId: "shake" },
      "condition",
      [],
    ],
  ] as const)("%s", (_name, subject, role, keys) => {
    expect(
      availableLogicFields(project, subject as LogicSubject, role).map(
        (field) => field.key,
      ),
    ).toEqual(keys);
  });

  it.each([
    [
      "state",
      lantern,
      "owned",
      { type: "state", stateId: "owned", operator: "has" },
      { type: "state", stateId: "owned", operation: "grant" },
    ],
    [
      "number property",
      lantern,
      "charges",
      { type: "property", propertyId: "charges", operator: "==", value: "" },
      { type: "property", operation: "set", value: "" },
    ],
    [
      "list property",
      lantern,
      "tags",
      { type: "property", propertyId: "tags", operator: "contains", value: "" },
      undefined,
    ],
    [
      "variable",
      gold,
      "value",
      { type: "value", operator: "==", value: true },
      { type: "value", operation: "set", value: true },
    ],
  ] as const)("%s field defaults", (_name, subject, key, condition, effect) => {
    const field = availableLogicFields(project, subject, "condition").find(
      (candidate) => candidate.key === key,
    )!;
    expect(defaultConditionFor(subject, field)).toEqual({
      subject,
      ...condition,
    });
    if (effect)
      expect(defaultEffectFor(subject, field)).toMatchObject({
        subject,
        ...effect,
      });
  });
});

describe("logic items", () => {
  it.each([
    [
      { type: "state", subject: lantern, stateId: "owned", operator: "has" },
      "Lantern · Owned · has",
      "entity:item:lantern:owned:has",
    ],
    [
      { type: "value", subject: gold, operator: ">=", value: 3 },
      "gold · Value · >= · 3",
      "variable:variable:gold:value:>=",
    ],
    [
      {
        type: "value",
        subject: { kind: "variable", variableId: "variable:motto" },
        operator: "==",
        value: "",
      },
      "motto · Value · == · empty",
      undefined,
    ],
    [
      {
        type: "property",
        subject: lantern,
        propertyId: "tags",
        operator: "contains",
        value: ["a", "b"],
      },
      "Lantern · tags · contains · a, b",
      undefined,
    ],
    [
      {
        type: "visited",
        subject: {
          kind: "progress",
          targetType: "event",
          targetId: "event:tower",
        },
        operator: "missing",
      },
      "Tower · Visited · missing",
      undefined,
    ],
    [
      {
        type: "external",
        subject: { kind: "external", functionId: "gone" },
        operator: "has",
      },
      "gone · gone · has",
      undefined,
    ],
  ])("describes %j", (condition, text, id) => {
    const [item] = describeConditionItems(project, condition as LeafCondition);
    expect(item.text).toBe(text);
    if (id) expect(item.id).toBe(id);
  });

  it("carries the subject's look and the field's capability status", () => {
    const [coin] = describeConditionItems(project, {
      type: "state",
      subject: { kind: "entity", entityId: "local:coin" },
      stateId: "unlocked",
      operator: "has",
    });
    expect(coin).toMatchObject({
      color: "#ffaa00",
      icon: "coins",
      status: "disabled",
      capabilityTarget: { source: "local", id: "token", kind: "type" },
    });
  });

  it("stops at the limit and falls back to legacy summaries only when no leaf has a subject", () => {
    const leaf = { type: "value", subject: gold, operator: "exists" };
    expect(
      describeConditionItems(project, { all: [leaf, leaf, leaf, leaf] }),
    ).toHaveLength(3);
    expect(
      describeConditionItems(project, [{ type: "mystery" }, leaf]).map(
        (item) => item.text,
      ),
    ).toEqual(["gold · Value · exists"]);
    expect(describeConditionItems(project, [{ type: "mystery" }])).toEqual([
      {
        id: "legacy-condition:0:mystery",
        text: "mystery",
        subjectLabel: "Legacy",
        fieldLabel: "mystery",
        operatorLabel: "",
        status: "enabled",
      },
    ]);
    expect(
      describeConsequenceItems(project, [
        { type: "value", subject: gold, operation: "clear", value: 4 },
        { type: "removeGrantable", entityId: "x" },
      ]).map((item) => [item.id, item.text]),
    ).toEqual([
      ["variable:variable:gold:value:clear", "gold · Value · clear"],
      ["legacy-effect:1", "remove item"],
    ]);
  });
});

describe("composer values", () => {
  const a = { type: "value", subject: gold, operator: "==", value: 1 };
  const b = {
    type: "visited",
    subject: { kind: "progress", targetType: "event", targetId: "event:docks" },
    operator: "has",
  };
  it.each([
    ["nothing", undefined, { rows: [], match: "all", nested: false }],
    ["one leaf", a, { rows: [a], match: "all", nested: false }],
    ["a list of leaves", [a, b], { rows: [a, b], match: "all", nested: false }],
    [
      "an any group of leaves",
      { any: [a, b] },
      { rows: [a, b], match: "any", nested: false },
    ],
    ["a not group", { not: a }, { rows: [], match: "all", nested: true }],
    [
      "a group inside a group",
      { all: [a, { any: [b] }] },
      { rows: [], match: "all", nested: true },
    ],
    [
      "a legacy leaf",
      [{ type: "variable", name: "gold", operator: ">", value: 2 }],
      { rows: [{ type: "value", subject: gold, operator: ">", value: 2 }] },
    ],
  ])("reads %s", (_name, value, expected) => {
    expect(readComposerConditions(value as never, project)).toMatchObject(
      expected,
    );
  });

  it.each([
    [[], "all", undefined],
    [[a], "any", a],
    [[a, b], "all", { all: [a, b] }],
    [[a, b], "any", { any: [a, b] }],
  ] as const)("writes %j with match %s", (rows, match, expected) => {
    expect(composeConditions(rows as never, match)).toEqual(expected);
  });

  it("adds a grantable entity first, else a variable, else the first field; nothing in an empty story", () => {
    expect(
      firstAddableCondition(project, whenComposerOptions(project)),
    ).toEqual({
      type: "state",
      subject: { kind: "entity", entityId: "item:lantern", source: "canon" },
      stateId: "owned",
      operator: "has",
    });
    const noGrants = { ...project, logicPropertyOverrides: [] };
    expect(firstAddableEffect(noGrants, thenComposerOptions(noGrants))).toEqual(
      { type: "value", subject: gold, operation: "set", value: 0 },
    );
    const eventsOnly = { ...noGrants, logicVariables: [] };
    expect(
      firstAddableCondition(eventsOnly, whenComposerOptions(eventsOnly)),
    ).toMatchObject({ type: "visited", subject: { targetId: "event:docks" } });
    const empty = normalizeProject({ name: "Empty" });
    expect(
      firstAddableCondition(empty, whenComposerOptions(empty)),
    ).toBeUndefined();
    expect(
      firstAddableEffect(empty, thenComposerOptions(empty)),
    ).toBeUndefined();
  });

  it.each([
    ["boolean", "==", "false", "boolean", false],
    ["list", "==", " a, ,b ", "list", ["a", "b"]],
    ["multiselect", "contains", "a, b", "item", "a, b"],
    ["list", "append", "x", "item", "x"],
    ["number", ">", "4.5", "number", 4.5],
    ["number", ">", "lots", "number", 0],
    ["date", "==", "2024-01-02", "date", "2024-01-02"],
    ["text", "==", "hi", "text", "hi"],
  ])(
    "a %s value with %s reads %j",
    (valueType, operator, text, kind, value) => {
      const inputKind = valueInputKind(valueType, operator);
      expect(inputKind).toBe(kind);
      expect(parseValueInput(inputKind, text)).toEqual(value);
    },
  );
});
