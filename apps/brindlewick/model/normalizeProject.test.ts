import { describe, expect, it } from "vitest";
import { legacyProjectInput } from "./fixtures/legacyProject";
import { sampleProjectInput } from "./fixtures/sampleProject";
import { normalizeProject, parseProjectJson } from "./normalizeProject";
import { normalizeTransitions } from "./transitions";

const fixtures = { sample: sampleProjectInput, legacy: legacyProjectInput, empty: {} };

describe("normalizeProject", () => {
  it.each(Object.entries(fixtures))("is idempotent on the %s project", (_name, input) => {
    const once = normalizeProject(input);
    expect(normalizeProject(once)).toEqual(once);
    expect(normalizeProject(JSON.parse(JSON.stringify(once)))).toEqual(once);
  });

  it("does not change its input", () => {
    const input = JSON.parse(JSON.stringify(legacyProjectInput));
    normalizeProject(input);
    expect(input).toEqual(legacyProjectInput);
  });

  it("leaves a project without sequences without entry sequence or active scope", () => {
    const project = normalizeProject({ name: "Empty" });
    expect(project.entrySequenceId).toBeUndefined();
    expect(project.canvas.activeScope).toBeUndefined();
    expect(project.canvas.scopes).toEqual({});
  });

  it("turns the legacy variables object into typed variables in the unassigned group", () => {
    const project = normalizeProject(legacyProjectInput);
    expect(project.logicVariables).toEqual([
      { id: "variable:gold", name: "gold", type: "number", value: 5, groupId: "ungrouped" },
      { id: "variable:flags", name: "flags", type: "list", value: ["a"], groupId: "ungrouped" },
      { id: "variable:mood", name: "mood", type: "text", value: '{"calm":true}', groupId: "ungrouped" },
    ]);
    expect(project.logicVariableGroups).toEqual([{ id: "ungrouped", name: "Unassigned", order: 0 }]);
    expect(project.variables).toEqual({ gold: 5, flags: ["a"], mood: '{"calm":true}' });
  });

  it("makes variable names unique and fills blank ones, coercing values by type", () => {
    const project = normalizeProject({
      logicVariables: [
        { name: " x ", type: "number", value: "12" },
        { name: "x", type: "boolean", value: "true" },
        { name: "  ", type: "mystery", value: 3 },
        { name: "n", type: "number", value: "abc", groupId: "group:gone" },
        { name: "l", type: "list", value: "not a list" },
      ],
    });
    expect(project.logicVariables.map(({ id, name, type, value, groupId }) => [id, name, type, value, groupId])).toEqual([
      ["variable:x", "x", "number", 12, "ungrouped"],
      ["variable:x_2", "x_2", "boolean", true, "ungrouped"],
      ["variable:variable_3", "variable_3", "text", "3", "ungrouped"],
      ["variable:n", "n", "number", 0, "ungrouped"],
      ["variable:l", "l", "list", [], "ungrouped"],
    ]);
  });

  it("orders, renumbers and names variable groups, adding the unassigned group first", () => {
    const project = normalizeProject({
      logicVariableGroups: [
        { id: "b", name: "B", order: 5 },
        { id: "a", name: " ", order: 2 },
        { name: "no id", order: 0 },
        { id: "b", name: "B later", order: 1 },
      ],
    });
    expect(project.logicVariableGroups).toEqual([
      { id: "ungrouped", name: "Unassigned", order: 0 },
      { id: "b", name: "B later", order: 1 },
      { id: "a", name: "Untitled group", order: 2 },
    ]);
  });

  it("gives a one-text dialogue a speech beat over a new script block", () => {
    const project = normalizeProject(legacyProjectInput);
    const dialogue = project.events[0].dialogues[0];
    expect(dialogue.beats).toEqual([
      { id: "beat:old:1", kind: "speech", blockRef: { scriptId: "script:dialogue:event:gate:old", blockId: "block:old:speech" } },
    ]);
    expect(dialogue.entryBeatId).toBe("beat:old:1");
    expect(dialogue.members).toEqual([{ kind: "beat", id: "beat:old:1" }]);
    expect(project.scriptDocuments).toContainEqual({
      id: "script:dialogue:event:gate:old",
      name: "Greeting",
      format: "vorne-script",
      blocks: [{ id: "block:old:speech", kind: "speech", content: "Halt!", speakerRef: "character:ash" }],
    });
  });

  it("migrates legacy logic into the subject form with rules for conditional consequences", () => {
    const gate = normalizeProject(legacyProjectInput).events[0];
    expect(gate.availability).toEqual([
      { type: "value", subject: { kind: "variable", variableId: "variable:gold" }, operator: ">", value: 1 },
      { type: "state", subject: { kind: "entity", entityId: "character:ash", source: "canon" }, stateId: "unlocked", operator: "missing" },
    ]);
    expect(gate.logic?.when).toEqual(gate.availability);
    const pay = gate.decisions[0].outcomes[0];
    expect(pay).not.toHaveProperty("conditions");
    expect(pay.visibleText).toBe("Pay the toll");
    expect(pay.unavailableBehavior).toBe("locked");
    expect(pay.availability).toEqual([
      { type: "property", subject: { kind: "entity", entityId: "character:ash", source: "canon" }, propertyId: "mood", operator: "==", value: "calm" },
    ]);
    expect(pay.consequences).toEqual([
      { type: "state", subject: { kind: "entity", entityId: "character:ash" }, stateId: "owned", operation: "grant" },
      { type: "value", subject: { kind: "variable", variableId: "variable:gold" }, operation: "set", value: 0 },
    ]);
    expect(pay.logic?.rules).toEqual([
      {
        id: "rule:legacy:pay:2",
        when: [{ type: "visited", subject: { kind: "progress", targetType: "event", targetId: "event:ghost" }, operator: "has" }],
        then: [{ type: "state", subject: { kind: "entity", entityId: "character:ash" }, stateId: "owned", operation: "ungrant" }],
      },
    ]);
  });

  it("moves the first legacy scene image into sceneImage", () => {
    const beat = normalizeProject(legacyProjectInput).events[0].dialogueBeats[0];
    expect(beat).not.toHaveProperty("sceneImages");
    expect(beat.sceneImage).toEqual({ id: "s1", assetId: "asset:1" });
  });

  it("drops automatic triggers and turns a trigger's dialogue into a transition", () => {
    const gate = normalizeProject(legacyProjectInput).events[0];
    expect(gate.dialogueStarts).toEqual([{ id: "talk", source: { kind: "canonRef", id: "character:ash" } }]);
    expect(gate.transitions).toContainEqual(
      expect.objectContaining({
        id: "transition:dialogue-trigger:event:gate:talk",
        from: "dialogue-start:event:gate:talk",
        to: "dialogue:event:gate:old",
        mode: "conditional",
        source: "graph",
      }),
    );
    expect(gate.transitions).toContainEqual(
      expect.objectContaining({
        id: "transition:boundary:in",
        from: "boundary:event:gate:input:main",
        to: "dialogue:event:gate:old",
      }),
    );
  });

  it("orders transitions on load: fallbacks last, both fallbacks kept, explicit flow kept", () => {
    const fromGate = normalizeProject(legacyProjectInput).events[0].transitions.filter((t) => t.from === "event:gate");
    expect(fromGate.map((t) => [t.id, t.order, t.mode, t.role])).toEqual([
      ["c1", 0, "conditional", "flow"],
      ["f1", 1, "fallback", "route"],
      ["f2", 2, "fallback", "route"],
    ]);
    expect(fromGate[0]).not.toHaveProperty("conditions");
  });

  it("after an edit keeps only the first fallback and recomputes the role", () => {
    const raw = legacyProjectInput.events[0].transitions as never;
    const edited = normalizeTransitions(raw, { logicVariables: [] });
    // The demoted fallback joins the routes by its order; the one fallback stays last, so loading keeps the list.
    expect(edited.map((t) => [t.id, t.order, t.mode, t.role])).toEqual([
      ["f2", 0, "conditional", "route"],
      ["c1", 1, "conditional", "route"],
      ["f1", 2, "fallback", "route"],
    ]);
    expect(normalizeProject({ events: [{ id: "event:gate", transitions: edited }] }).events[0].transitions).toEqual(edited);
    const single = normalizeTransitions(
      [{ id: "a", from: "x", to: "y", order: 3, mode: "conditional", role: "route", source: "graph", label: "go" } as never],
      { logicVariables: [] },
    );
    expect(single).toEqual([{ id: "a", from: "x", to: "y", role: "flow", order: 0, mode: "conditional", source: "graph", label: "go" }]);
  });

  it("repairs branch and sequence membership from the events' divisions", () => {
    const project = normalizeProject({
      ...sampleProjectInput,
      sequences: [{ ...sampleProjectInput.sequences[0], eventIds: ["event:docks", "event:gone", "event:lighthouse"], branchIds: ["branch:none", "branch:shore"] }],
    });
    expect(project.sequences[0].eventIds).toEqual(["event:docks", "event:lighthouse"]);
    expect(project.sequences[0].branchIds).toEqual(["branch:shore", "branch:sea"]);
    expect(project.branches.map((branch) => [branch.id, branch.eventIds])).toEqual([
      ["branch:shore", ["event:docks"]],
      ["branch:sea", ["event:lighthouse"]],
    ]);
  });

  it("falls back to the active sequence's scope when the stored one is gone", () => {
    const project = normalizeProject({ ...sampleProjectInput, canvas: { activeScope: { kind: "dialogue", id: "d-gone", eventId: "event:docks" } } });
    expect(project.canvas.activeScope).toEqual({ kind: "sequence", id: "sequence:act-1" });
    const kept = normalizeProject({ ...sampleProjectInput, canvas: { activeScope: { kind: "dialogue", id: "d1", eventId: "event:docks" } } });
    expect(kept.canvas.activeScope).toEqual({ kind: "dialogue", id: "d1", eventId: "event:docks" });
  });

  it("reads event categories and speech counter settings with their defaults", () => {
    const project = normalizeProject(legacyProjectInput);
    expect(project.eventCategories).toEqual([
      { id: "normal", label: "Event" },
      { id: "final", label: "Final", terminal: true },
      { id: "ending", label: "Ending", terminal: true },
      { id: "checkpoint", label: "Checkpoint" },
    ]);
    expect(project.authoringPreferences.speechBeatCounter).toEqual({ enabled: true, unit: "words", target: 2000 });
    const targets = [0, 5000, "abc", 12.6].map(
      (target) => normalizeProject({ authoringPreferences: { speechBeatCounter: { target } } }).authoringPreferences.speechBeatCounter.target,
    );
    expect(targets).toEqual([1, 2000, 120, 13]);
  });

  it("migrates local types into entity-type properties and keys type overrides", () => {
    const project = normalizeProject(legacyProjectInput);
    expect(project.localExplorerProperties).toEqual([{ id: "type:relic", label: "Relic", valueType: "entity-type", appliesToTypes: [] }]);
    expect(project.logicPropertyOverrides?.slice(0, 2)).toEqual([
      { propertyId: "type:relic", source: "local", grantable: true },
      { propertyId: "type:relic", source: "local", grantable: true, location: true },
    ]);
    // The later override of the same source and type replaces the earlier one.
    expect(project.logicTypeOverrides).toEqual([
      { typeId: "type:relic", source: "local", grantable: true, location: true, runtimeRoles: ["owned"] },
    ]);
  });

  it("marks property overrides readable or writable where logic uses them", () => {
    const project = normalizeProject(sampleProjectInput);
    expect(project.logicPropertyOverrides).toEqual([
      { propertyId: "trust", source: "canon", actionWritable: true },
      { propertyId: "affiliation", source: "canon", conditionReadable: true },
    ]);
  });

  it("overlays built-in data classes and fills the default integration configuration", () => {
    const project = normalizeProject({ dataClasses: [{ id: "class:Speaker", label: "Voice", category: "narrative", roles: [] }] });
    expect(project.dataClasses.map((dataClass) => dataClass.id)).toEqual([
      "class:KnowledgeEntry",
      "class:Speaker",
      "class:RuntimeItem",
      "class:SceneSetting",
      "class:QuestFlag",
    ]);
    expect(project.dataClasses[1]).toEqual({ id: "class:Speaker", label: "Voice", category: "narrative", roles: [], fields: [] });
    expect(project.integrationConfig.mappings).toHaveLength(4);
  });

  it("copies an event's canon refs into present entities once", () => {
    const ghost = normalizeProject(legacyProjectInput).events[1];
    expect(ghost.presentEntityRefs).toEqual(["character:ash"]);
  });

  it("parses project JSON and lets parse errors through", () => {
    expect(parseProjectJson('{"name":"X"}').name).toBe("X");
    expect(() => parseProjectJson("{")).toThrow(SyntaxError);
  });
});
