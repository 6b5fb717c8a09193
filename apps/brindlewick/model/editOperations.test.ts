import { describe, expect, it } from "vitest";
import { deepFreeze } from "../../universe/deepFreeze";
import { danglingEnds } from "./fixtures/danglingEnds";
import { legacyProjectInput } from "./fixtures/legacyProject";
import { sampleProjectInput } from "./fixtures/sampleProject";
import * as ops from "./editOperations";
import type { ProjectEditResult } from "./editOperations";
import { normalizeProject } from "./normalizeProject";
import type { StoryProject } from "./project";

const clock = () => new Date("2026-01-02T03:04:05.000Z");

const sample = deepFreeze(normalizeProject(sampleProjectInput));
const snapshot = JSON.stringify(sample);
const docks = "event:docks";
const lantern = { kind: "entity" as const, entityId: "item:lantern", source: "canon" as const };

/** Each operation on its main path, applied to the frozen sample: they run on every canvas gesture. */
const MAIN_PATHS: [string, (project: StoryProject) => ProjectEditResult][] = [
  ["createSequence", (p) => ops.createSequence(p, "Act 2")],
  ["deleteSequence", (p) => ops.deleteSequence(ops.createSequence(p, "Act 2").project, "sequence:act-1")],
  ["updateSequence", (p) => ops.updateSequence(p, "sequence:act-1", { name: "Prologue" })],
  ["updateBranch", (p) => ops.updateBranch(p, "branch:shore", { title: "Coast" })],
  ["updateEvent", (p) => ops.updateEvent(p, docks, { availability: { type: "visited", subject: { kind: "progress", targetType: "event", targetId: docks }, operator: "has" } })],
  ["createBranch", (p) => ops.createBranch(p, { x: 4, y: 5 })],
  ["createEvent", (p) => ops.createEvent(p, "exploration", { x: 1, y: 2 }, "branch:sea")],
  ["createNestedEvent", (p) => ops.createNestedEvent(p, docks, "normal", { x: 3, y: 3 })],
  ["removeEventFromOwner", (p) => ops.removeEventFromOwner(p, "sequence:act-1", "event:lighthouse")],
  ["removeBoundaryBinding", (p) => ops.removeBoundaryBinding(p, "in")],
  ["createDecision", (p) => ops.createDecision(p, docks, "d1")],
  ["updateDecision", (p) => ops.updateDecision(p, docks, "c1", { name: "Which way?" })],
  ["deleteDecision", (p) => ops.deleteDecision(ops.deleteTransition(ops.deleteTransition(p, "tr4").project, "tr5").project, docks, "c1")],
  ["createOutcome", (p) => ops.createOutcome(p, docks, "c1")],
  ["updateOutcome", (p) => ops.updateOutcome(p, docks, "c1", "o2", { consequences: [{ type: "state", subject: lantern, stateId: "owned", operation: "grant" }] })],
  ["deleteOutcome", (p) => ops.deleteOutcome(ops.deleteTransition(p, "tr4").project, docks, "c1", "o1")],
  ["createDialogue", (p) => ops.createDialogue(p, docks, "  Harbor talk ", clock)],
  ["groupIntoDialogue", (p) => ops.groupIntoDialogue(p, docks, [{ kind: "beat", id: "b3" }, { kind: "decision", id: "c1" }, { kind: "beat", id: "b4" }], undefined, clock)],
  ["dissolveDialogue", (p) => ops.dissolveDialogue(p, docks, "d1")],
  ["updateDialogue", (p) => ops.updateDialogue(p, docks, "d1", { title: "Chat" })],
  ["deleteDialogue", (p) => ops.deleteDialogue(p, docks, "d1")],
  ["createDialogueStart", (p) => ops.createDialogueStart(p, docks, { kind: "canonRef", id: "item:lantern" })],
  ["updateDialogueStart", (p) => ops.updateDialogueStart(p, docks, "t1", { source: { kind: "canonRef", id: "item:lantern" } })],
  ["deleteDialogueStart", (p) => ops.deleteDialogueStart(p, docks, "t1")],
  ["createDialogueBeat", (p) => ops.createDialogueBeat(p, docks, "d1", "speech", { characterRef: "character:mara", characterVariantId: "young" })],
  ["createEventBeat", (p) => ops.createEventBeat(p, docks, "direction")],
  ["updateEventBeat", (p) => ops.updateEventBeat(p, docks, "b2", { displayCondition: undefined })],
  ["deleteEventBeat", (p) => ops.deleteEventBeat(p, docks, "b2")],
  ["updateDialogueBeat", (p) => ops.updateDialogueBeat(p, docks, "d1", "b6", { directorNote: "softly" })],
  ["deleteDialogueBeat", (p) => ops.deleteDialogueBeat(p, docks, "d1", "b5")],
  ["createScriptDocument", (p) => ops.createScriptDocument(p, "Harbor")],
  ["updateScriptDocument", (p) => ops.updateScriptDocument(p, "script:harbor", { name: "Port" })],
  ["createScriptBlock", (p) => ops.createScriptBlock(p, "script:harbor", "speech")],
  ["updateScriptBlock", (p) => ops.updateScriptBlock(p, "script:harbor", "block:3", { speakerRef: "character:mara" })],
  ["createBeatFromBlock", (p) => ops.createBeatFromBlock(p, "script:harbor", "block:2", docks, "d1")],
  ["deleteOrphanScriptBlock", (p) => ops.deleteOrphanScriptBlock(ops.createScriptBlock(p, "script:harbor", "direction").project, "script:harbor:block:direction")],
  ["createTransition", (p) => ops.createTransition(p, docks, "beat:event:docks:b6", "decision:event:docks:c1")],
  ["updateTransition", (p) => ops.updateTransition(p, "tr2", { label: "then", order: 0 })],
  ["sortTransitionsFrom", (p) => ops.sortTransitionsFrom(p, "beat:event:docks:b1")],
  ["deleteTransition", (p) => ops.deleteTransition(p, "tr6")],
  ["createDataObject", (p) => ops.createDataObject(p, "class:Speaker", "character:mara")],
  ["createKnowledgeEntry", (p) => ops.createKnowledgeEntry(p)],
  ["updateDataObject", (p) => ops.updateDataObject(ops.createKnowledgeEntry(p).project, "data:knowledge-entry:knowledge-entry", { name: "Lore" })],
  ["deleteDataObject", (p) => ops.deleteDataObject(ops.createKnowledgeEntry(p).project, "data:knowledge-entry:knowledge-entry")],
  ["createCanonEditSuggestion", (p) => ops.createCanonEditSuggestion(p, "character:mara", { eventId: docks }, clock)],
  ["updateCanonEditSuggestion", (p) => ops.updateCanonEditSuggestion(ops.createCanonEditSuggestion(p, "item:lantern", {}, clock).project, "suggestion:item:lantern", { status: "sent" }, clock)],
  ["deleteCanonEditSuggestion", (p) => ops.deleteCanonEditSuggestion(ops.createCanonEditSuggestion(p, "item:lantern", {}, clock).project, "suggestion:item:lantern")],
];

describe("edit operations", () => {
  it.each(MAIN_PATHS)("%s returns a new, still normalised project and leaves its frozen input untouched", (_name, run) => {
    const result = run(sample);
    expect(result.project).not.toBe(sample);
    expect(JSON.stringify(sample)).toBe(snapshot);
    expect(normalizeProject(result.project)).toEqual(result.project);
    expect(danglingEnds(result.project)).toEqual([]);
  });

  it.each([
    ["deleteSequence missing", (p: StoryProject) => ops.deleteSequence(p, "sequence:none"), "Sequence not found."],
    ["deleteSequence only", (p: StoryProject) => ops.deleteSequence(p, "sequence:act-1"), "Cannot delete the only sequence in a story."],
    ["createBranch without sequence", (p: StoryProject) => ops.createBranch({ ...p, sequences: [] }), "Create a sequence before adding branches."],
    ["createEvent without sequence", (p: StoryProject) => ops.createEvent({ ...p, sequences: [] }), "Create a sequence before adding events."],
    ["createNestedEvent", (p: StoryProject) => ops.createNestedEvent(p, "event:none", "normal"), "Parent event not found."],
    ["removeEventFromOwner", (p: StoryProject) => ops.removeEventFromOwner(p, "nobody", docks), "Reference owner not found."],
    ["createDecision", (p: StoryProject) => ops.createDecision(p, "event:none"), "Event not found."],
    ["updateDecision", (p: StoryProject) => ops.updateDecision(p, "event:none", "c1", {}), "Event not found."],
    ["deleteDecision blocked", (p: StoryProject) => ops.deleteDecision(p, docks, "c1"), "Decision deletion is blocked while transitions reference it."],
    ["createOutcome", (p: StoryProject) => ops.createOutcome(p, docks, "none"), "Decision not found."],
    ["updateOutcome", (p: StoryProject) => ops.updateOutcome(p, docks, "none", "o1", {}), "Decision not found."],
    ["deleteOutcome blocked", (p: StoryProject) => ops.deleteOutcome(p, docks, "c1", "o1"), "Outcome deletion is blocked while transitions reference it."],
    ["createDialogue", (p: StoryProject) => ops.createDialogue(p, "event:none"), "Event not found."],
    ["groupIntoDialogue empty", (p: StoryProject) => ops.groupIntoDialogue(p, docks, []), "Select beats or decisions from one event."],
    ["groupIntoDialogue grouped beat", (p: StoryProject) => ops.groupIntoDialogue(p, docks, [{ kind: "beat", id: "b5" }]), "Only ungrouped beats and decisions can create a Dialogue."],
    ["dissolveDialogue", (p: StoryProject) => ops.dissolveDialogue(p, docks, "none"), "Dialogue not found."],
    ["updateDialogue", (p: StoryProject) => ops.updateDialogue(p, "event:none", "d1", {}), "Event not found."],
    ["deleteDialogue", (p: StoryProject) => ops.deleteDialogue(p, "event:none", "d1"), "Event not found."],
    ["createDialogueStart", (p: StoryProject) => ops.createDialogueStart(p, "event:none", { kind: "canonRef", id: "x" }), "Event not found."],
    ["updateDialogueStart", (p: StoryProject) => ops.updateDialogueStart(p, "event:none", "t1", {}), "Event not found."],
    ["deleteDialogueStart", (p: StoryProject) => ops.deleteDialogueStart(p, "event:none", "t1"), "Event not found."],
    ["createDialogueBeat", (p: StoryProject) => ops.createDialogueBeat(p, docks, "none"), "Dialogue not found."],
    ["createEventBeat", (p: StoryProject) => ops.createEventBeat(p, "event:none", "speech"), "Event not found."],
    ["updateEventBeat", (p: StoryProject) => ops.updateEventBeat(p, docks, "b5", {}), "Dialogue beat not found."],
    ["deleteEventBeat", (p: StoryProject) => ops.deleteEventBeat(p, docks, "none"), "Dialogue beat not found."],
    ["updateDialogueBeat", (p: StoryProject) => ops.updateDialogueBeat(p, docks, "none", "b5", {}), "Dialogue not found."],
    ["deleteDialogueBeat", (p: StoryProject) => ops.deleteDialogueBeat(p, docks, "d1", "b1"), "Dialogue beat not found."],
    ["createScriptBlock", (p: StoryProject) => ops.createScriptBlock(p, "script:none", "speech"), "Script not found."],
    ["createBeatFromBlock", (p: StoryProject) => ops.createBeatFromBlock(p, "script:harbor", "block:9", docks, "d1"), "Script block or dialogue not found."],
    ["deleteOrphanScriptBlock missing", (p: StoryProject) => ops.deleteOrphanScriptBlock(p, "script:harbor:block:9"), "Script block not found."],
    ["deleteOrphanScriptBlock in use", (p: StoryProject) => ops.deleteOrphanScriptBlock(p, "script:harbor:block:1"), "Script block not found."],
    ["createTransition", (p: StoryProject) => ops.createTransition(p, "event:none", "a", "b"), "Event not found."],
    ["updateTransition", (p: StoryProject) => ops.updateTransition(p, "none", {}), "Transition not found."],
    ["sortTransitionsFrom", (p: StoryProject) => ops.sortTransitionsFrom(p, "beat:none"), "Transition source not found."],
    ["createDataObject", (p: StoryProject) => ops.createDataObject({ ...p, dataClasses: [] }), "Create a data class before adding project data."],
    ["createCanonEditSuggestion", (p: StoryProject) => ops.createCanonEditSuggestion(p, "none"), "Canon ref not found."],
  ])("%s refuses with the same project and its message", (_name, run, message) => {
    const result = run(sample);
    expect(result.message).toBe(message);
    if (result.project !== sample) expect(result.project).toEqual(run(sample).project);
    expect(JSON.stringify(sample)).toBe(snapshot);
  });

  it("refuses on the very object it was given", () => {
    expect(ops.deleteSequence(sample, "sequence:act-1").project).toBe(sample);
    expect(ops.deleteOutcome(sample, docks, "c1", "o1").project).toBe(sample);
  });
});

describe("patching with logic", () => {
  const visited = { type: "visited", subject: { kind: "progress", targetType: "event", targetId: docks }, operator: "has" } as const;
  const grant = { type: "state", subject: lantern, stateId: "owned", operation: "grant" } as const;
  const docksEvent = (project: StoryProject) => project.events[0];
  const before = docksEvent(sample);

  it.each([
    ["a condition key sets the logic's when", { availability: visited }, { when: visited, then: before.logic?.then }],
    ["any condition key counts", { conditions: visited }, { when: visited, then: before.logic?.then }],
    ["consequences set its then", { consequences: [grant] }, { when: before.logic?.when, then: [grant] }],
    ["a logic patch replaces the old bundle", { logic: { then: [grant] } }, { then: [grant] }],
    ["clearing the condition drops the when", { availability: undefined }, { then: before.logic?.then }],
    ["other keys keep the logic", { name: "Quay" }, before.logic],
  ])("%s, and the plain fields mirror it", (_name, patch, logic) => {
    const event = docksEvent(ops.updateEvent(sample, docks, patch as never).project);
    expect(event.logic).toEqual(JSON.parse(JSON.stringify(logic)));
    expect(event.availability).toEqual(event.logic?.when);
    expect(event.consequences).toEqual(event.logic?.then);
    expect(event).not.toHaveProperty("conditions");
  });
});

describe("ids", () => {
  it("slugs names and counts up on collisions", () => {
    const first = ops.createSequence(sample, "Act 1").project;
    const second = ops.createSequence(first, "Act 1");
    expect(first.sequences.map((s) => s.id)).toEqual(["sequence:act-1", "sequence:act-1-2"]);
    expect(second.project.sequences.at(-1)?.id).toBe("sequence:act-1-3");
    expect(second.selection).toEqual({ type: "node", id: "sequence:act-1-3" });
    expect(ops.createSequence(sample, "?!").project.sequences.at(-1)).toMatchObject({ id: "sequence:new-route", name: "?!" });
    expect(ops.createSequence(sample, "   ").project.sequences.at(-1)?.name).toBe("New Sequence");
  });

  it("keeps new records of one event apart from every anchor of that event", () => {
    let project: StoryProject = sample;
    project = ops.createDecision(project, docks).project;
    project = ops.createDecision(project, docks).project;
    const event = project.events[0];
    expect(event.decisions.map((d) => [d.id, d.name])).toEqual([
      ["c1", "Where now?"],
      ["decision:docks", "Act 1 · Shore · Docks · Decision 2"],
      ["decision:docks-2", "Act 1 · Shore · Docks · Decision 3"],
    ]);
    const beat = ops.createEventBeat(project, docks, "speech");
    expect(beat.selection).toEqual({ type: "node", id: "beat:event:docks:beat:event:event:docks:speech" });
    const twice = ops.createEventBeat(beat.project, docks, "speech").project;
    expect(twice.events[0].dialogueBeats.map((b) => b.id).slice(-2)).toEqual(["beat:event:event:docks:speech", "beat:event:event:docks:speech-2"]);
    const script = twice.scriptDocuments.find((d) => d.id === "script:event:event:docks:dialogue");
    expect(script?.name).toBe("Docks dialogue");
    expect(script?.blocks.map((b) => [b.id, b.textKey])).toEqual([
      ["block:speech", "script.script:event:event:docks:dialogue.block:speech"],
      ["block:speech-2", "script.script:event:event:docks:dialogue.block:speech-2"],
    ]);
    expect(ops.createDialogueStart(sample, docks, { kind: "canonRef", id: "x" }).selection?.id).toBe("dialogue-start:event:docks:dialogue-trigger");
    expect(ops.createDialogue(sample, docks, undefined, clock).project.events[0].dialogues[1]).toMatchObject({
      id: `dialogue:docks:${clock().getTime().toString(36)}`,
      title: "Act 1 · Shore · Docks · Dialogue 2",
    });
  });

  it("names events after their sequence and type, and knowledge entries after the object count", () => {
    const created = ops.createEvent(sample, "final").project;
    expect(created.events.at(-1)).toMatchObject({ id: "event:sequence:act-1:final", name: "Act 1 · No division · Final Event 3", type: "final" });
    expect(ops.createEvent(created, "final").project.events.at(-1)?.id).toBe("event:sequence:act-1:final-2");
    const noClass = { ...sample, dataClasses: [], projectDataObjects: [1, 2, 3].map((n) => ({ ...ops.createKnowledgeEntry(sample).project.projectDataObjects[0], id: `o${n}` })) };
    expect(ops.createKnowledgeEntry(noClass).project.projectDataObjects.at(-1)).toMatchObject({
      id: "data:knowledge:manual-4",
      name: "Manual Knowledge Entry",
      fields: { sourceRef: "manual", title: "Manual Knowledge Entry", body: "" },
    });
    expect(ops.createKnowledgeEntry({ ...noClass, projectDataObjects: [] }, "Char:Mara Ö").project.projectDataObjects[0].id).toBe("data:knowledge:char:mara--");
    expect(ops.createDataObject(sample, "class:Speaker", "character:mara").project.projectDataObjects[0]).toMatchObject({
      id: "data:speaker:mara",
      name: "Mara",
      fields: { displayName: "Mara", canonRef: "character:mara", voice: "" },
      tags: ["canon-derived"],
    });
  });
});

describe("structure", () => {
  it("deletes a sequence with its events and divisions and repairs everything that pointed at them", () => {
    let project = ops.createSequence(sample, "Epilogue").project;
    project = ops.createTransition(project, "event:sequence:epilogue:entry", "event:sequence:epilogue:entry", docks).project;
    const result = ops.deleteSequence(project, "sequence:act-1");
    expect(result.message).toBe('Deleted sequence "Act 1" and 2 events.');
    expect(result.project.events.map((e) => e.id)).toEqual(["event:sequence:epilogue:entry"]);
    expect(result.project.events[0].transitions).toEqual([]);
    expect(result.project.branches).toEqual([]);
    expect(result.project.entrySequenceId).toBe("sequence:epilogue");
    expect(result.project.canvas.activeScope).toEqual({ kind: "sequence", id: "sequence:epilogue" });
    expect(result.project.canvas.scopes["event:event:docks"]).toBeUndefined();
    expect(ops.deleteSequence(ops.createSequence(sample, "Solo").project, "sequence:solo").message).toBe('Deleted sequence "Solo" and 1 event.');
  });

  it("adds an event to its sequence and division and stores its position where the canvas reads it", () => {
    const result = ops.createEvent(sample, "normal", { x: 7, y: 8 }, "branch:sea");
    const id = "event:sequence:act-1:normal";
    expect(result.project.sequences[0].eventIds).toContain(id);
    expect(result.project.sequences[0].branchIds).toEqual(["branch:shore", "branch:sea"]);
    expect(result.project.branches.find((b) => b.id === "branch:sea")?.eventIds).toEqual(["event:lighthouse", id]);
    expect(result.project.canvas.nodes?.[id]).toEqual({ position: { x: 7, y: 8 } });
    expect(ops.createEvent(sample, "normal", undefined, "branch:none").project.events.at(-1)?.branchRef).toBeUndefined();
    const nested = ops.createNestedEvent(sample, docks, "normal", { x: 1, y: 1 }).project;
    expect(nested.events[0].childEventIds).toEqual(["event:docks:normal"]);
    expect(nested.canvas.activeScope).toEqual({ kind: "event", id: docks });
    expect(nested.canvas.scopes["event:event:docks"].nodes["event:docks:normal"]).toEqual({ position: { x: 1, y: 1 } });
    expect(ops.createBranch(sample, { x: 4, y: 5 }).project.canvas.nodes?.["branch:sequence:act-1:section"]).toEqual({ position: { x: 4, y: 5 } });
  });

  it("takes an event out of its owner without leaving a half link behind", () => {
    const fromSequence = ops.removeEventFromOwner(sample, "sequence:act-1", docks).project;
    expect(fromSequence.sequences[0]).toMatchObject({ eventIds: ["event:lighthouse"], entryEventId: "event:lighthouse" });
    const fromBranch = ops.removeEventFromOwner(sample, "branch:shore", docks).project;
    expect(fromBranch.events[0].branchRef).toBeUndefined();
    expect(normalizeProject(fromBranch).branches[0].eventIds).toEqual([]);
    const nested = ops.createNestedEvent(sample, docks, "normal").project;
    const detached = ops.removeEventFromOwner(nested, docks, "event:docks:normal").project;
    expect(detached.events[0].childEventIds).toEqual([]);
    expect(detached.events.at(-1)?.parentEventId).toBeUndefined();
  });
});

describe("dialogues and beats", () => {
  it("groups ungrouped beats and decisions into a new dialogue and dissolves it again", () => {
    const grouped = ops.groupIntoDialogue(sample, docks, [{ kind: "beat", id: "b3" }, { kind: "decision", id: "c1" }, { kind: "beat", id: "b4" }], "Pier", clock);
    expect(grouped.message).toBe("Created Dialogue from 3 selected nodes.");
    const event = grouped.project.events[0];
    const dialogue = event.dialogues[1];
    expect(dialogue).toMatchObject({ title: "Pier", entryBeatId: "b3", members: [{ kind: "beat", id: "b3" }, { kind: "decision", id: "c1" }, { kind: "beat", id: "b4" }] });
    expect(dialogue.beats.map((b) => b.id)).toEqual(["b3", "b4"]);
    expect(event.dialogueBeats.map((b) => b.id)).toEqual(["b1", "b2"]);
    expect(event.decisions[0].dialogueId).toBe(dialogue.id);
    const partly = ops.dissolveDialogue(grouped.project, docks, dialogue.id, [{ kind: "beat", id: "b3" }]);
    expect(partly.message).toBe("Detached 1 members.");
    expect(partly.project.events[0].dialogues[1].entryBeatId).toBe("b4");
    const whole = ops.dissolveDialogue(grouped.project, docks, dialogue.id);
    expect(whole.message).toBe("Dissolved Dialogue.");
    expect(whole.project.events[0].dialogues.map((d) => d.id)).toEqual(["d1"]);
    expect(whole.project.events[0].decisions[0].dialogueId).toBeUndefined();
  });

  it("dissolving or deleting a dialogue removes its triggers with their transitions", () => {
    for (const result of [ops.dissolveDialogue(sample, docks, "d1"), ops.deleteDialogue(sample, docks, "d1")]) {
      const event = result.project.events[0];
      expect(event.dialogueStarts).toEqual([]);
      expect(event.transitions.map((t) => t.id)).not.toContain("tr8");
    }
    const legacy = normalizeProject(legacyProjectInput);
    for (const result of [ops.deleteDialogue(legacy, "event:gate", "old"), ops.dissolveDialogue(legacy, "event:gate", "old", [])]) {
      expect(danglingEnds(result.project)).toEqual([]);
    }
    expect(ops.deleteDialogue(legacy, "event:gate", "old").project.events[0]).toMatchObject({ boundaryBindings: [], dialogueStarts: [] });
    const deleted = ops.deleteDialogue(sample, docks, "d1").project;
    expect(deleted.events[0].transitions.map((t) => t.id)).not.toContain("tr9");
    // Texts of the deleted beats stay in the script.
    expect(deleted.scriptDocuments[0].blocks).toHaveLength(6);
  });

  it("deletes a beat with its transitions and its block, but keeps a block another beat still reads", () => {
    const deleted = ops.deleteEventBeat(sample, docks, "b2").project;
    expect(deleted.events[0].transitions.map((t) => t.id)).toEqual(["tr1", "tr4", "tr5", "tr6", "tr7", "tr8", "tr9"]);
    expect(deleted.scriptDocuments[0].blocks.map((b) => b.id)).not.toContain("block:2");
    const shared = ops.createBeatFromBlock(sample, "script:harbor", "block:2", docks, "d1");
    expect(shared.message).toBe('Inserted script block into "Talk to Mara".');
    expect(ops.deleteEventBeat(shared.project, docks, "b2").project.scriptDocuments[0].blocks.map((b) => b.id)).toContain("block:2");
    const entryGone = ops.deleteDialogueBeat(sample, docks, "d1", "b5").project.events[0].dialogues[0];
    expect(entryGone).toMatchObject({ entryBeatId: "b6", members: [{ kind: "beat", id: "b6" }] });
  });

  it("creates a dialogue beat in the script of the dialogue's first beat, with the speaker and variant", () => {
    const result = ops.createDialogueBeat(sample, docks, "d1", "speech", { characterRef: "character:mara", characterVariantId: "young" });
    const block = result.project.scriptDocuments[0].blocks.at(-1);
    expect(block).toMatchObject({ id: "block:speech", characterRef: "character:mara", characterVariantId: "young", content: "" });
    expect(result.project.events[0].dialogues[0].beats.at(-1)).toEqual({
      id: "beat:dialogue:d1:speech",
      kind: "speech",
      blockRef: { scriptId: "script:harbor", blockId: "block:speech" },
    });
    const fresh = ops.createDialogue(sample, docks, "New", clock);
    const dialogueId = fresh.selection!.id.slice(`dialogue:${docks}:`.length);
    const first = ops.createDialogueBeat(fresh.project, docks, dialogueId, "direction");
    expect(first.project.scriptDocuments.at(-1)).toMatchObject({ id: `script:dialogue:${docks}:${dialogueId}`, name: "New" });
    expect(first.project.events[0].dialogues[1].entryBeatId).toBe(`beat:dialogue:${dialogueId}:direction`);
    expect(ops.createDialogueBeat(fresh.project, docks, dialogueId, "speech", undefined, false).project.events[0].dialogues[1].entryBeatId).toBeUndefined();
  });

  it("mirrors a block's speaker under both names", () => {
    const set = ops.updateScriptBlock(sample, "script:harbor", "block:3", { speakerRef: "character:mara" }).project;
    expect(set.scriptDocuments[0].blocks[2]).toMatchObject({ speakerRef: "character:mara", characterRef: "character:mara" });
    const cleared = ops.updateScriptBlock(set, "script:harbor", "block:3", { characterRef: undefined }).project;
    expect(cleared.scriptDocuments[0].blocks[2]).not.toHaveProperty("speakerRef");
    expect(cleared.scriptDocuments[0].blocks[2]).not.toHaveProperty("characterRef");
  });
});

describe("transitions", () => {
  it("connects two nodes once and selects the existing edge the second time", () => {
    const first = ops.createTransition(sample, docks, "beat:event:docks:b6", "decision:event:docks:c1");
    expect(first.selection).toEqual({ type: "edge", id: "edge:transition:transition:beat:event:docks:b6:decision:event:docks:c1" });
    const again = ops.createTransition(first.project, docks, "beat:event:docks:b6", "decision:event:docks:c1");
    expect(again.project).toBe(first.project);
    expect(again.selection).toEqual(first.selection);
  });

  it("keeps one fallback per source and places the updated route at its order", () => {
    let project = ops.createTransition(sample, docks, "beat:event:docks:b1", "beat:event:docks:b3").project;
    project = ops.createTransition(project, docks, "beat:event:docks:b1", "beat:event:docks:b4").project;
    const id2 = "transition:beat:event:docks:b1:beat:event:docks:b3";
    const id3 = "transition:beat:event:docks:b1:beat:event:docks:b4";
    project = ops.updateTransition(project, "tr2", { mode: "fallback" }).project;
    project = ops.updateTransition(project, id3, { mode: "fallback" }).project;
    const from = (p: StoryProject) => p.events[0].transitions.filter((t) => t.from === "beat:event:docks:b1");
    expect(from(project).map((t) => [t.id, t.mode, t.order, t.role])).toEqual([
      [id2, "conditional", 0, "route"],
      ["tr2", "conditional", 1, "route"],
      [id3, "fallback", 2, "route"],
    ]);
    const condition = { type: "state", subject: lantern, stateId: "owned", operator: "has" } as const;
    project = ops.updateTransition(project, id2, { conditions: condition, order: 1 }).project;
    expect(from(project).map((t) => t.id)).toEqual(["tr2", id2, id3]);
    expect(from(project)[1].logic).toEqual({ when: condition });
    const sorted = ops.sortTransitionsFrom(project, "beat:event:docks:b1");
    expect(sorted.message).toBe('Normalized transition order for "beat:event:docks:b1".');
    expect(from(sorted.project).map((t) => t.id)).toEqual([id2, "tr2", id3]);
  });

  it.each([
    ["the first IF moved to 2", "r-a", 1, ["r-b", "r-a", "r-else"]],
    ["the second IF moved to 1", "r-b", 0, ["r-b", "r-a", "r-else"]],
    ["an order past the IF routes stays before the fallback", "r-a", 7, ["r-b", "r-a", "r-else"]],
    ["the first IF kept at 1", "r-a", 0, ["r-a", "r-b", "r-else"]],
  ])("route order counts the IF routes only, a fallback stored with a low order included: %s", (_name, id, order, expected) => {
    const b1 = "beat:event:docks:b1";
    const route = (routeId: string, to: string, routeOrder: number, mode: "conditional" | "fallback") => ({ id: routeId, from: b1, to, order: routeOrder, mode, source: "script" });
    // As a hand-edited or older story file may hold them: the fallback's stored order is the lowest.
    const project: StoryProject = {
      ...sample,
      events: sample.events.map((event) =>
        event.id === docks
          ? { ...event, transitions: [route("r-else", "beat:event:docks:b4", 0, "fallback"), route("r-a", "beat:event:docks:b3", 0, "conditional"), route("r-b", "beat:event:docks:b4", 1, "conditional")] }
          : event,
      ),
    };
    const routes = ops.updateTransition(project, id, { order }).project.events[0].transitions.filter((t) => t.from === b1);
    expect(routes.map((t) => t.id)).toEqual(expected);
    expect(routes.map((t) => t.order)).toEqual([0, 1, 2]);
  });

  it("deleting a boundary transition removes its binding", () => {
    const withBinding = normalizeProject({
      ...sampleProjectInput,
      events: [{ ...sampleProjectInput.events[0], boundaryBindings: [{ id: "in", direction: "input", portId: "boundary:event:docks:input:main", nodeId: "beat:event:docks:b1" }] }, sampleProjectInput.events[1]],
    });
    const deleted = ops.deleteTransition(withBinding, "transition:boundary:in").project.events[0];
    expect(deleted.boundaryBindings).toEqual([]);
    expect(ops.removeBoundaryBinding(withBinding, "in").project.events[0].transitions.map((t) => t.id)).not.toContain("transition:boundary:in");
  });
});

describe("project data", () => {
  const tested = (objectId: string) => ({ type: "property", subject: { kind: "dataObject", objectId }, propertyId: "title", operator: "exists" }) as const;

  it.each([
    ["a transition condition", (p: StoryProject, id: string) => ops.updateTransition(p, "tr2", { conditions: tested(id) }).project],
    ["a beat condition", (p: StoryProject, id: string) => ops.updateEventBeat(p, docks, "b1", { displayCondition: tested(id) }).project],
    ["a trigger source", (p: StoryProject, id: string) => ops.updateDialogueStart(p, docks, "t1", { source: { kind: "dataObject", id } }).project],
  ])("refuses to delete a data object that %s refers to", (_name, refer) => {
    const created = ops.createKnowledgeEntry(sample).project;
    const id = created.projectDataObjects[0].id;
    const result = ops.deleteDataObject(refer(created, id), id);
    expect(result.message).toBe("Data object deletion is blocked while conditions or consequences reference it.");
  });

  it("stamps canon suggestions with the clock and the authoring context", () => {
    const result = ops.createCanonEditSuggestion(sample, "character:mara", { eventId: docks }, clock);
    expect(result.message).toBe("Created a safe Halvenmoor edit suggestion in Brindlewick.");
    expect(result.project.canonEditSuggestions[0]).toEqual({
      id: "suggestion:character:mara",
      canonRefId: "character:mara",
      targetPath: "Characters/Mara.md",
      title: "Suggestion for Mara",
      summary: "Suggested while authoring event event:docks.",
      proposedContent: "",
      status: "draft",
      sourceEventId: docks,
      createdAt: "2026-01-02T03:04:05.000Z",
      updatedAt: "2026-01-02T03:04:05.000Z",
      safety: "halvenmoor-review-required",
    });
  });
});
