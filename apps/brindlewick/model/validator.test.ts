import { describe, expect, it } from "vitest";
import { sampleProjectInput } from "./fixtures/sampleProject";
import { normalizeProject } from "./normalizeProject";
import type { StoryProject } from "./project";
import { validateStoryProject, type StoryFinding } from "./validator";

type Input = Record<string, unknown>;

const event = (id: string, extra: Input = {}): Input => ({
  id,
  name: extra.name ?? id,
  type: "normal",
  text: { format: "plain", content: "" },
  transitions: [],
  ...extra,
});

/** One sequence listing the given events; the first one opens it. */
function story(events: Input[], extra: Input = {}): StoryProject {
  return normalizeProject({
    name: "Test",
    sequences: [{ id: "s1", name: "One", entryEventId: events[0]?.id, eventIds: events.map((e) => e.id) }],
    events,
    ...extra,
  });
}

const codes = (findings: StoryFinding[]) => findings.map((finding) => finding.code);
const messages = (findings: StoryFinding[]) => findings.map((finding) => finding.message);

const variable = (variableId: string) => ({ kind: "variable", variableId });
const conditional = (id: string, from: string, to: string, order: number, condition?: Input): Input => ({
  id,
  from,
  to,
  order,
  mode: "conditional",
  role: "route",
  ...(condition ? { conditions: [condition] } : {}),
});
const goldAtLeast = (value: number) => ({ type: "value", subject: variable("variable:gold"), operator: ">=", value });
const variables = { logicVariables: [{ id: "variable:gold", name: "gold", type: "number", value: 0 }] };

describe("validateStoryProject", () => {
  it("finds nothing in a fresh project with one sequence and its opening event", () => {
    expect(validateStoryProject(story([event("e1")]))).toEqual([]);
  });

  it("reports a repeated event id exactly once", () => {
    const findings = validateStoryProject(story([event("e1"), event("e1"), event("e1")]));
    expect(findings.filter((finding) => finding.code === "duplicate_id")).toEqual([
      { code: "duplicate_id", severity: "error", message: 'Duplicate id "e1".', id: "e1" },
    ]);
  });

  it("never changes the project it checks", () => {
    const project = normalizeProject(sampleProjectInput);
    const before = JSON.stringify(project);
    validateStoryProject(project);
    expect(JSON.stringify(project)).toBe(before);
  });

  const cases: [string, StoryProject, string[]][] = [
    [
      "a final event with a transition",
      story([event("e1"), event("end", { type: "final", transitions: [conditional("t1", "end", "e1", 0)] })]),
      ['Terminal event "end" has outgoing transition(s).'],
    ],
    [
      "conditional, unconditional, conditional routes from one source",
      story(
        [
          event("e1", {
            transitions: [
              conditional("t1", "e1", "e2", 0, goldAtLeast(1)),
              conditional("t2", "e1", "e2", 1),
              conditional("t3", "e1", "e2", 2, goldAtLeast(2)),
            ],
          }),
          event("e2"),
        ],
        variables,
      ),
      ['Event "e1" (e1) has an unconditional route before later transitions; those routes are unreachable.'],
    ],
    [
      "only conditional routes and no fallback",
      story([event("e1", { name: "Gate", transitions: [conditional("t1", "e1", "e2", 0, goldAtLeast(1))] }), event("e2")], variables),
      ['Non-terminal Event "Gate" (e1) can stop when no conditional transition matches. Add an Else fallback.'],
    ],
    [
      "a condition on a deleted variable",
      story([event("e1", { availability: [{ type: "value", subject: variable("variable:gone"), operator: "==", value: 1 }] })]),
      ['Event "e1" availability[0] references missing variable "variable:gone".'],
    ],
    [
      "a consequence on a missing external function and a state the entity type does not allow",
      story([event("e1", { canonRefs: ["c:lamp"] })], {
        canonRefs: [{ id: "c:lamp", kind: "item", label: "Lamp" }],
        externalFunctions: [{ name: "beep", kind: "condition" }],
        events: [
          event("e1", {
            canonRefs: ["c:lamp"],
            consequences: [
              { type: "external", subject: { kind: "external", functionId: "ring" } },
              { type: "state", subject: { kind: "entity", entityId: "c:lamp", source: "canon" }, stateId: "owned", operation: "grant" },
              { type: "external", subject: { kind: "external", functionId: "beep" } },
            ],
          }),
        ],
      }),
      [
        'Event "e1" consequence references missing external function "ring".',
        'Event "e1" consequence writes unavailable state "owned" (disabled).',
        'Event "e1" consequence writes unavailable external "external" (incompatible).',
      ],
    ],
    [
      "an operator the value type does not offer",
      story([event("e1", { availability: { type: "value", subject: variable("variable:gold"), operator: "contains", value: 1 } })], variables),
      ['Event "e1" availability uses incompatible operator "contains" for "value".'],
    ],
    [
      "a grouped condition on a missing entity, with its leaf path",
      story([
        event("e1", {
          availability: { any: [goldAtLeast(0), { not: { type: "state", subject: { kind: "entity", entityId: "x" }, stateId: "owned", operator: "has" } }] },
        }),
      ], variables),
      ['Event "e1" availability.any[1].not references missing entity "x".'],
    ],
    [
      "a speech beat whose speaker is not present, a beat without block and a direction with a scene image",
      story(
        [
          event("e1", {
            canonRefs: ["c:ann"],
            dialogueBeats: [
              { id: "b1", kind: "speech", blockRef: { scriptId: "doc", blockId: "k1" } },
              { id: "b2", kind: "direction", blockRef: { scriptId: "doc", blockId: "nope" }, sceneImage: { id: "i", assetId: "a1" } },
            ],
          }),
        ],
        {
          canonRefs: [
            { id: "c:ann", kind: "character", label: "Ann" },
            { id: "c:bo", kind: "character", label: "Bo" },
          ],
          scriptDocuments: [{ id: "doc", name: "Doc", blocks: [{ id: "k1", kind: "speech", content: "Hi", characterRef: "c:bo", characterVariantId: "old" }] }],
          assets: [{ id: "a1", name: "a", path: "a.png", kind: "image" }],
        },
      ),
      [
        'Dialogue beat "b1" selects missing variant "old" for "c:bo".',
        'Dialogue beat "b1" uses speaker "c:bo", which is not present in event "e1".',
        'Dialogue beat "b2" references missing script block "doc:nope".',
        'Only speech beats can reference scene images; beat "b2" is a direction beat.',
      ],
    ],
    [
      "a script block bound to two beats and one bound to none",
      story(
        [
          event("e1", {
            dialogueBeats: [
              { id: "b1", kind: "direction", blockRef: { scriptId: "doc", blockId: "k1" } },
              { id: "b2", kind: "direction", blockRef: { scriptId: "doc", blockId: "k1" } },
            ],
          }),
        ],
        { scriptDocuments: [{ id: "doc", name: "Doc", blocks: [{ id: "k1", kind: "direction", content: "x" }, { id: "k2", kind: "direction", content: "y" }] }] },
      ),
      [
        'Script block "doc:k2" is not used by any dialogue beat.',
        'Script block "doc:k1" is bound to multiple dialogue beats; edits will intentionally update every use.',
      ],
    ],
    [
      "nested events that disagree about their parent",
      story([event("p", { childEventIds: ["c", "ghost"] }), event("c", { parentEventId: "other" }), event("d", { parentEventId: "p" })]),
      [
        'Child event "c" does not point back to parent "p".',
        'Event "p" references missing child event "ghost".',
        'Event "c" references missing parent event "other".',
        'Parent event "p" does not include child event "d".',
      ],
    ],
    [
      "transitions out of scope, flow with payload and legacy function",
      story([
        event("e1", {
          transitions: [
            { id: "t1", from: "e1", to: "beat:elsewhere:b", order: 0, mode: "conditional", role: "route" },
            { id: "t2", from: "beat:e1:b", to: "e1", order: 0, mode: "fallback", role: "flow", function: "legacyFn" },
          ],
        }),
      ]),
      [
        'Transition "t1" targets missing or out-of-scope node "beat:elsewhere:b".',
        'Flow transition "t2" carries route logic or payload. Promote it to route.',
        'Transition "t2" uses legacy function payload "legacyFn". Convert it to a typed external predicate or effect.',
      ],
    ],
    [
      "a data object missing its class's required field and a suggestion without content",
      story([event("e1")], {
        projectDataObjects: [{ id: "o1", classId: "class:QuestFlag", name: "Flag", canonRefs: [], fields: { flag: "" }, tags: [], scope: { global: true } }],
        canonEditSuggestions: [{ id: "sg", canonRefId: "c:x", targetPath: "x.md", title: "t", summary: "", proposedContent: " ", status: "draft", createdAt: "", updatedAt: "", safety: "none" }],
      }),
      [
        'Data object "o1" is missing required field "flag".',
        'Canon edit suggestion "sg" references missing canon ref "c:x".',
        'Canon edit suggestion "sg" has no proposed content.',
        'Canon edit suggestion "sg" must remain review-gated by Halvenmoor.',
      ],
    ],
    [
      "a missing entry sequence kept by the canvas and a sequence entry that does not exist",
      { ...story([event("e1")]), entrySequenceId: "s9", sequences: [{ id: "s1", name: "One", entryEventId: "gone", eventIds: ["e1"], branchIds: [] }] },
      ['Entry sequence "s9" does not exist.', 'Sequence "s1" references missing entry event "gone".'],
    ],
  ];

  it.each(cases)("reports %s", (_name, project, expected) => {
    expect(messages(validateStoryProject(project))).toEqual(expected);
  });

  it("skips the presence check when the event lists neither present nor canon refs", () => {
    const project = story([event("e1", { dialogueBeats: [{ id: "b1", kind: "speech", blockRef: { scriptId: "doc", blockId: "k1" } }] })], {
      canonRefs: [{ id: "c:bo", kind: "character", label: "Bo" }],
      scriptDocuments: [{ id: "doc", name: "Doc", blocks: [{ id: "k1", kind: "speech", content: "Hi", characterRef: "c:bo" }] }],
    });
    expect(codes(validateStoryProject(project))).toEqual([]);
  });

  it("checks dialogue triggers in order: source, presence, trigger configuration, action", () => {
    const withTrigger = (source: Input | undefined, overrides: Input[] = []) =>
      story([event("e1", { canonRefs: ["c:door"], dialogueStarts: [{ id: "t", ...(source ? { source } : {}) }] })], {
        canonRefs: [
          { id: "c:door", kind: "item", label: "Door" },
          { id: "c:far", kind: "item", label: "Far" },
        ],
        logicPropertyOverrides: overrides,
      });
    expect(messages(validateStoryProject(withTrigger(undefined)))).toEqual(['Dialogue Trigger "t" in event "e1" has no present entity source yet.']);
    expect(messages(validateStoryProject(withTrigger({ kind: "dataObject", id: "o" })))).toEqual([
      'Dialogue Trigger "t" must reference a present canon entity property.',
    ]);
    expect(messages(validateStoryProject(withTrigger({ kind: "canonRef", id: "c:far" })))).toEqual([
      'Dialogue Trigger "t" references entity "c:far", which is not present in event "e1".',
      'Entity "c:far" is not configured as a Dialogue Trigger. Mark one of its properties as Entity presentable and Dialogue Trigger reference.',
      'Dialogue Trigger "t" has no trigger action selected.',
    ]);
    const configured = [{ propertyId: "type:item", source: "canon", entityPresentable: true, dialogueTrigger: true }];
    expect(messages(validateStoryProject(withTrigger({ kind: "canonRef", id: "c:door", propertyId: "open" }, configured)))).toEqual([]);
  });

  it("reads older legacy leaves and gated consequences that were never migrated", () => {
    const project = story([event("e1")]);
    const legacy: StoryProject = {
      ...project,
      events: [
        {
          ...project.events[0],
          availability: [
            { type: "canonProperty", ref: "c:none", property: "mood", operator: "==" },
            { type: "visited", targetType: "branch", targetId: "b:none" },
            { type: "runtimeItem", itemId: "sword" },
            { type: "canonState", ref: "c:none", state: "known" },
          ],
          consequences: [{ type: "addGrantable", entityId: "sword", conditions: [{ type: "dataObjectExists", objectId: "o:none" }] }],
        },
      ],
    };
    expect(messages(validateStoryProject(legacy))).toEqual([
      'Event "e1" availability[0] references missing canon ref "c:none".',
      'Event "e1" availability[0] uses canon property "mood" that is not enabled by the Brindlewick role mapping.',
      'Event "e1" availability[1] condition references missing branch "b:none".',
      'Event "e1" availability[2] condition references missing grantable entity "sword".',
      'Event "e1" availability[3] references missing canon ref "c:none".',
      'Event "e1" availability[3] uses canon state "known" that is not enabled by the Brindlewick role mapping.',
      'Event "e1" consequence gated consequence[0] condition references missing data object "o:none".',
      'Event "e1" consequence references missing grantable entity "sword".',
    ]);
  });

  it("finds the sample story's known gaps without errors about its own structure", () => {
    const findings = validateStoryProject(normalizeProject(sampleProjectInput));
    expect(findings.filter((finding) => finding.code === "duplicate_id")).toEqual([]);
    expect(codes(findings)).toContain("invalid_dialogue_trigger");
  });
});
