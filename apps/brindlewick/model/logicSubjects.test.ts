import { describe, expect, it } from "vitest";
import { sampleProjectInput } from "./fixtures/sampleProject";
import { conditionOperatorsFor, consequenceOperationsFor, describeLogicSubject, isDialogueTriggerEntity } from "./logicSubjects";
import { normalizeProject } from "./normalizeProject";

const project = normalizeProject({
  ...sampleProjectInput,
  externalFunctions: [
    { name: "rollDice", kind: "condition" },
    { name: "shake", kind: "engineSignal" },
  ],
  projectDataObjects: [{ id: "obj:key", classId: "class:RuntimeItem", name: "Key" }],
  localExplorerEntities: [{ id: "local:ghost", name: "Ghost", type: "type:spirit", properties: { mood: ["sad"] } }],
  localExplorerProperties: [
    { id: "type:spirit", label: "Spirit", valueType: "entity-type" },
    { id: "property:haunts", label: "Haunts", valueType: "text", appliesToTypes: ["type:place"] },
  ],
  logicTypeOverrides: [{ typeId: "item", source: "canon", grantable: true }],
  logicPropertyOverrides: [
    { propertyId: "haunts", source: "local", conditionReadable: true },
    { propertyId: "trust", source: "canon", conditionReadable: true },
    { propertyId: "type:character", source: "canon", entityPresentable: true, dialogueTrigger: true },
    { propertyId: "glows", source: "canon", entityPresentable: true, dialogueTrigger: true },
  ],
});

describe("describeLogicSubject", () => {
  it.each([
    ["external compatible", { kind: "external", functionId: "rollDice" }, "condition", "call", "call", { label: "rollDice", status: "enabled" }],
    ["external wrong purpose", { kind: "external", functionId: "rollDice" }, "effect", "call", "call", { status: "incompatible" }],
    ["external unknown", { kind: "external", functionId: "nope" }, "condition", "call", "call", { label: "nope", status: "missing" }],
    ["variable", { kind: "variable", variableId: "variable:gold" }, "condition", "value", "value", { valueType: "number", status: "enabled" }],
    ["progress effect", { kind: "progress", targetType: "event", targetId: "event:docks" }, "effect", "visited", "visited", { status: "incompatible" }],
    ["progress gone", { kind: "progress", targetType: "event", targetId: "event:gone" }, "condition", "visited", "visited", { status: "missing" }],
    ["object exists", { kind: "dataObject", objectId: "obj:key" }, "condition", "state", "exists", { label: "Exists", status: "enabled" }],
    ["object field", { kind: "dataObject", objectId: "obj:key" }, "condition", "property", "itemId", { label: "Runtime Item ID", valueType: "text", status: "enabled" }],
    ["grantable item", { kind: "entity", entityId: "item:lantern", source: "canon" }, "condition", "state", "owned", { label: "Owned", status: "enabled", capabilityTarget: { source: "canon", id: "item", kind: "type" } }],
    ["non-grantable character", { kind: "entity", entityId: "character:mara", source: "canon" }, "effect", "state", "owned", { status: "disabled" }],
    ["readable property", { kind: "entity", entityId: "character:mara", source: "canon" }, "condition", "property", "trust", { valueType: "number", status: "enabled" }],
    ["unwritable property", { kind: "entity", entityId: "character:mara", source: "canon" }, "effect", "property", "affiliation", { valueType: "text", status: "disabled" }],
    ["property of other types", { kind: "entity", entityId: "local:ghost" }, "condition", "property", "haunts", { label: "Haunts", status: "incompatible" }],
    ["inferred list", { kind: "entity", entityId: "local:ghost" }, "condition", "property", "mood", { valueType: "list" }],
    ["unknown entity", { kind: "entity", entityId: "nobody" }, "condition", "property", "x", { label: "x", kind: "property", status: "missing" }],
  ] as const)("%s", (_name, subject, purpose, kind, key, expected) => {
    expect(describeLogicSubject(project, subject as never, purpose, kind, key)).toMatchObject(expected);
  });
});

describe("operators and operations", () => {
  it.each([
    [{ kind: "state" }, ["has", "missing"], ["set", "toggle"]],
    [{ kind: "state", key: "unlocked" }, ["has", "missing"], ["unlock", "lock"]],
    [{ kind: "property", valueType: "number" }, ["==", "!=", ">", ">=", "<", "<=", "exists", "missing"], ["set", "add", "subtract", "clear"]],
    [{ kind: "property", valueType: "entity-ref-list" }, ["contains", "notContains", "exists", "missing"], ["set", "append", "remove", "clear"]],
    [{ kind: "value", valueType: "boolean" }, ["==", "!=", "exists", "missing"], ["set", "toggle", "clear"]],
    [{ kind: "value", valueType: "text" }, ["==", "!=", "contains", "notContains", "exists", "missing"], ["set", "clear"]],
  ])("for %j", (descriptor, operators, operations) => {
    const full = { key: "", label: "", status: "enabled" as const, ...descriptor };
    expect(conditionOperatorsFor(full)).toEqual(operators);
    expect(consequenceOperationsFor(full)).toEqual(operations);
  });
});

describe("isDialogueTriggerEntity", () => {
  it("accepts by type override or by a flagged property the reference holds", () => {
    expect(isDialogueTriggerEntity(project, { id: "c", kind: "character" })).toBe(true);
    expect(isDialogueTriggerEntity(project, { id: "i", kind: "item", frontmatter: { glows: true } })).toBe(true);
    expect(isDialogueTriggerEntity(project, { id: "i", kind: "item" })).toBe(false);
  });
});
