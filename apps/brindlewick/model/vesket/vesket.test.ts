import { describe, expect, it } from "vitest";
import type { Conditions } from "../logic";
import { normalizeProject } from "../normalizeProject";
import { legacyProjectInput } from "../fixtures/legacyProject";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { formatConditionGroup, formatConsequenceLine, parseConditionText, parseConsequenceText } from "./conditionText";
import { escapeVesketText, splitTrailingCondition } from "./escape";
import { DIVERT_TARGET_ERROR, INDENT_ERROR, OPTION_FORM_ERROR, parseVesket } from "./parse";
import { eventToVesket, serializeEvent } from "./serialize";

const sample = normalizeProject(sampleProjectInput);

const TRICKY_TEXTS = [
  "plain words",
  "",
  "Narrator: this looks like a speaker",
  "ends with a group {like this}",
  "{only braces}",
  "two {a} {b}",
  "middle {brace} then text",
  "a backslash \\n that is not a break",
  "a real\nbreak",
  "an anchor-like #^x inside",
  "ends with a backslash \\",
  "\\starts with a backslash",
  "* star",
  "? question",
  "= equals",
  "- dash",
  "-> arrow",
  "[bracket]",
  "(paren)",
  "~ tilde",
  "# hash",
  "#img: not an image",
  "  leading blanks",
  "???: not unknown",
  "colon:inside",
  "}",
  "{",
  "Mara (young): hi",
];

describe("text escaping", () => {
  const lineKinds = [
    ["speech", (text: string) => (text === "" ? "#^b" : `${escapeVesketText(text)} #^b`)],
    ["speech with speaker", (text: string) => `Mara: ${escapeVesketText(text)} #^b`],
    ["direction", (text: string) => `[${escapeVesketText(text)}] #^b`],
    ["option", (text: string) => `* [${escapeVesketText(text)}] { $"x"<x> == 1 } #^o`],
    ["decision", (text: string) => `? ${escapeVesketText(text)} #^c`],
    ["dialogue", (text: string) => `= dialogue: ${escapeVesketText(text)} #^d`],
  ] as const;

  it.each(lineKinds)("reads back every tricky text of a %s line", (_kind, write) => {
    for (const text of TRICKY_TEXTS) {
      const { lines, errors } = parseVesket(write(text));
      expect(errors, text).toEqual([]);
      expect(lines, text).toHaveLength(1);
      expect(lines[0].text, text).toBe(text);
      expect(lines[0].anchor, text).toBeDefined();
    }
  });

  it("writes a line break on one line and escapes braces only where a condition could be read", () => {
    expect(escapeVesketText("a\nb")).toBe("a\\nb");
    expect(escapeVesketText("the {pier} hard")).toBe("the {pier} hard");
    expect(escapeVesketText("the {pier}")).toBe("the \\{pier\\}");
    expect(escapeVesketText("Bob: hi")).toBe("\\Bob: hi");
    expect(escapeVesketText("Bob: hi", { speakerPrefixRule: false })).toBe("Bob: hi");
  });

  it("splits trailing condition groups only", () => {
    expect(splitTrailingCondition('x {a} y { $"v"<v> == 1 } { b }')).toEqual({ text: "x {a} y", condText: '{ $"v"<v> == 1 } { b }' });
    expect(splitTrailingCondition("x\\{a\\}")).toEqual({ text: "x\\{a\\}" });
    expect(splitTrailingCondition('x{a}')).toEqual({ text: "x{a}" });
    expect(splitTrailingCondition('{ $"a}b"<v> == 1 }')).toEqual({ text: "", condText: '{ $"a}b"<v> == 1 }' });
  });
});

describe("parseVesket", () => {
  it("classifies every line kind", () => {
    const text = [
      "=== Docks === #^event:docks",
      "# Category: final",
      "# WHEN: { $\"g\"<g> > 1 }",
      "~ $\"g\"<g> += 1",
      "",
      "??? : who #^b0",
      "Mara (Young): Hello { has @\"Lamp\"<lamp> } #^b1",
      "    (quietly)",
      "    #IMG: harbor.png",
      "[Waves] #^b2",
      "= dialogue: Chat #^d1",
      "= trigger: Mara · glows #^t1",
      "? Go? #^c1",
      "* [Yes] #^o1",
      "    -> ^b1 { visited ^\"Docks\"<event:docks> } #^tr1",
      "    -> \"Lighthouse\"",
      "-> END",
      "{ has @\"Lamp\"<lamp> } #^b3",
    ].join("\r\n");
    const { lines, errors } = parseVesket(text);
    expect(errors).toEqual([]);
    expect(lines.map((line) => [line.line, line.indent, line.kind, line.anchor, line.text, line.speaker, line.variant, line.condText, line.divertTarget])).toEqual([
      [1, 0, "header", "event:docks", "Docks", undefined, undefined, undefined, undefined],
      [2, 0, "category", undefined, "final", undefined, undefined, undefined, undefined],
      [3, 0, "eventCondition", undefined, undefined, undefined, undefined, '{ $"g"<g> > 1 }', undefined],
      [4, 0, "consequence", undefined, '$"g"<g> += 1', undefined, undefined, undefined, undefined],
      [6, 0, "speech", "b0", "who", "???", undefined, undefined, undefined],
      [7, 0, "speech", "b1", "Hello", "Mara", "Young", '{ has @"Lamp"<lamp> }', undefined],
      [8, 1, "note", undefined, "quietly", undefined, undefined, undefined, undefined],
      [9, 1, "image", undefined, "harbor.png", undefined, undefined, undefined, undefined],
      [10, 0, "direction", "b2", "Waves", undefined, undefined, undefined, undefined],
      [11, 0, "dialogue", "d1", "Chat", undefined, undefined, undefined, undefined],
      [12, 0, "trigger", "t1", "Mara · glows", undefined, undefined, undefined, undefined],
      [13, 0, "decision", "c1", "Go?", undefined, undefined, undefined, undefined],
      [14, 0, "option", "o1", "Yes", undefined, undefined, undefined, undefined],
      [15, 1, "divert", "tr1", undefined, undefined, undefined, '{ visited ^"Docks"<event:docks> }', { type: "caret", value: "b1" }],
      [16, 1, "divert", undefined, undefined, undefined, undefined, undefined, { type: "event-name", value: "Lighthouse" }],
      [17, 0, "divert", undefined, undefined, undefined, undefined, undefined, { type: "raw", value: "END" }],
      [18, 0, "speech", "b3", "", undefined, undefined, '{ has @"Lamp"<lamp> }', undefined],
    ]);
  });

  it("reports its Spanish errors with line numbers and still reads the lines", () => {
    const { lines, errors } = parseVesket("=== E === #^e\n      Hola #^b\n* sin corchetes\n->   \n\tTab #^t");
    expect(errors).toEqual([
      { line: 2, message: INDENT_ERROR },
      { line: 3, message: OPTION_FORM_ERROR },
      { line: 4, message: DIVERT_TARGET_ERROR },
    ]);
    expect(INDENT_ERROR).toBe("La indentación debe ser múltiplo de 4 espacios.");
    expect(OPTION_FORM_ERROR).toBe("Una opción debe tener la forma `* [texto visible]`.");
    expect(DIVERT_TARGET_ERROR).toBe("Un divert `->` necesita un destino.");
    expect(lines.map((line) => [line.kind, line.indent])).toEqual([
      ["header", 0],
      ["speech", 1],
      ["option", 0],
      ["divert", 0],
      ["speech", 1],
    ]);
  });

  it("treats an escaped anchor as text", () => {
    expect(parseVesket("say \\#^b1").lines[0]).toMatchObject({ text: "say #^b1" });
    expect(parseVesket("say \\#^b1").lines[0].anchor).toBeUndefined();
  });
});

describe("condition and consequence texts", () => {
  const conditions: [string, Conditions][] = [
    ["owned", { type: "state", subject: { kind: "entity", entityId: "item:lantern" }, stateId: "owned", operator: "has" }],
    ["missing", { type: "state", subject: { kind: "entity", entityId: "item:lantern" }, stateId: "owned", operator: "missing" }],
    ["property", { type: "property", subject: { kind: "entity", entityId: "character:mara" }, propertyId: "trust", operator: ">=", value: 2 }],
    ["exists", { type: "property", subject: { kind: "dataObject", objectId: "o" }, propertyId: "f", operator: "exists" }],
    ["value text", { type: "value", subject: { kind: "variable", variableId: "variable:guide" }, operator: "==", value: 'say "hi" or {no}' }],
    ["value bool", { type: "value", subject: { kind: "variable", variableId: "variable:found-map" }, operator: "!=", value: false }],
    ["visited", { type: "visited", subject: { kind: "progress", targetType: "event", targetId: "event:docks" }, operator: "has" }],
    ["not visited", { type: "visited", subject: { kind: "progress", targetType: "event", targetId: "event:docks" }, operator: "missing" }],
    ["groups", { any: [{ all: [{ type: "value", subject: { kind: "variable", variableId: "v" }, operator: ">", value: -1.5 }, { not: { type: "state", subject: { kind: "entity", entityId: "x" }, stateId: "owned", operator: "has" } }] }, { type: "value", subject: { kind: "variable", variableId: "w" }, operator: "<", value: 3 }] }],
  ];

  it.each(conditions)("reads back the %s condition", (_name, condition) => {
    const text = formatConditionGroup(sample, condition)!;
    expect(parseConditionText(text)).toEqual({ status: "ok", condition });
  });

  it("keeps a group inside a list together", () => {
    const any = conditions[8][1];
    const leaf = conditions[0][1];
    const text = formatConditionGroup(sample, [any, leaf] as Conditions)!;
    expect(parseConditionText(text)).toEqual({ status: "ok", condition: { all: [any, leaf] } });
  });

  it("writes conditions without a text form as a summary", () => {
    const call = { type: "external", subject: { kind: "external", functionId: "rollDice" }, operator: "has" } as Conditions;
    expect(formatConditionGroup(sample, call)).toBe("{ # call rollDice }");
    expect(formatConditionGroup(sample, [])).toBeUndefined();
    expect(parseConditionText("{ # call rollDice }")).toEqual({ status: "unrecognised" });
  });

  it.each([
    ["", { status: "empty" }],
    ['{ $"a"<a> == 1 } word { $"b"<b> == 2 }', { status: "unrecognised" }],
    ['{ $"a"<a> == 1 } { $"b"<b> == 2 }', { status: "ok", condition: [{ type: "value", subject: { kind: "variable", variableId: "a" }, operator: "==", value: 1 }, { type: "value", subject: { kind: "variable", variableId: "b" }, operator: "==", value: 2 }] }],
    ["{ gold >= 3 }", { status: "ok", condition: { type: "value", subject: { kind: "variable", variableId: "gold" }, operator: ">=", value: 3 } }],
    ['{ $"a"<a> == maybe }', { status: "unrecognised" }],
    ['{ { $"a"<a> == 1 } }', { status: "unrecognised" }],
  ] as const)("parses the condition text %j", (text, expected) => {
    expect(parseConditionText(text)).toEqual(expected);
  });

  it.each([
    [{ type: "state", subject: { kind: "entity", entityId: "item:lantern" }, stateId: "unlocked", operation: "unlock" }, '~ unlock @"Lantern"<item:lantern>'],
    [{ type: "property", subject: { kind: "entity", entityId: "character:mara" }, propertyId: "trust", operation: "subtract", value: 1 }, '~ @"Mara"<character:mara>."trust"<trust> -= 1'],
    [{ type: "value", subject: { kind: "variable", variableId: "variable:gold" }, operation: "set", value: "many" }, '~ $"gold"<variable:gold> = "many"'],
  ] as const)("reads back the consequence %j", (consequence, line) => {
    expect(formatConsequenceLine(sample, consequence)).toBe(line);
    expect(parseConsequenceText(line)).toEqual({ status: "ok", consequence });
  });

  it.each([
    ["~ # call shake", { status: "unrecognised" }],
    ["~ grant hero", { status: "ok", consequence: { type: "addGrantable", entityId: "hero" } }],
    ["~ ungrant hero", { status: "ok", consequence: { type: "removeGrantable", entityId: "hero" } }],
    ["~ gold = 3", { status: "ok", consequence: { name: "gold", value: 3 } }],
    ['~ hero.mood = "calm"', { status: "ok", consequence: { type: "editGrantable", entityId: "hero", propertyId: "mood", value: "calm" } }],
  ] as const)("parses the consequence line %j", (line, expected) => {
    expect(parseConsequenceText(line)).toEqual(expected);
  });
});

describe("eventToVesket", () => {
  it("gives an empty text for an unknown event", () => {
    expect(eventToVesket(sample, "event:none")).toBe("");
  });

  it("writes an event without nodes as its header block only", () => {
    const project = normalizeProject({
      events: [
        {
          id: "e",
          name: "Empty",
          type: "final",
          availability: { type: "value", subject: { kind: "variable", variableId: "v" }, operator: "==", value: 1 },
          consequences: [{ type: "value", subject: { kind: "variable", variableId: "v" }, operation: "add", value: 2 }],
        },
      ],
    });
    expect(eventToVesket(project, "e")).toBe('=== Empty === #^e\n# category: Final\n# when: { $"v"<v> == 1 }\n~ $"v"<v> += 2\n');
  });

  it("ends a cycle between two beats with a divert to the first", () => {
    const text = eventToVesket(sample, "event:docks");
    expect(text).toContain("    #^b3\n    \\Narrator: this is not a speaker #^b4\n    -> ^b3 #^tr7\n");
    expect(text.endsWith("\n")).toBe(true);
    expect(text.endsWith("\n\n")).toBe(false);
  });

  it.each([
    ["sample", sample, "event:docks"],
    ["legacy", normalizeProject(legacyProjectInput), "event:gate"],
  ])("reads back every anchored record of the %s event", (_name, project, eventId) => {
    const { text, registry } = serializeEvent(project, eventId);
    const { lines, errors } = parseVesket(text);
    expect(errors).toEqual([]);
    const byAnchor = new Map(lines.filter((line) => line.anchor).map((line) => [line.anchor!, line]));
    const event = project.events.find((candidate) => candidate.id === eventId)!;
    const beats = [...event.dialogueBeats, ...event.dialogues.flatMap((dialogue) => dialogue.beats)];
    for (const beat of beats) {
      const line = byAnchor.get(beat.id)!;
      const block = project.scriptDocuments.find((d) => d.id === beat.blockRef.scriptId)?.blocks.find((b) => b.id === beat.blockRef.blockId);
      expect(line.kind, beat.id).toBe(beat.kind === "direction" ? "direction" : "speech");
      expect(line.text, beat.id).toBe(block?.content ?? "");
      expect(line.condText, beat.id).toBe(registry.get(beat.id)?.condText);
    }
    for (const decision of event.decisions) {
      expect(byAnchor.get(decision.id)?.text).toBe(decision.name);
      for (const outcome of decision.outcomes) {
        expect(byAnchor.get(outcome.id)?.text).toBe(outcome.visibleText);
        expect(byAnchor.get(outcome.id)?.condText).toBe(registry.get(outcome.id)?.condText);
      }
    }
    for (const dialogue of event.dialogues) expect(byAnchor.get(dialogue.id)?.text).toBe(dialogue.title);
    for (const [anchor, entry] of registry) {
      if (entry.kind === "transition" && !byAnchor.has(anchor)) continue;
      expect(byAnchor.has(anchor), anchor).toBe(true);
    }
    expect(event.transitions.every((transition) => registry.has(transition.id))).toBe(true);
  });

  it("marks how each chain was reached", () => {
    const { registry, mainRoots } = serializeEvent(sample, "event:docks");
    expect(mainRoots).toEqual(["beat:event:docks:b1"]);
    expect(registry.get("b1")?.rootSource).toBe("entry");
    const legacy = serializeEvent(normalizeProject(legacyProjectInput), "event:gate");
    expect(legacy.registry.get("old")?.rootSource).toBe("boundary");
    expect(legacy.registry.get("x")?.rootSource).toBe("orphan");
  });
});
