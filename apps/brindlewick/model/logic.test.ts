import { describe, expect, it } from "vitest";
import {
  countConditions,
  describeConditions,
  describeConsequence,
  forEachCondition,
  normalizeConditions,
  normalizeLogic,
  orderTransitions,
  type Conditions,
  type Consequence,
} from "./logic";

const variables = [{ id: "variable:coins", name: "coins" }];
const canon = (entityId: string) => ({ kind: "entity", entityId, source: "canon" }) as const;

describe("normalizeConditions", () => {
  it.each([
    [{ type: "canonEntryUnlocked", ref: "r" }, { type: "state", subject: canon("r"), stateId: "unlocked", operator: "has" }],
    [{ type: "canonEntryUnlocked", ref: "r", negate: true }, { type: "state", subject: canon("r"), stateId: "unlocked", operator: "missing" }],
    [{ type: "canonProperty", ref: "r", property: "p", value: 2 }, { type: "property", subject: canon("r"), propertyId: "p", operator: "==", value: 2 }],
    [{ type: "canonState", ref: "r", state: "s", operator: "!=", value: "x" }, { type: "property", subject: canon("r"), propertyId: "s", operator: "!=", value: "x" }],
    [{ type: "variable", name: "coins", operator: ">", value: 1 }, { type: "value", subject: { kind: "variable", variableId: "variable:coins" }, operator: ">", value: 1 }],
    [{ type: "variable", name: "unknown", value: 1 }, { type: "value", subject: { kind: "variable", variableId: "unknown" }, operator: "==", value: 1 }],
    [{ type: "dataObjectExists", objectId: "o" }, { type: "state", subject: { kind: "dataObject", objectId: "o" }, stateId: "exists", operator: "has" }],
    [{ type: "dataObjectField", objectId: "o", field: "f", value: true }, { type: "property", subject: { kind: "dataObject", objectId: "o" }, propertyId: "f", operator: "==", value: true }],
    [{ type: "runtimeItem", itemId: "i", operator: "missing" }, { type: "state", subject: { kind: "entity", entityId: "i" }, stateId: "owned", operator: "missing" }],
    [{ type: "visited", targetType: "event", targetId: "e", negate: true }, { type: "visited", subject: { kind: "progress", targetType: "event", targetId: "e" }, operator: "missing" }],
    [{ type: "externalFunction", name: "roll", arguments: [1] }, { type: "external", subject: { kind: "external", functionId: "roll" }, operator: "has", arguments: [1] }],
    [{ type: "externalFunction", name: "roll", arguments: "x" }, { type: "external", subject: { kind: "external", functionId: "roll" }, operator: "has" }],
    [{ type: "somethingNew", x: 1 }, { type: "somethingNew", x: 1 }],
  ])("migrates %j", (legacy, expected) => {
    expect(normalizeConditions(legacy as Conditions, variables)).toEqual(expected);
  });

  it("keeps groups and lists while migrating their leaves", () => {
    const given = [{ any: [{ not: { type: "canonEntryUnlocked", ref: "r" } }, { all: [] }] }] as unknown as Conditions;
    expect(normalizeConditions(given)).toEqual([
      { any: [{ not: { type: "state", subject: canon("r"), stateId: "unlocked", operator: "has" } }, { all: [] }] },
    ]);
  });
});

describe("normalizeLogic", () => {
  it("gives nothing without conditions, consequences or logic", () => {
    expect(normalizeLogic("o", undefined, undefined, undefined)).toBeUndefined();
    expect(normalizeLogic("o", [], [], {})).toBeUndefined();
  });

  it("prefers the bundle over the older fields and turns conditional consequences into rules", () => {
    const grant = { type: "addGrantable", entityId: "hero", conditions: [{ type: "variable", name: "coins", value: 3 }] };
    const logic = normalizeLogic("o", [{ type: "ignored" } as never], [{ name: "coins", value: 1 }, { name: "coins", value: 2 }, grant] as Consequence[], undefined, variables);
    expect(logic).toEqual({
      when: [{ type: "ignored" }],
      then: [
        { type: "value", subject: { kind: "variable", variableId: "variable:coins" }, operation: "set", value: 1 },
        { type: "value", subject: { kind: "variable", variableId: "variable:coins" }, operation: "set", value: 2 },
      ],
      rules: [
        {
          id: "rule:legacy:o:2",
          when: [{ type: "value", subject: { kind: "variable", variableId: "variable:coins" }, operator: "==", value: 3 }],
          then: [{ type: "state", subject: { kind: "entity", entityId: "hero" }, stateId: "owned", operation: "grant" }],
        },
      ],
    });
    const fromBundle = normalizeLogic("o", [{ type: "old" } as never], [{ name: "x" }], { when: { type: "new" } as never });
    expect(fromBundle).toEqual({ when: { type: "new" }, then: [expect.objectContaining({ operation: "set" })] });
    expect(normalizeLogic("o", undefined, undefined, logic, variables)).toEqual(logic);
  });
});

describe("condition walks and summaries", () => {
  const conditions = [
    { type: "state", subject: canon("lamp"), stateId: "owned", operator: "has" },
    { any: [{ type: "value", subject: { kind: "variable", variableId: "v" }, operator: ">" }, { not: { type: "visited", subject: { kind: "progress", targetType: "event", targetId: "e" }, operator: "missing" } }] },
    { type: "property", subject: { kind: "dataObject", objectId: "o" }, propertyId: "f", operator: "==" },
    { type: "external", subject: { kind: "external", functionId: "roll" }, operator: "has" },
    { type: "canonEntryUnlocked", ref: "r", negate: true },
    { type: "runtimeItem", itemId: "i" },
  ] as unknown as Conditions;

  it("visits leaves with their paths and counts them", () => {
    const paths: string[] = [];
    forEachCondition(conditions, (_leaf, path) => paths.push(path), "availability");
    expect(paths).toEqual([
      "availability[0]",
      "availability[1].any[0]",
      "availability[1].any[1].not",
      "availability[2]",
      "availability[3]",
      "availability[4]",
      "availability[5]",
    ]);
    expect(countConditions(conditions)).toBe(7);
    expect(countConditions({ type: "x" } as never)).toBe(1);
  });

  it("describes each leaf", () => {
    expect(describeConditions(conditions)).toEqual([
      "lamp has owned",
      "v >",
      "not visited e",
      "o.f ==",
      "call roll",
      "unless canon",
      "has item",
    ]);
  });

  it.each([
    [{ type: "state", subject: canon("lamp"), operation: "grant" }, "grant lamp"],
    [{ type: "property", subject: canon("mara"), propertyId: "trust", operation: "add" }, "add mara.trust"],
    [{ type: "value", subject: { kind: "variable", variableId: "v" }, operation: "set" }, "set v"],
    [{ type: "external", subject: { kind: "external", functionId: "shake" } }, "call shake"],
    [{ type: "addGrantable" }, "grant item"],
    [{ type: "removeGrantable" }, "remove item"],
    [{ type: "editGrantable", propertyId: "hp" }, "edit hp"],
    [{ name: "coins" }, "set variable"],
  ])("describes the consequence %j", (consequence, summary) => {
    expect(describeConsequence(consequence as Consequence)).toBe(summary);
  });

  it("orders transitions with fallbacks last, then by order", () => {
    const ordered = orderTransitions([
      { id: "f", mode: "fallback", order: 0 },
      { id: "b", order: 2 },
      { id: "none" },
      { id: "a", order: 1 },
    ]);
    expect(ordered.map((transition) => transition.id)).toEqual(["none", "a", "b", "f"]);
  });
});
