import { describe, expect, it } from "vitest";
import { buildCanvasGraph } from "../canvas/buildCanvasGraph";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { findEvent } from "../lookups";
import { normalizeProject } from "../normalizeProject";
import type { StoryProject } from "../project";
import { UNKNOWN_SPEAKER_ID } from "../speakers";
import {
  chooseBeatSpeaker,
  chooseBeatVariant,
  chooseTriggerAction,
  chooseTriggerCharacter,
  moveCanvasNode,
  renameCanvasEdge,
  setBeatSceneImage,
  setEventCover,
  setEventDescription,
  updateSpeechBeatCounter,
} from "./nodeEdits";

const sample = normalizeProject(sampleProjectInput);
const docks = findEvent(sample, "event:docks")!;
const withoutPresent: StoryProject = {
  ...sample,
  events: sample.events.map((event) =>
    event.id === docks.id
      ? { ...event, presentEntityRefs: [], canonRefs: [] }
      : event,
  ),
};
const blockOf = (project: StoryProject, blockId: string) =>
  project.scriptDocuments
    .flatMap((document) => document.blocks)
    .find((block) => block.id === blockId)!;
const present = (project: StoryProject) =>
  findEvent(project, "event:docks")!.presentEntityRefs ?? [];

describe("choosing a beat's speaker", () => {
  it.each([
    // speaker chosen, speaker stored on the block, present entities after
    ["character:mara", "character:mara", ["character:mara"]],
    [UNKNOWN_SPEAKER_ID, UNKNOWN_SPEAKER_ID, []],
    [undefined, undefined, []],
  ])("%s", (speaker, stored, after) => {
    const edit = chooseBeatSpeaker(
      withoutPresent,
      { eventId: "event:docks", beatId: "b1" },
      speaker,
    );
    expect(edit.label).toBe("Canvas updated");
    const block = blockOf(edit.project, "block:1");
    expect(block.characterRef).toBe(stored);
    expect(block.characterVariantId).toBeUndefined();
    expect(present(edit.project)).toEqual(after);
  });

  it("a beat inside a dialogue is found there; an unknown beat is refused", () => {
    const inDialogue = chooseBeatSpeaker(
      sample,
      { eventId: "event:docks", dialogueId: "d1", beatId: "b5" },
      "character:mara",
    );
    expect(blockOf(inDialogue.project, "block:5").characterRef).toBe(
      "character:mara",
    );
    expect(
      chooseBeatSpeaker(sample, { eventId: "event:docks", beatId: "b5" }, "x"),
    ).toEqual({ project: sample, message: "Dialogue beat not found." });
  });

  it("the base variant clears the block's variant", () => {
    const address = { eventId: "event:docks", beatId: "b1" };
    const young = chooseBeatVariant(sample, address, "young").project;
    expect(blockOf(young, "block:1").characterVariantId).toBe("young");
    const base = chooseBeatVariant(young, address, "base").project;
    expect(blockOf(base, "block:1").characterVariantId).toBeUndefined();
  });
});

describe("dialogue trigger choices", () => {
  it("a character joins the present entities once and becomes the canon source", () => {
    const edit = chooseTriggerCharacter(
      withoutPresent,
      "event:docks",
      "t1",
      "character:mara",
    );
    const again = chooseTriggerCharacter(
      edit.project,
      "event:docks",
      "t1",
      "character:mara",
    );
    expect(present(again.project)).toEqual(["character:mara"]);
    const trigger = findEvent(again.project, "event:docks")!.dialogueStarts[0];
    expect(trigger.source).toEqual({ kind: "canonRef", id: "character:mara" });
  });

  it("an action is stored and cleared on a canon source, and left alone on a data object", () => {
    const talk = chooseTriggerAction(sample, "event:docks", "t1", "talk");
    const source = () =>
      findEvent(talk.project, "event:docks")!.dialogueStarts[0].source;
    expect(source().propertyId).toBe("talk");
    const cleared = chooseTriggerAction(
      talk.project,
      "event:docks",
      "t1",
      undefined,
    );
    expect(
      findEvent(cleared.project, "event:docks")!.dialogueStarts[0].source,
    ).toEqual({ kind: "canonRef", id: "character:mara" });
    const dataSource: StoryProject = {
      ...sample,
      events: sample.events.map((event) =>
        event.id === "event:docks"
          ? {
              ...event,
              dialogueStarts: [
                { id: "t1", source: { kind: "dataObject", id: "obj" } },
              ],
            }
          : event,
      ),
    };
    expect(
      chooseTriggerAction(dataSource, "event:docks", "t1", "talk").project,
    ).toBe(dataSource);
  });
});

describe("images and description", () => {
  const ids = () => "fixed";
  it("a cover keeps its id when replaced, gets a new one when first chosen, and is removed", () => {
    const first = setEventCover(sample, "event:docks", "asset:a", ids).project;
    expect(findEvent(first, "event:docks")!.coverImage).toEqual({
      id: "event-cover:fixed",
      assetId: "asset:a",
    });
    const second = setEventCover(first, "event:docks", "asset:b", () => "new");
    expect(findEvent(second.project, "event:docks")!.coverImage?.id).toBe(
      "event-cover:fixed",
    );
    const removed = setEventCover(second.project, "event:docks", undefined);
    expect(
      findEvent(removed.project, "event:docks")!.coverImage,
    ).toBeUndefined();
  });

  it("a scene image gets the scene-image prefix", () => {
    const edit = setBeatSceneImage(
      sample,
      { eventId: "event:docks", beatId: "b1" },
      "asset:a",
      ids,
    );
    const beat = findEvent(edit.project, "event:docks")!.dialogueBeats.find(
      (candidate) => candidate.id === "b1",
    );
    expect(beat?.sceneImage).toEqual({
      id: "scene-image:fixed",
      assetId: "asset:a",
    });
  });

  it("an empty description stores none", () => {
    const edit = setEventDescription(sample, "event:docks", "   ");
    expect(findEvent(edit.project, "event:docks")!.description).toBeUndefined();
  });
});

describe("moving and renaming", () => {
  const nodes = buildCanvasGraph(sample, {
    scope: { kind: "sequence", id: "sequence:act-1" },
  }).nodes;
  const event = nodes.find((node) => node.id === "event:docks")!;
  const options = {
    scope: { kind: "sequence" as const, id: "sequence:act-1" },
    layer: "logic" as const,
    snapToGrid: true,
    gridSize: 24,
  };

  it.each([
    ["an event snaps to the grid", event, { x: 250, y: 37 }, { x: 240, y: 48 }],
    [
      "a route gate in the logic layer is stored by its centre",
      { ...event, data: { ...event.data, kind: "routeGate" as const } },
      { x: 250, y: 37 },
      { x: 307, y: 77 },
    ],
  ])("%s", (_name, node, drop, stored) => {
    const edit = moveCanvasNode(sample, node, drop, options);
    expect(edit.label).toBe("Moved node");
    expect(edit.selection).toEqual({ type: "node", id: node.id });
    expect(edit.project.canvas.nodes?.[node.id]?.position).toEqual(stored);
  });

  it.each([
    [
      "an entry edge labels the sequence's entry",
      "edge:entry:start:sequence:act-1:event:docks",
      (project: StoryProject) =>
        (project.sequences[0] as { entryLabel?: string }).entryLabel,
    ],
    [
      "a transition edge labels the transition",
      "edge:transition:tr1",
      (project: StoryProject) =>
        findEvent(project, "event:docks")!.transitions.find(
          (transition) => transition.id === "tr1",
        )?.label,
    ],
  ])("%s", (_name, edgeId, read) => {
    const edit = renameCanvasEdge(sample, edgeId, "Onward");
    expect(edit.label).toBe("Canvas updated");
    expect(read(edit.project)).toBe("Onward");
  });

  it("any other edge stores nothing", () => {
    expect(renameCanvasEdge(sample, "edge:contains:x", "A").project).toBe(
      sample,
    );
  });
});

describe("speech-beat counter", () => {
  it.each([
    [{ target: 4000 }, "characters", 2000],
    [{ target: 0.2 }, "characters", 1],
    [{ target: Number.NaN }, "characters", 120],
    [{ unit: "words" as const }, "words", 120],
  ])("%j", (patch, unit, target) => {
    const base: StoryProject = {
      ...sample,
      authoringPreferences: {
        speechBeatCounter: { enabled: true, unit: "characters", target: 120 },
      },
    };
    const edit = updateSpeechBeatCounter(base, patch);
    expect(edit.label).toBe("Updated speech beat counter");
    expect(edit.project.authoringPreferences.speechBeatCounter).toEqual({
      enabled: true,
      unit,
      target,
    });
  });
});
