import { describe, expect, it } from "vitest";
import { generateProject } from "./fixtures/generatedProject";
import { legacyProjectInput } from "./fixtures/legacyProject";
import { randomTexts } from "./fixtures/randomTexts";
import { danglingEnds } from "./fixtures/danglingEnds";
import { sampleProjectInput } from "./fixtures/sampleProject";
import { syncLocalizationCatalog } from "./localisation";
import { normalizeProject } from "./normalizeProject";
import type { StoryProject } from "./project";
import { APPLIED_MESSAGE, MISSING_EVENT_ERROR, NEW_CHAIN_WARNING, applyVesket } from "./vesketApply";
import { eventToVesket } from "./vesket/serialize";

const sample = normalizeProject(sampleProjectInput);

function roundTrip(project: StoryProject) {
  let current = project;
  const reports: { eventId: string; changed: boolean; warnings: readonly string[]; errors: readonly unknown[] }[] = [];
  for (const event of project.events) {
    const result = applyVesket(current, event.id, eventToVesket(current, event.id));
    if (result.changed || result.warnings.length > 0 || result.errors.length > 0) {
      reports.push({ eventId: event.id, changed: result.changed, warnings: result.warnings, errors: result.errors });
    }
    current = result.project;
  }
  return { current, reports };
}

/** The sample story with every text a script line carries replaced by a random one. */
function withRandomTexts(seed: number): StoryProject {
  const texts = randomTexts(seed, 64);
  let next = 0;
  const text = () => texts[next++ % texts.length];
  return normalizeProject({
    ...sampleProjectInput,
    scriptDocuments: sampleProjectInput.scriptDocuments.map((document) => ({
      ...document,
      blocks: document.blocks.map((block) => ({ ...block, content: text() })),
    })),
    events: sampleProjectInput.events.map((event) => ({
      ...event,
      name: text(),
      dialogues: (event.dialogues ?? []).map((dialogue) => ({ ...dialogue, title: text() })),
      dialogueBeats: (event.dialogueBeats ?? []).map((beat) => (beat.kind === "speech" ? { ...beat, directorNote: text() } : beat)),
      decisions: (event.decisions ?? []).map((decision) => ({
        ...decision,
        name: text(),
        outcomes: decision.outcomes.map((outcome) => ({ ...outcome, visibleText: text() })),
      })),
    })),
  });
}

describe("applying an event's own script", () => {
  it("changes nothing whatever the texts hold", { timeout: 60_000 }, () => {
    for (let seed = 1; seed <= 60; seed += 1) {
      const project = withRandomTexts(seed);
      const { current, reports } = roundTrip(project);
      expect({ seed, reports }).toEqual({ seed, reports: [] });
      expect(current).toBe(project);
    }
  });

  it.each([
    ["the sample story", sample],
    ["the sample story with a localisation catalogue", syncLocalizationCatalog(sample, "es")],
    ["an older-shaped story", normalizeProject(legacyProjectInput)],
    ["a generated story of 1,000 events", normalizeProject(generateProject(1000, 10))],
  ])("changes nothing in %s", { timeout: 60_000 }, (_name, project) => {
    const { current, reports } = roundTrip(project);
    expect(reports).toEqual([]);
    expect(current).toBe(project);
  });
});

const docks = "event:docks";
const docksText = eventToVesket(sample, docks);
const edit = (from: string, to: string) => {
  expect(docksText).toContain(from);
  return docksText.replace(from, to);
};
const eventOf = (project: StoryProject) => project.events.find((event) => event.id === docks)!;
const transitionsOf = (project: StoryProject) => eventOf(project).transitions.map((t) => [t.from.replace("beat:event:docks:", ""), t.to.replace("beat:event:docks:", "")]);

describe("applyVesket", () => {
  it("deletes the beat of a removed speech line with its transitions and its script block", () => {
    const result = applyVesket(sample, docks, edit("    \\Narrator: this is not a speaker #^b4\n    -> ^b3 #^tr7\n", ""));
    expect(result).toMatchObject({ changed: true, errors: [], warnings: [], message: APPLIED_MESSAGE });
    const event = eventOf(result.project);
    expect(event.dialogueBeats.map((beat) => beat.id)).toEqual(["b1", "b2", "b3"]);
    expect(event.transitions.map((t) => t.id)).not.toContain("tr6");
    expect(event.transitions.map((t) => t.id)).not.toContain("tr7");
    expect(result.project.scriptDocuments[0].blocks.map((block) => block.id)).not.toContain("block:4");
  });

  it("adds a speech line by a canon speaker after a beat, linked from it", () => {
    const result = applyVesket(sample, docks, edit("#^b1\n", "#^b1\nthe pilot: Hold on. #^b1x\n"));
    expect(result.errors).toEqual([]);
    expect(result.warnings).toEqual(["Línea 6: ancla #^b1x desconocida; se crea un beat nuevo."]);
    const event = eventOf(result.project);
    const added = event.dialogueBeats.at(-1)!;
    const block = result.project.scriptDocuments.find((d) => d.id === added.blockRef.scriptId)?.blocks.find((b) => b.id === added.blockRef.blockId);
    expect(block).toMatchObject({ kind: "speech", content: "Hold on.", characterRef: "character:mara" });
    const node = `beat:event:docks:${added.id}`;
    expect(event.transitions.filter((t) => t.to === node || t.from === node).map((t) => [t.from, t.to, t.role])).toEqual([
      ["beat:event:docks:b1", node, "flow"],
      [node, "beat:event:docks:b2", "flow"],
    ]);
    // Written again, the new line carries its anchor and applies as nothing.
    const again = applyVesket(result.project, docks, eventToVesket(result.project, docks));
    expect(again).toMatchObject({ changed: false, warnings: [] });
  });

  it.each([
    ["a repeated anchor", edit("#^b2\n", "#^b1\n"), { line: 6, message: "Ancla duplicada #^b1." }],
    ["an option after a speech line", edit("? Where now? #^c1\n", "Hm. #^c1x\n"), { line: 8, message: "Una opción `*` debe ir después de una decisión `?` al mismo nivel." }],
    ["a divert without a source", edit("= trigger: Mara #^t1\n", "= trigger: Mara #^t1\n        -> ^b1\n"), { line: 17, message: "No hay un origen claro para este divert." }],
    ["a parser error", edit("#^b1\n", "#^b1\n  odd\n"), { line: 6, message: "La indentación debe ser múltiplo de 4 espacios." }],
  ])("cancels the whole apply on %s", (_name, text, error) => {
    // The rename on the first line would be applied if the error did not cancel everything.
    const result = applyVesket(sample, docks, text.replace("=== Docks ===", "=== Harbor ==="));
    expect(result.project).toBe(sample);
    expect(result.changed).toBe(false);
    expect(result.errors).toContainEqual(error);
  });

  it("reports a missing event", () => {
    expect(applyVesket(sample, "event:none", "=== X ===\n")).toEqual({ project: sample, errors: [{ line: 1, message: MISSING_EVENT_ERROR }], warnings: [], changed: false });
  });

  it("starts a new chain after a blank line without an incoming transition", () => {
    const result = applyVesket(sample, docks, edit("#^b2\n", "#^b2\n\n[Gulls.]\n[More gulls.]\n\n"));
    // The decision after the second blank line starts a chain of its own as well.
    expect(result.warnings).toEqual([NEW_CHAIN_WARNING, NEW_CHAIN_WARNING]);
    const event = eventOf(result.project);
    const [gulls, more] = event.dialogueBeats.slice(-2).map((beat) => `beat:event:docks:${beat.id}`);
    expect(event.transitions.some((t) => t.to === gulls)).toBe(false);
    expect(event.transitions.some((t) => t.from === gulls && t.to === more)).toBe(true);
    // The decision after the new chain is not linked from it: the blank line ended the chain before.
    expect(event.transitions.some((t) => t.to === "decision:event:docks:c1")).toBe(false);
  });

  it("ignores a divert to END with its warning and keeps unknown diverts out", () => {
    const result = applyVesket(sample, docks, edit("    -> ^b3 #^tr7\n", "    -> ^b3 #^tr7\n    -> END\n    -> ^nowhere\n    -> \"Nowhere\"\n"));
    expect(result.warnings).toEqual([
      "Línea 15: el final de un evento se define con su categoría terminal, no con `-> END`; la línea se ignora.",
      "Línea 16: destino ^nowhere no encontrado.",
      'Línea 17: evento "Nowhere" no encontrado.',
    ]);
    expect(result.changed).toBe(false);
  });

  it("updates names, category, conditions, consequences and diverts from their lines", () => {
    const text = edit("=== Docks ===", "=== Harbor ===")
      .replace('# when: { $"gold"<variable:gold> >= 2 }\n', "# category: FINAL\n")
      .replace('~ $"gold"<variable:gold> += 1', '~ $"gold"<variable:gold> -= 3')
      .replace("? Where now? #^c1", '? Where to? { $"foundMap"<variable:found-map> == true } #^c1')
      .replace("* [Stay [here]] {", "* [Stay put] {")
      .replace('    ~ @"Mara"<character:mara>."trust"<trust> += 1\n', "")
      .replace('-> "Lighthouse: Top" #^tr4', "-> ^b3 #^tr4\n        ~ grant @\"Lantern\"<item:lantern>");
    const result = applyVesket(sample, docks, text);
    expect(result.errors).toEqual([]);
    expect(result.warnings).toEqual([]);
    const event = eventOf(result.project);
    expect(event).toMatchObject({ name: "Harbor", type: "final" });
    expect(event.availability).toBeUndefined();
    expect(event.consequences).toEqual([{ type: "value", subject: { kind: "variable", variableId: "variable:gold" }, operation: "subtract", value: 3 }]);
    expect(event.decisions[0]).toMatchObject({ name: "Where to?", availability: { type: "value", operator: "==", value: true } });
    expect(event.decisions[0].outcomes.map((o) => [o.visibleText, o.consequences])).toEqual([
      ["Climb to the lighthouse", undefined],
      ["Stay put", undefined],
    ]);
    const tr4 = event.transitions.find((t) => t.id === "tr4")!;
    expect(tr4).toMatchObject({ to: "beat:event:docks:b3", role: "route", consequences: [{ type: "state", stateId: "owned", operation: "grant" }] });
    expect(applyVesket(result.project, docks, eventToVesket(result.project, docks))).toMatchObject({ changed: false, warnings: [] });
  });

  it("keeps what it cannot read, with a warning per line", () => {
    const text = edit("Mara: \\The lights", "Ghost: \\The lights")
      .replace("Mara (Young Mara):", "Mara (Old Mara):")
      .replace("[Waves hit the {pier} hard.] {", "[Waves hit the {pier} hard.] { nonsense } {")
      .replace('    ~ @"Mara"<character:mara>."trust"<trust> += 1', "    ~ shrug")
      .replace("= trigger: Mara #^t1\n", "")
      .replace("    = dialogue: Talk to Mara #^d1\n        A line", "    = dialogue: Talk to Mara #^d1\n    A line");
    const result = applyVesket(sample, docks, text);
    expect(result.errors).toEqual([]);
    expect(result.warnings).toEqual([
      'Línea 5: personaje "Ghost" no encontrado en el canon; se conserva el actual.',
      "Línea 6: condición del beat no reconocida; se conserva.",
      "Línea 17: mover beats entre diálogos aún no se soporta desde el texto; se conserva su ubicación.",
      "Línea 18: mover beats entre diálogos aún no se soporta desde el texto; se conserva su ubicación.",
      'Línea 18: variante "Old Mara" no encontrada; se usa la base.',
      'Consecuencia no reconocida en la opción "Climb to the lighthouse"; se conserva la lógica existente.',
      "El trigger #^t1 no se elimina desde el texto; usa el canvas.",
    ]);
    const event = eventOf(result.project);
    expect(event.dialogueStarts.map((t) => t.id)).toEqual(["t1"]);
    expect(event.dialogues[0].beats.map((b) => b.id)).toEqual(["b5", "b6"]);
    expect(result.project.scriptDocuments[0].blocks.find((b) => b.id === "block:6")).not.toHaveProperty("characterVariantId");
    expect(event.decisions[0].outcomes[0].consequences).toEqual(eventOf(sample).decisions[0].outcomes[0].consequences);
  });

  it.each([
    ["an unreadable event condition", edit('# when: { $"gold"<variable:gold> >= 2 }', "# when: { ?? }"), "Línea 2: condición del evento no reconocida; se conserva."],
    ["an unreadable dialogue condition", edit("= dialogue: Talk to Mara #^d1", "= dialogue: Talk to Mara { ?? } #^d1"), "Línea 17: condición del diálogo no reconocida; se conserva."],
    ["an unreadable decision condition", edit("? Where now? #^c1", "? Where now? { ?? } #^c1"), "Línea 7: condición de la decisión no reconocida; se conserva."],
    ["an unreadable option condition", edit("* [Climb to the lighthouse] #^o1", "* [Climb to the lighthouse] { ?? } #^o1"), "Línea 8: condición no reconocida; se conserva la lógica existente."],
    ["an unreadable divert condition", edit('-> "Lighthouse: Top" #^tr4', '-> "Lighthouse: Top" { ?? } #^tr4'), "Línea 10: condición del divert no reconocida; se conserva."],
    ["an unreadable divert consequence", edit('-> "Lighthouse: Top" #^tr4', '-> "Lighthouse: Top" #^tr4\n        ~ ??'), "Línea 10: consecuencia del divert no reconocida; se conserva."],
    ["an unreadable condition of a new divert", edit("-> ^b3 #^tr7", "-> ^b3 #^tr7\n    -> ^b1 { ?? }"), "Línea 15: condición del divert no reconocida; se ignora."],
    ["an unreadable consequence of a new divert", edit("-> ^b3 #^tr7", "-> ^b3 #^tr7\n    -> ^b1\n        ~ ??"), "Línea 15: consecuencia del divert no reconocida; se ignora."],
    ["an unreadable event consequence", edit('~ $"gold"<variable:gold> += 1', "~ ??"), "Consecuencia del evento no reconocida; se conserva la lógica existente."],
    ["an unreadable beat consequence", edit("all of them. #^b1\n", "all of them. #^b1\n    ~ ??\n"), "Consecuencia no reconocida en el beat #^b1; se conserva la lógica existente."],
    ["a trigger line the canvas did not make", edit("= trigger: Mara #^t1", "= trigger: Mara #^t1\n\n= trigger: Lantern"), "Línea 18: los triggers se crean desde el canvas; la línea se ignora."],
    ["a consequence under a direction", edit("#^b2\n", "#^b2\n    ~ grant @\"Lantern\"<item:lantern>\n"), "Línea 7: las consecuencias solo se aplican bajo opciones o beats de diálogo en esta versión."],
    ["a note under a decision", edit("? Where now? #^c1\n", "? Where now? #^c1\n    (aside)\n"), "Línea 8: esta línea debe ir después de un beat de diálogo."],
    ["a removed dialogue that keeps its beats", edit("    = dialogue: Talk to Mara #^d1\n", ""), 'El diálogo "Talk to Mara" aún tiene beats sin eliminar; se conserva.'],
  ])("warns on %s and keeps the rest", (_name, text, warning) => {
    const result = applyVesket(sample, docks, text);
    expect(result.errors).toEqual([]);
    expect(result.warnings).toContain(warning);
  });

  it("sets a beat's note and scene image, and removes them with their lines", () => {
    const withAsset = { ...sample, assets: [{ id: "asset:harbor", name: "Harbor.png", path: "a/harbor.png", kind: "image" }] };
    const added = applyVesket(withAsset, docks, edit("all of them. #^b1\n", "all of them. #^b1\n    (whispered)\n    #img: harbor.PNG\n"));
    expect(added.warnings).toEqual([]);
    expect(eventOf(added.project).dialogueBeats[0]).toMatchObject({ directorNote: "whispered", sceneImage: { id: "scene:b1:asset:harbor", assetId: "asset:harbor" } });
    const removed = applyVesket(added.project, docks, docksText);
    expect(eventOf(removed.project).dialogueBeats[0]).not.toHaveProperty("directorNote");
    expect(eventOf(removed.project).dialogueBeats[0]).not.toHaveProperty("sceneImage");
    expect(applyVesket(withAsset, docks, edit("all of them. #^b1\n", "all of them. #^b1\n    #img: sea.png\n")).warnings).toEqual([
      'Imagen "sea.png" no encontrada entre los assets; se conserva la actual.',
    ]);
  });

  it("writes a changed text into the primary locale of the catalogue", () => {
    const localised = syncLocalizationCatalog(sample, "es");
    const result = applyVesket(localised, docks, edit("[Waves hit the {pier} hard.]", "[Olas.]"));
    const block = result.project.scriptDocuments[0].blocks.find((b) => b.id === "block:2")!;
    expect(block.content).toBe("Olas.");
    expect(result.project.localizationCatalog?.entries[block.textKey!].values.es).toBe("Olas.");
  });

  it("rebuilds the flow of reordered lines and drops the transitions the text no longer shows", () => {
    const result = applyVesket(sample, docks, edit("Mara: \\The lights are out: all of them. #^b1\n[Waves hit the {pier} hard.]", "[Waves hit the {pier} hard.]").replace("? Where now?", "Mara: \\The lights are out: all of them. #^b1\n? Where now?"));
    expect(result.errors).toEqual([]);
    expect(transitionsOf(result.project)).toEqual(expect.arrayContaining([
      [docks, "b2"],
      ["b2", "b1"],
      ["b1", "decision:event:docks:c1"],
    ]));
    expect(transitionsOf(result.project)).not.toContainEqual([docks, "b1"]);
  });

  it("creates a decision with options, a dialogue with beats, and links them as the lines are laid out", () => {
    const empty = normalizeProject({ ...sampleProjectInput, events: [{ id: "event:new", name: "New" }, sampleProjectInput.events[1]] });
    const text = [
      "=== New === #^event:new",
      "",
      "[The gate.]",
      "? Knock? { $\"gold\"<variable:gold> > 1 }",
      "* [Yes]",
      "    ~ $\"gold\"<variable:gold> -= 1",
      "    = dialogue: Guard",
      "        ??? : Who goes there?",
      "        Mara: Me.",
      "* [No]",
      "    -> \"Lighthouse: Top\"",
      "",
    ].join("\n");
    const result = applyVesket(empty, "event:new", text);
    expect(result.errors).toEqual([]);
    expect(result.warnings).toEqual([]);
    const event = result.project.events.find((candidate) => candidate.id === "event:new")!;
    const decision = event.decisions[0];
    expect(decision).toMatchObject({ name: "Knock?", availability: { type: "value", operator: ">", value: 1 } });
    expect(decision.outcomes.map((o) => [o.visibleText, o.consequences?.length ?? 0])).toEqual([["Yes", 1], ["No", 0]]);
    const dialogue = event.dialogues[0];
    expect(dialogue.title).toBe("Guard");
    const blockOf = (ref: { scriptId: string; blockId: string }) =>
      result.project.scriptDocuments.find((d) => d.id === ref.scriptId)?.blocks.find((b) => b.id === ref.blockId);
    const speakers = dialogue.beats.map((beat) => blockOf(beat.blockRef)?.characterRef);
    expect(speakers).toEqual(["__brindlewick_unknown_speaker__", "character:mara"]);
    const [yes, no] = decision.outcomes.map((o) => `outcome:event:new:${decision.id}:${o.id}`);
    const direction = `beat:event:new:${event.dialogueBeats[0].id}`;
    const [first, second] = dialogue.beats.map((b) => `beat:event:new:${b.id}`);
    expect(event.transitions.map((t) => [t.from, t.to])).toEqual(
      expect.arrayContaining([
        ["event:new", direction],
        [direction, `decision:event:new:${decision.id}`],
        [yes, `dialogue:event:new:${dialogue.id}`],
        [first, second],
        [no, "event:lighthouse"],
      ]),
    );
    expect(event.transitions).toHaveLength(5);
    expect(dialogue.entryBeatId).toBe(dialogue.beats[0].id);
    const again = applyVesket(result.project, "event:new", eventToVesket(result.project, "event:new"));
    expect(again).toMatchObject({ changed: false, warnings: [], errors: [] });
  });

  it("deletes a removed option and a removed dialogue without beats", () => {
    const dropped = applyVesket(sample, docks, edit("* [Climb to the lighthouse] #^o1\n    ~ @\"Mara\"<character:mara>.\"trust\"<trust> += 1\n    -> \"Lighthouse: Top\" #^tr4\n", ""));
    expect(dropped.warnings).toEqual([]);
    expect(eventOf(dropped.project).decisions[0].outcomes.map((o) => o.id)).toEqual(["o2"]);
    const beatsGone = applyVesket(sample, docks, edit("        A line with \\\\n a backslash\\nand a break \\#^ and \\{braces\\} #^b5\n        Mara (Young Mara): #^b6\n", ""));
    expect(beatsGone.warnings).toEqual([]);
    expect(eventOf(beatsGone.project).dialogues[0].beats).toEqual([]);
    const dialogueGone = applyVesket(beatsGone.project, docks, eventToVesket(beatsGone.project, docks).replace("    = dialogue: Talk to Mara #^d1\n", ""));
    expect(eventOf(dialogueGone.project).dialogues).toEqual([]);
  });
});

describe("removing any one line", () => {
  it.each([
    ["the sample event", sample, docks],
    ["the older-shaped event", normalizeProject(legacyProjectInput), "event:gate"],
  ])("of %s leaves no transition pointing at a removed node and keeps the project normalised", (_name, project, eventId) => {
    const rows = eventToVesket(project, eventId).split("\n");
    expect(danglingEnds(project)).toEqual([]);
    rows.forEach((row, index) => {
      if (row.trim() === "" || index === 0) return;
      const text = [...rows.slice(0, index), ...rows.slice(index + 1)].join("\n");
      const result = applyVesket(project, eventId, text);
      expect({ row, dangling: danglingEnds(result.project) }).toEqual({ row, dangling: [] });
      expect(normalizeProject(result.project)).toEqual(result.project);
      const again = applyVesket(result.project, eventId, eventToVesket(result.project, eventId));
      expect({ row, changed: again.changed, warnings: again.warnings }).toEqual({ row, changed: false, warnings: [] });
    });
  });
});

describe("random edits of a script", () => {
  it("never throw, and whatever applies leaves a normalised project without dangling ends", { timeout: 60_000 }, () => {
    let state = 99;
    const next = (n: number) => {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      return state % n;
    };
    const projects: [StoryProject, string][] = [
      [sample, docks],
      [normalizeProject(legacyProjectInput), "event:gate"],
    ];
    for (let round = 0; round < 300; round += 1) {
      const [project, eventId] = projects[round % projects.length];
      const rows = eventToVesket(project, eventId).split("\n");
      for (let step = 0; step < 3; step += 1) {
        const at = 1 + next(rows.length - 1);
        switch (next(4)) {
          case 0:
            rows.splice(at, 1);
            break;
          case 1:
            rows.splice(at, 0, rows[at]?.replace(/ #\^\S+$/, "") ?? "");
            break;
          case 2:
            rows[at] = `    ${rows[at] ?? ""}`;
            break;
          default:
            rows[at] = (rows[at] ?? "").replace(/^ {4}/, "");
        }
      }
      const text = rows.join("\n");
      const result = applyVesket(project, eventId, text);
      if (result.errors.length > 0) {
        expect(result.project).toBe(project);
        continue;
      }
      expect({ text, dangling: danglingEnds(result.project) }).toEqual({ text, dangling: [] });
      expect(normalizeProject(result.project)).toEqual(result.project);
    }
  });
});
