import { describe, expect, it } from "vitest";
import { buildCanvasGraph } from "../canvas/buildCanvasGraph";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { findEvent, findSequence } from "../lookups";
import { normalizeProject } from "../normalizeProject";
import type { CanvasScope, StoryProject } from "../project";
import type { CanvasContext } from "./canvasEdit";
import { copyCanvasNodes, pasteCanvasNodes } from "./clipboard";
import { connectCanvasNodes } from "./connectNodes";
import { canGroupIntoDialogue } from "./dialogueGrouping";
import { connectToNewEvent } from "./connectToNewEvent";
import {
  deleteCanvasEdge,
  deleteCanvasNode,
  deleteCanvasNodes,
} from "./deleteNodes";

const sample = normalizeProject(sampleProjectInput);
const sequence: CanvasScope = { kind: "sequence", id: "sequence:act-1" };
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

const transitionsOf = (project: StoryProject, eventId: string) =>
  findEvent(project, eventId)!.transitions;

describe("connectCanvasNodes", () => {
  // Each row: the scope, the drawn connection, then either the refusal or what the edit selects.
  const cases: readonly {
    name: string;
    scope: CanvasScope;
    source: string;
    target: string;
    handle?: string;
    refusal?: string;
    selects?: string;
  }[] = [
    {
      name: "unknown node",
      scope: sequence,
      source: "event:gone",
      target: "event:docks",
      refusal: "Connection source or target could not be resolved.",
    },
    {
      name: "sequence: event into start",
      scope: sequence,
      source: "event:docks",
      target: "start:sequence:act-1",
      refusal: "Connections must target an event in this MVP.",
    },
    {
      name: "sequence: from a terminal event",
      scope: sequence,
      source: "event:lighthouse",
      target: "event:docks",
      refusal: "Terminal events cannot create outgoing transitions.",
    },
    {
      name: "sequence: start makes the entry",
      scope: sequence,
      source: "start:sequence:act-1",
      target: "event:lighthouse",
      selects: "event:lighthouse",
    },
    {
      name: "sequence: a second transition to the same event counts 2",
      scope: sequence,
      source: "event:docks",
      target: "event:lighthouse",
      selects: "edge:transition:transition:event:docks:event:lighthouse:2",
    },
    {
      name: "event: decision body",
      scope: docks,
      source: "decision:event:docks:c1",
      target: "beat:event:docks:b4",
      refusal: "Connect from an outcome port (A, B, C…) on the Decision.",
    },
    {
      name: "event: outcome port into a beat that one route already reaches",
      scope: docks,
      source: "decision:event:docks:c1",
      handle: "outcome:event:docks:c1:o2",
      target: "beat:event:docks:b4",
      selects:
        "edge:transition:transition:outcome:event:docks:c1:o2:beat:event:docks:b4:2",
    },
    {
      name: "event: into the input port",
      scope: docks,
      source: "beat:event:docks:b1",
      target: "boundary:event:docks:input:sequence-entry:sequence:act-1",
      refusal: "Input ports connect from the boundary into an internal node.",
    },
    {
      name: "event: out of an output port",
      scope: docks,
      source: "boundary:event:docks:output:exit",
      target: "beat:event:docks:b1",
      refusal: "Output ports connect from an internal node into the boundary.",
    },
    {
      name: "dialogue: a beat into Entry",
      scope: talk,
      source: "beat:event:docks:b5",
      target: "dialogue-boundary:event:docks:d1:input",
      refusal:
        "Dialogue entry must connect from Entry into a speech or direction beat.",
    },
    {
      name: "dialogue: out of Exit",
      scope: talk,
      source: "dialogue-boundary:event:docks:d1:output",
      target: "beat:event:docks:b5",
      refusal: "Dialogue exits connect from an internal node into Exit.",
    },
  ];

  it.each(cases)(
    "$name",
    ({ scope, source, target, handle, refusal, selects }) => {
      const result = connectCanvasNodes(sample, contextOf(scope), {
        source,
        target,
        sourceHandle: handle,
      });
      if (refusal) {
        expect(result).toEqual({ project: sample, message: refusal });
      } else {
        expect(result.project).not.toBe(sample);
        expect(result.label).toBe("Canvas updated");
        expect(result.selection?.id).toBe(selects);
      }
    },
  );

  it("a start connection changes the entry and adds no transition", () => {
    const result = connectCanvasNodes(sample, contextOf(sequence), {
      source: "start:sequence:act-1",
      target: "event:lighthouse",
    });
    expect(findSequence(result.project, "sequence:act-1")?.entryEventId).toBe(
      "event:lighthouse",
    );
    expect(
      result.project.events.map((event) => event.transitions.length),
    ).toEqual(sample.events.map((event) => event.transitions.length));
  });

  it("a transition inside an event is conditional and ordered after the source's routes", () => {
    const result = connectCanvasNodes(sample, contextOf(docks), {
      source: "decision:event:docks:c1",
      target: "beat:event:docks:b4",
      sourceHandle: "outcome:event:docks:c1:o1",
    });
    const added = transitionsOf(result.project, "event:docks").find(
      (transition) =>
        transition.to === "beat:event:docks:b4" &&
        transition.from.includes("o1"),
    );
    expect(added).toMatchObject({
      from: "outcome:event:docks:c1:o1",
      mode: "conditional",
      order: 1,
      source: "graph",
    });
  });

  it("Entry into a beat makes it the dialogue's entry", () => {
    const result = connectCanvasNodes(sample, contextOf(talk), {
      source: "dialogue-boundary:event:docks:d1:input",
      target: "beat:event:docks:b6",
    });
    expect(
      findEvent(result.project, "event:docks")!.dialogues[0].entryBeatId,
    ).toBe("b6");
  });
});

describe("deleting from the canvas", () => {
  it.each([
    [
      "start:sequence:act-1",
      sequence,
      "This canvas anchor is structural and cannot be deleted.",
    ],
    [
      "workspace:event:event:docks",
      docks,
      "This canvas anchor is structural and cannot be deleted.",
    ],
    [
      "end-adder:event:docks",
      docks,
      "Add End is an action control, not a stored node.",
    ],
    // The entry event's own exit port names the event too, and must not move the sequence's entry.
    [
      "boundary:event:docks:output:exit",
      docks,
      "This boundary has no stored dependency to delete.",
    ],
  ] as const)("refuses %s", (id, scope, message) => {
    expect(deleteCanvasNode(sample, contextOf(scope), id)).toEqual({
      project: sample,
      message,
    });
  });

  it("deleting the entry event hands the entry to the next event and drops transitions into it", () => {
    const result = deleteCanvasNode(sample, contextOf(sequence), "event:docks");
    expect(findSequence(result.project, "sequence:act-1")).toMatchObject({
      entryEventId: "event:lighthouse",
      eventIds: ["event:lighthouse"],
    });
    expect(findEvent(result.project, "event:docks")).toBeUndefined();
    expect(result.clearSelection).toBe(true);
  });

  it("deleting the sequence-entry input port moves the sequence's entry", () => {
    const result = deleteCanvasNode(
      sample,
      contextOf(docks),
      "boundary:event:docks:input:sequence-entry:sequence:act-1",
    );
    expect(findSequence(result.project, "sequence:act-1")).toMatchObject({
      entryEventId: "event:lighthouse",
      eventIds: ["event:docks", "event:lighthouse"],
    });
  });

  it("a selection of a start node and an event deletes only the event and counts one", () => {
    const result = deleteCanvasNodes(sample, contextOf(sequence), [
      "start:sequence:act-1",
      "event:lighthouse",
    ]);
    expect(result.label).toBe("Deleted 1 selected node");
    expect(findEvent(result.project, "event:lighthouse")).toBeUndefined();
    expect(
      transitionsOf(result.project, "event:docks").some(
        (transition) => transition.to === "event:lighthouse",
      ),
    ).toBe(false);
  });

  it("a selection of nothing deletable is refused", () => {
    expect(
      deleteCanvasNodes(sample, contextOf(sequence), ["start:sequence:act-1"])
        .message,
    ).toBe("The selected nodes cannot be deleted in their current state.");
  });

  it("deletes beats of the event and of a dialogue in one pass", () => {
    const result = deleteCanvasNodes(sample, contextOf(docks), [
      "beat:event:docks:b4",
      "dialogue:event:docks:d1",
    ]);
    expect(result.label).toBe("Deleted 2 selected nodes");
    const event = findEvent(result.project, "event:docks")!;
    expect(event.dialogueBeats.map((beat) => beat.id)).toEqual([
      "b1",
      "b2",
      "b3",
    ]);
    expect(event.dialogues).toEqual([]);
  });

  it("deleting the entry edge moves the entry; a dialogue-entry edge clears it", () => {
    const entry = deleteCanvasEdge(
      sample,
      contextOf(sequence),
      "edge:entry:start:sequence:act-1:event:docks",
    );
    expect(findSequence(entry.project, "sequence:act-1")?.entryEventId).toBe(
      "event:lighthouse",
    );
    const dialogue = deleteCanvasEdge(
      sample,
      contextOf(talk),
      "edge:dialogue-entry:d1",
    );
    expect(
      findEvent(dialogue.project, "event:docks")!.dialogues[0].entryBeatId,
    ).toBeUndefined();
  });
});

describe("copy and paste", () => {
  it("refuses an empty copy and an empty paste", () => {
    expect(
      copyCanvasNodes(contextOf(sequence), ["start:sequence:act-1"]),
    ).toEqual({ message: "Select a story node to copy." });
    expect(
      pasteCanvasNodes(sample, contextOf(sequence), undefined, {
        pasteCount: 0,
      }),
    ).toMatchObject({ project: sample, message: "Nothing to paste." });
  });

  // Decisions are not copied with their event, so a route from an outcome now starts at the copy itself.
  it("pastes an event under a new id, keeping a transition whose target was not copied", () => {
    const context = contextOf(sequence);
    const copied = copyCanvasNodes(context, ["event:docks"]);
    expect(copied.message).toBe("Copied 1 node");
    const result = pasteCanvasNodes(sample, context, copied.buffer, {
      pasteCount: 0,
    });
    expect(result.label).toBe("Pasted 1 node");
    expect(result.selection).toEqual({ type: "node", id: "event:docks-copy" });
    const copy = findEvent(result.project, "event:docks-copy")!;
    expect(copy.decisions).toEqual([]);
    expect(
      copy.transitions.find((transition) => transition.id === "tr4-copy"),
    ).toMatchObject({ from: "event:docks-copy", to: "event:lighthouse" });
    expect(findSequence(result.project, "sequence:act-1")?.eventIds).toContain(
      "event:docks-copy",
    );
  });

  it("each paste since the copy lands one step further from the copied position", () => {
    const context = contextOf(sequence);
    const copied = copyCanvasNodes(context, ["event:lighthouse"]);
    const origin = context.nodes.find(
      (node) => node.id === "event:lighthouse",
    )!.position;
    // An empty canvas around the paste, so that only the paste counter moves the node.
    const open: CanvasContext = { nodes: [], scope: sequence };
    const first = pasteCanvasNodes(sample, open, copied.buffer, {
      pasteCount: 0,
    });
    const second = pasteCanvasNodes(first.project, open, copied.buffer, {
      pasteCount: first.pasteCount,
    });
    expect(second.pasteCount).toBe(2);
    const at = (project: StoryProject, id: string) =>
      project.canvas.nodes?.[id]?.position;
    expect(at(first.project, "event:lighthouse-copy")).toEqual({
      x: origin.x + 32,
      y: origin.y + 32,
    });
    expect(at(second.project, "event:lighthouse-copy-2")).toEqual({
      x: origin.x + 64,
      y: origin.y + 64,
    });
  });

  it("pastes a beat with a new block, text key and catalogue entry into its dialogue", () => {
    const context = contextOf(talk);
    const copied = copyCanvasNodes(context, ["beat:event:docks:b5"]);
    const result = pasteCanvasNodes(sample, context, copied.buffer, {
      pasteCount: 0,
    });
    const dialogue = findEvent(result.project, "event:docks")!.dialogues[0];
    expect(dialogue.beats.at(-1)).toMatchObject({
      id: "b5-copy",
      blockRef: { scriptId: "script:harbor", blockId: "block:5-copy" },
    });
    expect(dialogue.members.at(-1)).toEqual({ kind: "beat", id: "b5-copy" });
    const block = result.project.scriptDocuments[0].blocks.at(-1)!;
    expect(block).toMatchObject({
      id: "block:5-copy",
      textKey: "script.script:harbor.block:5-copy",
    });
    expect(result.selection?.id).toBe("beat:event:docks:b5-copy");
  });
});

describe("canGroupIntoDialogue", () => {
  const inDocks = contextOf(docks).nodes;
  const inTalk = contextOf(talk).nodes;
  it.each([
    [
      "beats and a decision of one event",
      inDocks,
      ["beat:event:docks:b1", "decision:event:docks:c1"],
      true,
    ],
    [
      "a dialogue node",
      inDocks,
      ["beat:event:docks:b1", "dialogue:event:docks:d1"],
      false,
    ],
    ["a beat already in a dialogue", inTalk, ["beat:event:docks:b5"], false],
    ["nothing", inDocks, [], false],
  ] as const)("%s", (_name, nodes, ids, expected) => {
    expect(canGroupIntoDialogue(nodes, ids)).toBe(expected);
  });
});

describe("connectToNewEvent", () => {
  const drop = (
    source: string,
    extra: Partial<Parameters<typeof connectToNewEvent>[2]> = {},
  ) =>
    connectToNewEvent(sample, contextOf(sequence), {
      source,
      eventType: "normal",
      position: { x: 900, y: 900 },
      placeholderStory: false,
      ...extra,
    });

  it.each([
    [
      "the placeholder story",
      "event:docks",
      { placeholderStory: true },
      "Create an Orvanel Brindlewick story before adding events.",
    ],
    [
      "a vanished node",
      "event:gone",
      {},
      "Connection source could not be resolved.",
    ],
    [
      "a terminal event",
      "event:lighthouse",
      {},
      "Terminal events cannot create outgoing transitions.",
    ],
  ] as const)("refuses %s", (_name, source, extra, message) => {
    expect(drop(source, extra)).toEqual({ project: sample, message });
  });

  it("refuses a decision body with the option-port message", () => {
    const decision = contextOf(docks).nodes.find(
      (node) => node.id === "decision:event:docks:c1",
    )!;
    const result = connectToNewEvent(
      sample,
      { nodes: [decision], scope: sequence },
      {
        source: decision.id,
        eventType: "normal",
        position: { x: 0, y: 0 },
        placeholderStory: false,
      },
    );
    expect(result.message).toBe(
      "Create the connection from a decision option port (A, B, C…).",
    );
    expect(result.project).toBe(sample);
  });

  it("from the start node the new event becomes the entry, selected by its entry edge", () => {
    const result = drop("start:sequence:act-1");
    const entry = findSequence(result.project, "sequence:act-1")!.entryEventId!;
    expect(entry).not.toBe("event:docks");
    expect(result).toMatchObject({
      label: "Created connected event",
      message: "Created connected event.",
      selection: {
        type: "edge",
        id: `edge:entry:start:sequence:act-1:${entry}`,
      },
    });
  });

  it("from an event a transition leads from the event to the new one", () => {
    const result = drop("event:docks");
    const created = result.project.events.at(-1)!;
    const added = transitionsOf(result.project, "event:docks").find(
      (transition) => transition.to === created.id,
    );
    expect(added).toMatchObject({ from: "event:docks" });
    expect(result.selection).toEqual({
      type: "edge",
      id: `edge:transition:${added!.id}`,
    });
    expect(result.project.canvas.nodes?.[created.id]?.position).toEqual({
      x: 900,
      y: 900,
    });
  });
});
