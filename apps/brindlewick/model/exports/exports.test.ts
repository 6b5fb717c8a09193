import { describe, expect, it } from "vitest";
import { Compiler } from "inkjs/compiler/Compiler";
import { parseTwine2HTML } from "extwee";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { normalizeProject } from "../normalizeProject";
import type { StoryProject } from "../project";
import { syncLocalizationCatalog, setLocalizedText } from "../localisation";
import { importTwineStory } from "../twineImport";
import { buildExportBundle } from "./exportBundle";
import { buildGameDataExport } from "./gameDataExport";
import { buildInkExport, inkText } from "./inkExport";
import { buildRuntimePackage } from "./runtimePackage";
import { buildTwineHtml } from "./twineExport";

type Input = Record<string, unknown>;

const option = (id: string, name: string, visibleText = name) => ({
  id,
  name,
  visibleText,
  unavailableBehavior: "locked",
});
const fromOption = (
  id: string,
  eventId: string,
  decisionId: string,
  optionId: string,
  to: string,
) => ({
  id,
  from: `outcome:${eventId}:${decisionId}:${optionId}`,
  to,
  order: 0,
  mode: "conditional",
});

/** Gate offers two roads; the north road offers the tower; tower and south are endings. */
const roadsInput: Input = {
  name: "Roads",
  projectId: "brindlewick:roads",
  entrySequenceId: "sequence:roads",
  sequences: [
    {
      id: "sequence:roads",
      name: "Roads",
      entryEventId: "event:gate",
      eventIds: ["event:gate", "event:north", "event:south", "event:tower"],
    },
  ],
  events: [
    {
      id: "event:gate",
      name: "Gate",
      type: "normal",
      text: {
        format: "plain",
        content: "Two roads leave the gate [north and south].",
      },
      decisions: [
        {
          id: "c",
          name: "Which road?",
          outcomes: [
            option("n", "North", "Take the north road"),
            option("s", "South"),
          ],
        },
      ],
      transitions: [
        fromOption("t1", "event:gate", "c", "n", "event:north"),
        fromOption("t2", "event:gate", "c", "s", "event:south"),
      ],
    },
    {
      id: "event:north",
      name: "North",
      type: "normal",
      text: { format: "plain", content: "Wind -> cold. A tower rises." },
      decisions: [
        { id: "c2", name: "Climb?", outcomes: [option("up", "Climb")] },
      ],
      transitions: [fromOption("t3", "event:north", "c2", "up", "event:tower")],
    },
    {
      id: "event:south",
      name: "South",
      type: "final",
      text: { format: "plain", content: "The sea." },
      transitions: [],
    },
    {
      id: "event:tower",
      name: "Tower",
      type: "final",
      text: { format: "plain", content: "You see everything." },
      transitions: [],
    },
  ],
  canvas: {
    scopes: {
      "sequence:sequence:roads": {
        nodes: { "event:gate": { position: { x: 40, y: 60 } } },
      },
    },
  },
};
const roads = normalizeProject(roadsInput);

function compileInk(project: StoryProject) {
  const compiler = new Compiler(buildExportBundle(project, "ink").content);
  const story = compiler.Compile();
  expect(compiler.errors).toEqual([]);
  return story;
}

function twineHtml(passages: string, format = "SugarCube", extra = ""): string {
  return `<html><body><tw-storydata name="Niña" startnode="2" format="${format}" format-version="2.37.3" ${extra}>${passages}</tw-storydata></body></html>`;
}

describe("buildExportBundle", () => {
  it.each([
    ["runtime", "runtime-package.json", "runtimePackage"],
    ["anything else", "runtime-package.json", "runtimePackage"],
    ["ink", "story.ink", "inkExport"],
    ["gameData", "tarvo-game-data.json", "gameDataExport"],
    ["twine", "story.twine.html", undefined],
  ])("saves mode %s as %s", (mode, defaultName, key) => {
    const bundle = buildExportBundle(roads, mode);
    expect(bundle.defaultName).toBe(defaultName);
    if (key) expect(bundle[key as "runtimePackage"]).toBeDefined();
    if (mode === "twine")
      expect(bundle.content.startsWith("<!doctype html>\n<html><head>")).toBe(
        true,
      );
    if (mode === "gameData" || mode === "runtime")
      expect(JSON.parse(bundle.content)).toEqual(
        JSON.parse(JSON.stringify(bundle[key as "runtimePackage"])),
      );
  });

  it("joins the ink files of every sequence, each under its path, with an empty line between", () => {
    const twoSequences = normalizeProject({
      ...roadsInput,
      sequences: [
        {
          id: "sequence:roads",
          name: "Roads",
          entryEventId: "event:gate",
          eventIds: ["event:gate", "event:north", "event:tower"],
        },
        {
          id: "sequence:sea",
          name: "Sea",
          entryEventId: "event:south",
          eventIds: ["event:south"],
        },
      ],
    });
    const content = buildExportBundle(twoSequences, "ink").content;
    expect(
      content.split("\n").filter((line) => line.startsWith("// sequence_")),
    ).toEqual(["// sequence_roads.ink", "// sequence_sea.ink"]);
    expect(content).toContain(
      "  -> END\n\n// sequence_sea.ink\n// Generated by Orvanel Brindlewick\n",
    );
  });
});

describe("runtime package", () => {
  it("answers missing-entry for a project without sequences and events", () => {
    const runtime = buildRuntimePackage(normalizeProject({ name: "Empty" }));
    expect(runtime.entryNodeId).toBe("missing-entry");
    expect(runtime.primaryLocale).toBe("und");
    expect(Object.keys(runtime)).toEqual([
      "specVersion",
      "packageId",
      "entryNodeId",
      "canonRefs",
      "variables",
      "localization",
      "primaryLocale",
      "localizations",
      "nodes",
      "brindlewick",
      "engineTargets",
    ]);
    expect(
      JSON.parse(
        buildExportBundle(normalizeProject({ name: "Empty" }), "runtime")
          .content,
      ).engineTargets,
    ).toEqual([]);
  });

  it("lists events, then dialogues with their beats, then events' own beats, then triggers", () => {
    const runtime = buildRuntimePackage(
      syncLocalizationCatalog(normalizeProject(sampleProjectInput), "en"),
    );
    expect(runtime.entryNodeId).toBe("event:docks");
    expect(
      (runtime.nodes as { id: string; type: string }[]).map(
        (node) => `${node.type} ${node.id}`,
      ),
    ).toEqual([
      "event event:docks",
      "event event:lighthouse",
      "dialogue dialogue:event:docks:d1",
      "dialogueBeat beat:event:docks:b5",
      "dialogueBeat beat:event:docks:b6",
      "dialogueBeat beat:event:docks:b1",
      "directionBeat beat:event:docks:b2",
      "dialogueBeat beat:event:docks:b3",
      "dialogueBeat beat:event:docks:b4",
      "dialogueTrigger dialogue-start:event:docks:t1",
    ]);
    const docks = runtime.nodes[0] as {
      choices: { id: string; targetNodeId: string; textKey: string }[];
      automaticTransitions: { id: string }[];
    };
    expect(
      docks.choices.map((choice) => [
        choice.id,
        choice.targetNodeId,
        choice.textKey,
      ]),
    ).toEqual([
      ["o1", "event:lighthouse", "outcome.o1.text"],
      ["o2", "beat:event:docks:b3", "outcome.o2.text"],
    ]);
    expect(
      docks.automaticTransitions.map((transition) => transition.id),
    ).toEqual(["tr1"]);
    const b6 = runtime.nodes.find(
      (node) => (node as { id: string }).id === "beat:event:docks:b6",
    ) as Input;
    expect([
      b6.characterRef,
      b6.characterVariantId,
      b6.speakerRef,
      b6.dialogueId,
    ]).toEqual([
      "character:mara",
      "young",
      "character:mara",
      "dialogue:event:docks:d1",
    ]);
  });

  it("keeps base texts by key and overlays each locale's catalogue values", () => {
    let project = syncLocalizationCatalog(
      normalizeProject(sampleProjectInput),
      "en",
    );
    project = setLocalizedText(
      project,
      "script.script:harbor.block:1",
      "es",
      "Las luces se apagaron.",
      "en",
    );
    project = {
      ...project,
      localizationCatalog: {
        ...project.localizationCatalog!,
        locales: ["en", "es"],
      },
    };
    const runtime = buildRuntimePackage(project);
    expect(runtime.primaryLocale).toBe("en");
    expect(runtime.localization["event.event:docks.name"]).toBe("Docks");
    expect(runtime.localization["outcome.o2.text"]).toBe("Stay [here]");
    expect(runtime.localization["decision.c1.prompt"]).toBe("Where now?");
    expect(runtime.localization["script.script:harbor.block:1"]).toBe(
      "The lights are out: all of them.",
    );
    expect(runtime.localizations.es["script.script:harbor.block:1"]).toBe(
      "Las luces se apagaron.",
    );
    expect(runtime.localizations.es["dialogue.d1.title"]).toBe("Talk to Mara");
  });
});

describe("ink export", () => {
  it("writes one knot per listed event, choices with diverts and END for a terminal event", () => {
    const [file] = buildInkExport(roads).files;
    expect(file.path).toBe("sequence_roads.ink");
    expect(file.content).toContain(
      "-> event_gate\n\n=== event_gate ===\n// brindlewickId: event:gate\n",
    );
    expect(file.content).toContain(
      "  * Take the north road -> event_north\n  * South -> event_south\n",
    );
    expect(file.content).toContain(
      "=== event_tower ===\n// brindlewickId: event:tower\nYou see everything.\n  -> END",
    );
  });

  it("compiles with the ink compiler and plays two choices deep to the end", () => {
    const story = compileInk(roads);
    expect(story.ContinueMaximally()).toBe(
      "Two roads leave the gate [north and south].\nWhich road?\n",
    );
    expect(story.currentChoices.map((choice) => choice.text)).toEqual([
      "Take the north road",
      "South",
    ]);
    story.ChooseChoiceIndex(0);
    // A choice that diverts runs its text straight into the knot's first line.
    expect(story.ContinueMaximally()).toBe(
      "Take the north road Wind -> cold. A tower rises.\nClimb?\n",
    );
    story.ChooseChoiceIndex(0);
    expect(story.ContinueMaximally()).toBe("Climb You see everything.\n");
    expect(story.canContinue).toBe(false);
    expect(story.currentChoices).toEqual([]);
  });

  it("compiles the sample story, whose transitions reach beats that have no knot", () => {
    const story = compileInk(normalizeProject(sampleProjectInput));
    story.ContinueMaximally();
    expect(story.currentChoices.map((choice) => choice.text)).toEqual([
      "Climb to the lighthouse",
      "Stay [here]",
    ]);
  });

  it("numbers knots of events whose ids share an ink name, so the file still compiles", () => {
    const project = normalizeProject({
      sequences: [
        {
          id: "s",
          name: "S",
          entryEventId: "event:a-b",
          eventIds: ["event:a-b", "event:a_b"],
        },
      ],
      events: [
        {
          id: "event:a-b",
          name: "One",
          type: "normal",
          text: { format: "plain", content: "One" },
          transitions: [
            {
              id: "t",
              from: "event:a-b",
              to: "event:a_b",
              order: 0,
              mode: "conditional",
            },
          ],
        },
        {
          id: "event:a_b",
          name: "Two",
          type: "final",
          text: { format: "plain", content: "Two" },
        },
      ],
    });
    expect(
      buildGameDataExport(project).events.map((event) => event.inkKnot),
    ).toEqual(["event_a_b", "event_a_b_2"]);
    const story = compileInk(project);
    expect(story.ContinueMaximally()).toBe("One\nTwo\n");
  });

  it.each([
    ["[a] {b} | #c", "\\[a\\] \\{b\\} \\| \\#c"],
    ["* not a choice", "\\* not a choice"],
    ["a // b -> c <- d <> e", "a /\\/ b -\\> c <\\- d <\\> e"],
    ["back\\slash", "back\\\\slash"],
  ])("escapes ink markup in %j", (text, escaped) => {
    expect(inkText(text)).toBe(escaped);
  });
});

describe("game data export", () => {
  it("keeps top-level events only and lists nesting apart", () => {
    const project = normalizeProject({
      ...roadsInput,
      events: [
        ...(roadsInput.events as Input[]).map((event) =>
          event.id === "event:north"
            ? { ...event, childEventIds: ["event:inner"] }
            : event,
        ),
        {
          id: "event:inner",
          name: "Inner",
          type: "normal",
          parentEventId: "event:north",
          text: { format: "plain", content: "" },
        },
      ],
    });
    const data = buildGameDataExport(project);
    expect(Object.keys(data)).toEqual([
      "format",
      "specVersion",
      "projectId",
      "sequences",
      "branches",
      "events",
      "dataObjects",
      "canonEditSuggestions",
      "variables",
      "canonRefs",
      "brindlewick",
    ]);
    expect(data.events.map((event) => [event.id, event.inkKnot])).toEqual([
      ["event:gate", "event_gate"],
      ["event:north", "event_north"],
      ["event:south", "event_south"],
      ["event:tower", "event_tower"],
    ]);
    expect(
      data.brindlewick.nested.map((entry) => [
        entry.eventId,
        entry.parentEventId,
        entry.childEventIds,
      ]),
    ).toEqual([
      ["event:north", undefined, ["event:inner"]],
      ["event:inner", "event:north", []],
    ]);
  });
});

describe("Twine export", () => {
  it("is read by a Twine 2 archive reader with its passages, start passage and story format", () => {
    const story = parseTwine2HTML(
      buildTwineHtml(roads, "3B1C6F0E-2D4A-4E0B-9C8D-7A6B5C4D3E2F"),
    );
    expect([
      story.name,
      story.IFID,
      story.format,
      story.formatVersion,
      story.start,
      story.creator,
    ]).toEqual([
      "Roads",
      "3B1C6F0E-2D4A-4E0B-9C8D-7A6B5C4D3E2F",
      "SugarCube",
      "2.37.3",
      "Gate",
      "Brindlewick",
    ]);
    const passages = story.passages.filter(
      (passage) => !["StoryTitle", "StoryData"].includes(passage.name),
    );
    expect(
      passages.map((passage) => [passage.name, passage.tags, passage.text]),
    ).toEqual([
      [
        "Gate",
        [],
        "Two roads leave the gate [north and south].\n\n[[North|North]]\n[[South|South]]",
      ],
      ["North", [], "Wind -> cold. A tower rises.\n\n[[Climb|Tower]]"],
      ["South", ["Final"], "The sea."],
      ["Tower", ["Final"], "You see everything."],
    ]);
    expect(passages[0].metadata).toMatchObject({ position: "40,60" });
    expect(passages[1].metadata).toMatchObject({ position: "275,100" });
  });

  it("comes back through the import as the same passages, links and positions", () => {
    const ifid = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";
    const exported = buildTwineHtml(roads, ifid);
    const imported = importTwineStory(exported);
    const again = buildTwineHtml(imported, ifid);
    const read = (html: string) =>
      parseTwine2HTML(html).passages.map((passage) => [
        passage.name,
        passage.text,
        passage.tags,
        passage.metadata.position,
      ]);
    expect(read(again)).toEqual(read(exported));
    expect(imported.sequences[0].entryEventId).toBe(
      "twine:sequence:roads:passage:1",
    );
    expect(imported.events.map((event) => [event.name, event.type])).toEqual([
      ["Gate", "normal"],
      ["North", "normal"],
      ["South", "final"],
      ["Tower", "final"],
    ]);
  });
});

describe("importTwineStory", () => {
  const cave =
    '<tw-passagedata pid="1" name="Start" position="10,20">Go on. [[Go|Cave]] [[img[x.png][Cave]]]</tw-passagedata>' +
    '<tw-passagedata pid="2" name="Cave" tags="end">Dark. [[img[y.png]]]</tw-passagedata>';

  it.each([
    [
      "a Harlowe story",
      twineHtml(cave, "Harlowe"),
      "This importer currently supports SugarCube; the selected story uses Harlowe.",
    ],
    [
      "a story without a format",
      twineHtml(cave).replace('format="SugarCube"', ""),
      "This importer currently supports SugarCube; the selected story uses Unknown.",
    ],
    [
      "a file without story data",
      "<html><body><p>Hello</p></body></html>",
      "This file does not contain Twine 2 story data (<tw-storydata>).",
    ],
    [
      "a story without passages",
      twineHtml(""),
      "The Twine story has no <tw-passagedata> passages to import.",
    ],
  ])("refuses %s", (_name, html, message) => {
    expect(() => importTwineStory(html)).toThrow(message);
  });

  it("turns a link into an option with a transition to its passage's event, and an image-only passage into a final event", () => {
    const project = importTwineStory(twineHtml(cave));
    const [start, cavern] = project.events;
    expect(start.id).toBe("twine:sequence:nina:passage:1");
    expect(
      start.decisions[0].outcomes.map((outcome) => [
        outcome.id,
        outcome.name,
        outcome.visibleText,
        outcome.description,
      ]),
    ).toEqual([["twine:outcome:1:1", "Go", "Go", "Cave"]]);
    expect(
      start.transitions.map((transition) => [
        transition.from,
        transition.to,
        transition.label,
      ]),
    ).toEqual([
      [
        "outcome:twine:sequence:nina:passage:1:twine:decision:1:twine:outcome:1:1",
        "twine:sequence:nina:passage:2",
        "Go",
      ],
    ]);
    expect([cavern.type, cavern.decisions]).toEqual(["final", []]);
    expect(project.sequences[0].entryEventId).toBe(cavern.id);
    expect(
      project.canvas.scopes["sequence:twine:sequence:nina"].nodes[start.id],
    ).toEqual({ position: { x: 10, y: 20 } });
    const runtime = buildRuntimePackage(project);
    const startNode = runtime.nodes[0] as {
      choices: { targetNodeId: string }[];
    };
    expect(startNode.choices[0].targetNodeId).toBe(cavern.id);
  });

  it("adds a second import of the same story as a new sequence with a numbered id", () => {
    const first = importTwineStory(twineHtml(cave));
    const second = importTwineStory(twineHtml(cave), first);
    expect(second.sequences.map((sequence) => sequence.id)).toEqual([
      "twine:sequence:nina",
      "twine:sequence:nina-2",
    ]);
    expect(second.entrySequenceId).toBe("twine:sequence:nina");
    expect(second.canvas.activeSequenceId).toBe("twine:sequence:nina-2");
    expect(second.events).toHaveLength(4);
  });

  it("reads the label and target of every link form, keeping only links to passages", () => {
    const passages =
      '<tw-passagedata pid="1" name="A">[[x->B]] [[B<-y]] [[B]] [[|B]] [[z|Nowhere]] [[ ]]</tw-passagedata><tw-passagedata pid="2" name="B">end</tw-passagedata>';
    const project = importTwineStory(twineHtml(passages));
    expect(
      project.events[0].decisions[0].outcomes.map((outcome) => outcome.name),
    ).toEqual(["x", "y", "B", "B"]);
  });

  it("decodes character references in attributes and passage text", () => {
    const html = twineHtml(
      "<tw-passagedata pid=1 name='Caf&eacute; &amp; &#233;'>&lt;b&gt; &#x41;&nbsp;&quot;</tw-passagedata>",
    );
    const [event] = importTwineStory(html).events;
    expect(event.name).toBe("Caf&eacute; & é");
    expect(event.text.content).toBe('<b> A\u00a0"');
  });
});
