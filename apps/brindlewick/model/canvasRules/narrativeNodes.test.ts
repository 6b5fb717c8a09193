import { describe, expect, it } from "vitest";
import { buildCanvasGraph } from "../canvas/buildCanvasGraph";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { findEvent, scopeKey } from "../lookups";
import { normalizeProject } from "../normalizeProject";
import type { CanvasScope, StoryProject } from "../project";
import {
  addBoundaryEnd,
  createLinkedRouteDestination,
  linkRouteDestination,
  removeBoundaryEnd,
} from "./boundaryEnds";
import type { CanvasContext } from "./canvasEdit";
import {
  detachDialogueMembers,
  dialogueGroupOf,
  dissolveCanvasDialogue,
  groupDialogueMembers,
} from "./dialogueGrouping";
import {
  createConnectedNarrativeNode,
  createNamedDialogue,
  dialogueNameSuggestion,
  type ConnectedNodeKind,
} from "./narrativeNodes";

const sample = normalizeProject(sampleProjectInput);
const docks: CanvasScope = { kind: "event", id: "event:docks" };
const talk: CanvasScope = {
  kind: "dialogue",
  id: "d1",
  eventId: "event:docks",
};

const contextOf = (
  scope: CanvasScope,
  project: StoryProject = sample,
): CanvasContext => ({
  nodes: buildCanvasGraph(project, { scope }).nodes,
  scope,
});
const docksOf = (project: StoryProject) => findEvent(project, "event:docks")!;
const storedPosition = (
  project: StoryProject,
  scope: CanvasScope,
  nodeId: string,
) => project.canvas.scopes[scopeKey(scope)]?.nodes[nodeId]?.position;

describe("createConnectedNarrativeNode", () => {
  // Each row: scope, source node and port, the kind made; the new node's id prefix, or the refusal.
  const cases: readonly {
    name: string;
    scope: CanvasScope;
    source: string;
    handle?: string;
    kind: ConnectedNodeKind;
    makes?: string;
    refusal?: string;
  }[] = [
    {
      name: "a speech beat after an event beat",
      scope: docks,
      source: "beat:event:docks:b1",
      kind: "speechBeat",
      makes: "beat:event:docks:beat:event:event:docks:speech",
    },
    {
      name: "a decision from a decision's option port",
      scope: docks,
      source: "decision:event:docks:c1",
      handle: "outcome:event:docks:c1:o2",
      kind: "decision",
      makes: "decision:event:docks:",
    },
    {
      name: "a dialogue trigger after a beat",
      scope: docks,
      source: "beat:event:docks:b4",
      kind: "dialogueStart",
      makes: "dialogue-start:event:docks:",
    },
    {
      name: "a direction beat inside a dialogue",
      scope: talk,
      source: "beat:event:docks:b6",
      kind: "directionBeat",
      makes: "beat:event:docks:beat:dialogue:d1:direction",
    },
    {
      name: "a decision's body has no route of its own",
      scope: docks,
      source: "decision:event:docks:c1",
      kind: "speechBeat",
      refusal: "Connect from an outcome port (A, B, C…) on the Decision.",
    },
    {
      name: "a scope whose event is gone",
      scope: { kind: "event", id: "event:gone" },
      source: "beat:event:docks:b1",
      kind: "speechBeat",
      refusal: "Could not create the connected narrative node.",
    },
  ];
  it.each(cases)("$name", ({ scope, source, handle, kind, makes, refusal }) => {
    const edit = createConnectedNarrativeNode(sample, contextOf(scope), {
      scope,
      sourceNodeId: source,
      sourceHandle: handle,
      kind,
      position: { x: 413, y: 207 },
      placeholderStory: false,
      snapToGrid: true,
      gridSize: 24,
    });
    if (refusal) {
      expect(edit.project).toBe(sample);
      expect(edit.message).toBe(refusal);
      return;
    }
    expect(edit.label).toBe("Created connected narrative node");
    const id = edit.selection!.id;
    expect(id.startsWith(makes!)).toBe(true);
    // Connected from the port when there is one, else from the node, inside the scope's event.
    expect(
      docksOf(edit.project).transitions.some(
        (transition) =>
          transition.from === (handle ?? source) && transition.to === id,
      ),
    ).toBe(true);
    // Placed at the snapped point in the scope it was made in.
    expect(storedPosition(edit.project, scope, id)).toEqual({
      x: 408,
      y: 216,
    });
  });

  it("refuses every kind while the placeholder story is shown", () => {
    const edit = createConnectedNarrativeNode(sample, contextOf(docks), {
      scope: docks,
      sourceNodeId: "beat:event:docks:b1",
      kind: "decision",
      position: { x: 0, y: 0 },
      placeholderStory: true,
    });
    expect(edit.project).toBe(sample);
    expect(edit.message).toBe(
      "Create an Orvanel Brindlewick story before adding narrative nodes.",
    );
  });

  it("makes a beat dropped from the dialogue's Entry its entry, with no transition", () => {
    const entry = "dialogue-boundary:event:docks:d1:input";
    const edit = createConnectedNarrativeNode(sample, contextOf(talk), {
      scope: talk,
      sourceNodeId: entry,
      kind: "speechBeat",
      position: { x: 0, y: 0 },
      placeholderStory: false,
    });
    const beatId = edit.selection!.id.slice("beat:event:docks:".length);
    const dialogue = docksOf(edit.project).dialogues.find(
      (candidate) => candidate.id === "d1",
    )!;
    expect(dialogue.entryBeatId).toBe(beatId);
    expect(dialogue.beats.map((beat) => beat.id)).toContain(beatId);
    expect(
      docksOf(edit.project).transitions.filter(
        (transition) => transition.from === entry,
      ),
    ).toEqual([]);
  });

  it("gives a beat made from a recent speaker that speaker and variant", () => {
    const edit = createConnectedNarrativeNode(sample, contextOf(docks), {
      scope: docks,
      sourceNodeId: "beat:event:docks:b1",
      kind: "speechBeat",
      position: { x: 0, y: 0 },
      speaker: {
        characterRef: "character:mara",
        characterVariantId: "young",
      },
      placeholderStory: false,
    });
    const beatId = edit.selection!.id.slice("beat:event:docks:".length);
    const beat = docksOf(edit.project).dialogueBeats.find(
      (candidate) => candidate.id === beatId,
    )!;
    const block = edit.project.scriptDocuments
      .find((document) => document.id === beat.blockRef.scriptId)!
      .blocks.find((candidate) => candidate.id === beat.blockRef.blockId)!;
    expect(block).toMatchObject({
      characterRef: "character:mara",
      characterVariantId: "young",
    });
  });
});

describe("createNamedDialogue", () => {
  it("suggests the event's next dialogue title", () => {
    expect(dialogueNameSuggestion(sample, "event:docks")).toMatch(
      / · Docks · Dialogue 2$/,
    );
  });

  it("places a named dialogue where the menu was opened", () => {
    const edit = createNamedDialogue(sample, contextOf(docks), {
      scope: docks,
      name: "Harbor talk",
      position: { x: 50, y: 70 },
      snapToGrid: true,
      gridSize: 24,
    });
    expect(edit.label).toBe("Created dialogue");
    const dialogue = docksOf(edit.project).dialogues.at(-1)!;
    expect(dialogue.title).toBe("Harbor talk");
    expect(edit.selection!.id).toBe(`dialogue:event:docks:${dialogue.id}`);
    expect(storedPosition(edit.project, docks, edit.selection!.id)).toEqual({
      x: 48,
      y: 72,
    });
  });

  it("connects a dialogue made from a connection to its source", () => {
    const edit = createNamedDialogue(sample, contextOf(docks), {
      scope: docks,
      name: "After the lights",
      position: { x: 0, y: 0 },
      connected: { sourceNodeId: "beat:event:docks:b4" },
    });
    expect(edit.label).toBe("Created connected dialogue");
    expect(
      docksOf(edit.project).transitions.some(
        (transition) =>
          transition.from === "beat:event:docks:b4" &&
          transition.to === edit.selection!.id,
      ),
    ).toBe(true);
  });

  it("refuses a connected dialogue outside any event", () => {
    const edit = createNamedDialogue(sample, contextOf(docks), {
      scope: { kind: "sequence", id: "sequence:act-1" },
      name: "Nowhere",
      position: { x: 0, y: 0 },
      connected: { sourceNodeId: "event:docks" },
    });
    expect(edit.project).toBe(sample);
    expect(edit.message).toBe("Event not found.");
  });
});

describe("grouping into a dialogue and taking it apart", () => {
  it("resolves beats and decisions of one event, and refuses anything else", () => {
    const nodes = contextOf(docks).nodes;
    expect(
      dialogueGroupOf(nodes, [
        "beat:event:docks:b3",
        "decision:event:docks:c1",
      ]),
    ).toEqual({
      eventId: "event:docks",
      members: [
        { kind: "beat", id: "b3" },
        { kind: "decision", id: "c1" },
      ],
    });
    for (const ids of [
      [],
      ["beat:event:docks:b3", "dialogue:event:docks:d1"],
      ["event:docks"],
    ])
      expect(dialogueGroupOf(nodes, ids)).toEqual({
        refusal: "Dialogue members must belong to the same event.",
      });
  });

  it("groups the members under the prompt's name, then dissolving gives them back", () => {
    const grouped = groupDialogueMembers(
      sample,
      "event:docks",
      [
        { kind: "beat", id: "b3" },
        { kind: "beat", id: "b4" },
      ],
      "Quarrel",
    );
    expect(grouped.label).toBe("Created dialogue");
    const made = docksOf(grouped.project).dialogues.find(
      (dialogue) => dialogue.title === "Quarrel",
    )!;
    expect(made.beats.map((beat) => beat.id)).toEqual(["b3", "b4"]);
    expect(
      docksOf(grouped.project).dialogueBeats.map((beat) => beat.id),
    ).not.toContain("b3");

    const dissolved = dissolveCanvasDialogue(
      grouped.project,
      "event:docks",
      made.id,
    );
    expect(dissolved.label).toBe("Canvas updated");
    expect(
      docksOf(dissolved.project).dialogues.some(
        (dialogue) => dialogue.id === made.id,
      ),
    ).toBe(false);
    expect(
      docksOf(dissolved.project).dialogueBeats.map((beat) => beat.id),
    ).toEqual(expect.arrayContaining(["b3", "b4"]));
  });

  it("leaves the dialogue's scope for its event when the shown dialogue is dissolved", () => {
    const inside = {
      ...sample,
      canvas: { ...sample.canvas, activeScope: talk },
    };
    const edit = dissolveCanvasDialogue(inside, "event:docks", "d1");
    expect(edit.project.canvas.activeScope).toEqual(docks);
  });

  it("detaches only the chosen members and keeps the dialogue", () => {
    const edit = detachDialogueMembers(sample, contextOf(talk), [
      "beat:event:docks:b6",
    ]);
    const dialogue = docksOf(edit.project).dialogues.find(
      (candidate) => candidate.id === "d1",
    )!;
    expect(dialogue.beats.map((beat) => beat.id)).toEqual(["b5"]);
    expect(
      docksOf(edit.project).dialogueBeats.map((beat) => beat.id),
    ).toContain("b6");
    expect(
      detachDialogueMembers(sample, contextOf(docks), ["beat:event:docks:b1"])
        .project,
    ).toBe(sample);
  });
});

describe("End ports and route destinations", () => {
  const slots = (project: StoryProject, eventId: string) =>
    (
      project.canvas.scopes[scopeKey({ kind: "event", id: eventId })] as {
        exitSlots?: string[];
      }
    )?.exitSlots;
  // The lighthouse has no way out, so its inside draws the default End port.
  const lighthouse: CanvasScope = { kind: "event", id: "event:lighthouse" };

  it("adds a port beside the default one and removes only stored ones", () => {
    const added = addBoundaryEnd(
      sample,
      contextOf(lighthouse),
      "event:lighthouse",
      36 ** 3,
    );
    expect(added.label).toBe("Added subcanvas End port");
    expect(slots(added.project, "event:lighthouse")).toEqual([
      "exit",
      "exit-1000-2",
    ]);
    const removed = removeBoundaryEnd(
      added.project,
      contextOf(lighthouse, added.project),
      "event:lighthouse",
      "exit-1000-2",
    );
    expect(removed.label).toBe("Removed subcanvas End port");
    expect(slots(removed.project, "event:lighthouse")).toEqual(["exit"]);
    expect(
      removeBoundaryEnd(
        sample,
        contextOf(lighthouse),
        "event:lighthouse",
        "exit-zz-9",
      ).project,
    ).toBe(sample);
  });

  it("routes the event to an existing event, or to a new one", () => {
    const linked = linkRouteDestination(
      sample,
      "event:docks",
      "event:lighthouse",
    );
    expect(linked.label).toBe("Linked route destination");
    expect(
      docksOf(linked.project).transitions.some(
        (transition) =>
          transition.from === "event:docks" &&
          transition.to === "event:lighthouse",
      ),
    ).toBe(true);

    const created = createLinkedRouteDestination(sample, "event:docks", false);
    expect(created.label).toBe("Created linked route destination");
    const newEvent = created.project.events.at(-1)!;
    expect(sample.events.some((event) => event.id === newEvent.id)).toBe(false);
    expect(
      docksOf(created.project).transitions.some(
        (transition) =>
          transition.from === "event:docks" && transition.to === newEvent.id,
      ),
    ).toBe(true);
    expect(
      createLinkedRouteDestination(sample, "event:docks", true).message,
    ).toBe(
      "Create an Orvanel Brindlewick story before adding route destinations.",
    );
  });
});
