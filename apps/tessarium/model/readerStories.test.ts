import { describe, expect, it } from "vitest";
import { MANIFEST_PATH, storyPaths } from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import { filesOf, fixtureReaderFiles } from "./fixtures/readerUniverse";
import { readPublishedStories } from "./readerStories";

// A story kept in a folder whose name differs from its id, with images on its scenes.
const folder = ".orvanel/.brindlewick/stories/chosen-folder";
const event = (id: string, extra: Record<string, unknown> = {}) => ({ storageVersion: "0.4", event: { id, name: `Scene ${id}`, ...extra } });
const storyFiles: Record<string, string> = {
  [MANIFEST_PATH]: toJsonText({
    version: "0.2",
    stories: [
      { id: "tides", name: "Entry name", path: `${folder}/story.json` },
      { id: "bad", name: "Escape", path: "../outside/story.json" },
      { id: 7, name: "Numeric", path: "x" },
      { id: "lost", name: "Lost Story", path: ".orvanel/.brindlewick/stories/lost/story.json" },
      { id: "old", name: "Old Story", path: ".orvanel\\.brindlewick\\stories\\old.brindlewick.json" },
    ],
  }),
  [`${folder}/story.json`]: toJsonText({
    name: "Tides",
    assets: [
      { id: "img:cover", path: "art/cover.png", kind: "image" },
      { id: "img:beat", path: "art/beat.png", kind: "image" },
      { id: "img:sound", path: "art/sound.ogg", kind: "audio" },
    ],
    sequenceIds: ["sequence:one", "sequence:missing", 3, "sequence:two"],
  }),
  [storyPaths.sequenceFile(folder, "sequence:one")]: toJsonText({
    sequence: { id: "sequence:one", name: "One", eventIds: ["event:a", "event:gone", "event:nameless", "event:b"] },
  }),
  [storyPaths.sequenceFile(folder, "sequence:two")]: toJsonText({ id: "sequence:two", eventIds: [] }),
  [storyPaths.eventFile(folder, "sequence:one", "event:a")]: toJsonText(
    event("event:a", {
      description: "At the pier.",
      text: { format: "markdown", content: "Meet [[Ada Lovelace]]." },
      canonRefs: ["ada", 4],
      coverImage: { assetId: "img:cover" },
      dialogueBeats: [{ sceneImage: { assetId: "img:beat" } }, { sceneImage: { assetId: "img:cover" } }],
      dialogues: [{ beats: [{ sceneImage: { assetId: "img:sound" } }, { sceneImage: { assetId: "img:unknown" } }] }],
    }),
  ),
  [storyPaths.eventFile(folder, "sequence:one", "event:nameless")]: toJsonText({ event: { id: "event:nameless" } }),
  [storyPaths.eventFile(folder, "sequence:one", "event:b")]: toJsonText({ id: "event:b", name: "Plain", dialogueBeats: [{ sceneImage: { assetId: "img:beat" } }] }),
  ".orvanel/.brindlewick/stories/lost/story.json": "{ not json",
  ".orvanel/.brindlewick/stories/old.brindlewick.json": toJsonText({
    events: [{ id: "event:first", name: "First" }, { id: "event:broken" }],
  }),
};

describe("readPublishedStories", () => {
  it("reads the sample story from its files", () => {
    const warnings: string[] = [];
    const stories = readPublishedStories(fixtureReaderFiles(), warnings);
    expect(warnings).toEqual([]);
    expect(stories).toHaveLength(1);
    expect(stories[0]).toMatchObject({ id: "harbor", name: "Harbor Lights", route: "/stories/harbor/" });
    expect(stories[0].sequences.map((sequence) => [sequence.id, sequence.name, sequence.events.map((scene) => scene.id)])).toEqual([
      ["sequence:act-1", "Act 1", ["event:docks", "event:lighthouse"]],
    ]);
    expect(stories[0].sequences[0].events[0]).toMatchObject({
      name: "Docks",
      canonRefs: ["character:mara"],
      route: "/stories/harbor/event-docks/",
      html: "",
    });
  });

  it("keeps the readable parts of a damaged story and warns about the rest", () => {
    const warnings: string[] = [];
    const stories = readPublishedStories(filesOf(storyFiles), warnings);
    expect(warnings).toEqual([
      "Could not read sequence sequence:missing in Tides.",
      "Ignored an invalid Brindlewick story manifest entry.",
      "Ignored an invalid Brindlewick story manifest entry.",
      "Could not read Brindlewick story Lost Story.",
    ]);
    expect(stories.map((story) => [story.id, story.name])).toEqual([
      ["tides", "Tides"],
      ["old", "Old Story"],
    ]);
    const [tides, old] = stories;
    expect(tides.sequences.map((sequence) => [sequence.name, sequence.events.map((scene) => scene.name)])).toEqual([
      ["One", ["Scene event:a", "Plain"]],
      ["sequence:two", []],
    ]);
    expect(old.sequences).toEqual([
      { id: "legacy", name: "Scenes", events: [expect.objectContaining({ id: "event:first", route: "/stories/old/event-first/" })] },
    ]);
  });

  it("reads a scene's text, references and images", () => {
    const [tides] = readPublishedStories(filesOf(storyFiles), []);
    const [first, plain] = tides.sequences[0].events;
    expect(first).toEqual({
      id: "event:a",
      name: "Scene event:a",
      description: "At the pier.",
      text: "Meet [[Ada Lovelace]].",
      canonRefs: ["ada"],
      coverImage: "art/cover.png",
      images: ["art/cover.png", "art/beat.png"],
      route: "/stories/tides/event-a/",
      html: "",
    });
    expect(plain).toEqual({ id: "event:b", name: "Plain", canonRefs: [], images: ["art/beat.png"], route: "/stories/tides/event-b/", html: "" });
  });

  it("gives no stories without a readable manifest", () => {
    const warnings: string[] = [];
    expect(readPublishedStories(filesOf({ [MANIFEST_PATH]: "{" }), warnings)).toEqual([]);
    expect(readPublishedStories(filesOf({}), warnings)).toEqual([]);
    expect(warnings).toEqual([]);
  });
});
