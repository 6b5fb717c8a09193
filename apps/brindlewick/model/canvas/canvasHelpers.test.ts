import { describe, expect, it } from "vitest";
import { coverImageOf, galleryImagesFor, resolveAssetUrl } from "../assetUrls";
import { matchesCanonSearch } from "../canonSearch";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { normalizeProject } from "../normalizeProject";
import type { StoryProject } from "../project";
import {
  loadWarningText,
  storyUniverseLabel,
  universePathLabel,
} from "../storyLabels";
import type { StoryCanvasEdge, StoryCanvasNode } from "./canvasGraphTypes";
import { clampToViewport } from "./popupPosition";
import { recentSpeakersFor } from "./recentSpeakers";
import {
  eventIdForSelection,
  eventIdOfNodeId,
  fileIdForSelection,
  parentScopeOfNode,
  scopeBreadcrumbs,
  showScope,
} from "./scopeNavigation";
import { newTransitionId } from "./transitionIds";

const sample = normalizeProject(sampleProjectInput);
const withRoot = { universeRootPath: "/home/ana/My Universe/" };

describe("resolveAssetUrl", () => {
  it.each([
    [
      "a plain path, each segment encoded",
      "assets/Mara #1.png",
      "asset://localhost/home/ana/My%20Universe/assets/Mara%20%231.png",
    ],
    [
      "backslashes and dot segments",
      "assets\\.\\maps\\\\north.png",
      "asset://localhost/home/ana/My%20Universe/assets/maps/north.png",
    ],
    [
      "a climb that stays inside",
      "assets/old/../new.png",
      "asset://localhost/home/ana/My%20Universe/assets/new.png",
    ],
    [
      "an encoded name is decoded once and encoded again",
      "assets/a%20b%3F.png",
      "asset://localhost/home/ana/My%20Universe/assets/a%20b%3F.png",
    ],
    [
      "a broken escape is kept as text",
      "assets/100%.png",
      "asset://localhost/home/ana/My%20Universe/assets/100%25.png",
    ],
    ["a climb above the root", "../secret.png", undefined],
    ["a climb hidden in an escape", "assets/%2E%2E/%2E%2E/x.png", undefined],
    ["an absolute path", "/etc/passwd", undefined],
    ["a drive letter", "C:/Windows/win.ini", undefined],
    ["a colon", "assets/a:b.png", undefined],
    ["an encoded slash at the start", "%2Fetc%2Fpasswd", undefined],
    ["NUL", "assets/a\u0000.png", undefined],
    ["blank", "   ", undefined],
    ["a web URL", "HTTPS://example.org/a.png", "HTTPS://example.org/a.png"],
    ["a data URL", "data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["a blob URL", "blob:abc", "blob:abc"],
  ])("%s", (_case, path, expected) => {
    expect(resolveAssetUrl(withRoot, path, true)).toBe(expected);
  });

  it("gives a relative path no URL in the browser build or without a universe root", () => {
    expect(resolveAssetUrl(withRoot, "assets/a.png", false)).toBeUndefined();
    expect(resolveAssetUrl({}, "assets/a.png", true)).toBeUndefined();
    expect(resolveAssetUrl(withRoot, "https://example.org/a.png", false)).toBe(
      "https://example.org/a.png",
    );
  });
});

describe("covers and galleries", () => {
  const assets = [
    { id: "asset:map", name: "Map", path: "assets/map.png", kind: "image" },
    { id: "asset:song", name: "Song", path: "assets/song.ogg", kind: "audio" },
    { id: "asset:face", name: "Face", path: "assets/face.png", kind: "image" },
  ];
  const project = {
    ...sample,
    universeRootPath: "/u",
    assets,
    localExplorerEntities: [{ id: "relic", imageGallery: ["asset:face"] }],
    canonEntityGalleries: { "character:mara": ["asset:map"] },
  } as unknown as StoryProject;
  const event = (coverImage: unknown) =>
    ({ ...sample.events[0], coverImage }) as StoryProject["events"][number];

  it("joins an event's cover with its image, and gives nothing for a missing or non-image asset", () => {
    expect(
      coverImageOf(
        project,
        event({ assetId: "asset:map", fit: "cover" }),
        true,
      ),
    ).toEqual({
      assetId: "asset:map",
      fit: "cover",
      name: "Map",
      url: "asset://localhost/u/assets/map.png",
    });
    expect(
      coverImageOf(project, event({ assetId: "asset:song" }), true),
    ).toBeUndefined();
    expect(
      coverImageOf(project, event({ assetId: "asset:gone" }), true),
    ).toBeUndefined();
    expect(coverImageOf(project, event(undefined), true)).toBeUndefined();
  });

  it.each([
    ["a local entity's own gallery", "relic", ["asset:face"]],
    ["a canon entity's gallery", "character:mara", ["asset:map"]],
    [
      "every image without a gallery",
      "item:lantern",
      ["asset:map", "asset:face"],
    ],
  ])("galleryImagesFor: %s", (_case, entityId, expected) => {
    expect(
      galleryImagesFor(project, entityId).map((image) => image.id),
    ).toEqual(expected);
  });
});

describe("breadcrumbs", () => {
  const nested = normalizeProject({
    sequences: [{ id: "s", name: "", eventIds: ["a"] }],
    events: [
      { id: "a", name: "Outer", childEventIds: ["b"] },
      {
        id: "b",
        name: "Inner",
        parentEventId: "a",
        dialogues: [{ id: "d", title: "", beats: [] }],
      },
      { id: "x", name: "X", parentEventId: "y" },
      { id: "y", name: "Y", parentEventId: "x" },
    ],
  });

  it.each([
    ["the sequence alone", { kind: "sequence", id: "s" }, ["Sequence"]],
    [
      "an event inside its parents",
      { kind: "event", id: "b" },
      ["Sequence", "Outer", "Inner"],
    ],
    [
      "a dialogue without a title",
      { kind: "dialogue", id: "d", eventId: "b" },
      ["Sequence", "Outer", "Inner", "Dialogue"],
    ],
    [
      "a loop of parents stops at the first repeat",
      { kind: "event", id: "x" },
      ["Sequence", "Y", "X"],
    ],
  ] as const)("%s", (_case, scope, labels) => {
    expect(scopeBreadcrumbs(nested, scope).map((crumb) => crumb.label)).toEqual(
      labels,
    );
  });

  it("has no crumbs without a sequence", () => {
    expect(scopeBreadcrumbs(normalizeProject({}), undefined)).toEqual([]);
  });
});

describe("showScope", () => {
  const project = normalizeProject({
    sequences: [
      { id: "s1", name: "One", eventIds: ["a"] },
      { id: "s2", name: "Two", eventIds: [] },
    ],
    events: [{ id: "a", name: "A", dialogues: [{ id: "d", beats: [] }] }],
    canvas: {
      activeSequenceId: "s1",
      activeScope: { kind: "dialogue", id: "d", eventId: "a" },
    },
  });

  it.each([
    ["an event", { kind: "event", id: "a" }, "s1"],
    [
      "another sequence, which becomes the active one",
      { kind: "sequence", id: "s2" },
      "s2",
    ],
    [
      "a dialogue of the same id in another event",
      { kind: "dialogue", id: "d", eventId: "b" },
      "s1",
    ],
  ] as const)("moves to %s", (_case, scope, sequenceId) => {
    const shown = showScope(project, scope);
    expect(shown.canvas.activeScope).toEqual(scope);
    expect(shown.canvas.activeSequenceId).toBe(sequenceId);
    expect(project.canvas.activeScope?.kind).toBe("dialogue");
  });

  it("returns the same project for the scope already shown", () => {
    expect(
      showScope(project, { kind: "dialogue", id: "d", eventId: "a" }),
    ).toBe(project);
  });
});

describe("selections", () => {
  // An event id that is a prefix of another's must not capture its nodes.
  const project = normalizeProject({
    ...sampleProjectInput,
    events: [
      ...sampleProjectInput.events,
      { id: "event:docks:annex", name: "Annex", parentEventId: "event:docks" },
    ],
  }) as StoryProject;
  const node = (id: string) => ({ type: "node" as const, id });

  it.each([
    ["an event", "event:docks", "event:docks"],
    ["a beat", "beat:event:docks:b1", "event:docks"],
    ["an outcome", "outcome:event:docks:c1:o2", "event:docks"],
    ["a trigger", "dialogue-start:event:docks:t1", "event:docks"],
    [
      "a dialogue boundary",
      "dialogue-boundary:event:docks:d1:input",
      "event:docks",
    ],
    [
      "a node of the longer event id",
      "decision:event:docks:annex:c9",
      "event:docks:annex",
    ],
    ["an unknown id", "start:sequence:act-1", undefined],
  ])("eventIdOfNodeId: %s", (_case, id, expected) => {
    expect(eventIdOfNodeId(project, node(id))).toBe(expected);
  });

  it.each([
    [
      "a dialogue's input boundary",
      "dialogue-boundary:event:docks:d1:input",
      { kind: "dialogue", id: "d1", eventId: "event:docks" },
    ],
    [
      "a beat of a dialogue",
      "beat:event:docks:b5",
      { kind: "dialogue", id: "d1", eventId: "event:docks" },
    ],
    [
      "an event-level beat",
      "beat:event:docks:b1",
      { kind: "event", id: "event:docks" },
    ],
    [
      "an outcome of an event-level decision",
      "outcome:event:docks:c1:o1",
      { kind: "event", id: "event:docks" },
    ],
    [
      "a trigger",
      "dialogue-start:event:docks:t1",
      { kind: "event", id: "event:docks" },
    ],
    [
      "a nested event",
      "event:docks:annex",
      { kind: "event", id: "event:docks" },
    ],
    ["a top event", "event:docks", { kind: "sequence", id: "sequence:act-1" }],
    ["an unknown event", "event:gone", undefined],
  ])("parentScopeOfNode: %s", (_case, id, expected) => {
    expect(
      parentScopeOfNode(project, node(id), eventIdOfNodeId(project, node(id))),
    ).toEqual(expected);
  });

  it("puts a decision that belongs to a dialogue in the dialogue's scope", () => {
    const event = project.events[0];
    const inDialogue = {
      ...project,
      events: [
        {
          ...event,
          decisions: event.decisions.map((d) => ({ ...d, dialogueId: "d1" })),
        },
      ],
    };
    expect(
      parentScopeOfNode(
        inDialogue,
        node("decision:event:docks:c1"),
        "event:docks",
      ),
    ).toEqual({ kind: "dialogue", id: "d1", eventId: "event:docks" });
  });

  it.each([
    ["a file selection", { type: "file", id: "file:runtime" }, "file:runtime"],
    [
      "a data object",
      { type: "dataObject", id: "data:1" },
      "file:data-object:data:1",
    ],
    ["a sequence", node("sequence:act-1"), "file:sequence:sequence:act-1"],
    ["a branch", node("branch:sea"), "file:branch:branch:sea"],
    ["an event", node("event:docks"), "file:event:event:docks"],
    ["a beat", node("beat:event:docks:b1"), "file:path:beat:event:docks:b1"],
    [
      "anything else",
      { type: "edge", id: "edge:transition:tr1" },
      "file:sequence:sequence:act-1",
    ],
    ["nothing", undefined, "file:sequence:sequence:act-1"],
  ] as const)("fileIdForSelection: %s", (_case, selection, expected) => {
    expect(fileIdForSelection(project, selection)).toBe(expected);
  });

  it("finds a selection's event through the canvas node's details or the file id", () => {
    const nodes = [
      {
        id: "end-adder:event:docks",
        type: "story",
        position: { x: 0, y: 0 },
        data: { kind: "endAdder", details: { eventId: "event:docks" } },
      },
    ] as unknown as StoryCanvasNode[];
    expect(
      eventIdForSelection(project, nodes, node("end-adder:event:docks")),
    ).toBe("event:docks");
    expect(
      eventIdForSelection(project, nodes, {
        type: "file",
        id: "file:event:event:lighthouse",
      }),
    ).toBe("event:lighthouse");
    expect(
      eventIdForSelection(project, nodes, {
        type: "file",
        id: "file:event:event:gone",
      }),
    ).toBeUndefined();
  });
});

describe("newTransitionId", () => {
  it("counts the transitions into the target and steps past a taken id", () => {
    expect(newTransitionId("a", "b", [])).toBe("transition:a:b:1");
    const one = [{ id: "transition:a:b:1", to: "b" }];
    expect(newTransitionId("a", "b", one)).toBe("transition:a:b:2");
    expect(
      newTransitionId("a", "b", [...one, { id: "transition:a:b:2", to: "c" }]),
    ).toBe("transition:a:b:2-2");
  });
});

describe("recentSpeakersFor", () => {
  const beat = (id: string, block: object): StoryCanvasNode =>
    ({
      id,
      type: "story",
      position: { x: 0, y: 0 },
      data: { kind: "speechBeat", details: { block } },
    }) as unknown as StoryCanvasNode;
  const edge = (source: string, target: string) =>
    ({ id: `${source}-${target}`, source, target }) as StoryCanvasEdge;
  const nodes = [
    beat("far", { characterRef: "character:ash" }),
    beat("near", {
      characterRef: "character:mara",
      characterVariantId: "young",
    }),
    beat("unknown", { characterRef: "__brindlewick_unknown_speaker__" }),
    beat("again", {
      characterRef: "character:mara",
      characterVariantId: "young",
    }),
    beat("base", {
      characterRef: "character:mara",
      characterVariantId: "gone",
    }),
    beat("here", {}),
    beat("other", { speakerRef: "speaker:crow" }),
  ];
  const edges = [
    edge("far", "near"),
    edge("near", "unknown"),
    edge("unknown", "again"),
    edge("again", "here"),
    edge("base", "here"),
  ];

  it("offers the nearest distinct characters and variants, never the unknown speaker, at most three", () => {
    const speakers = recentSpeakersFor(nodes, edges, "here", sample.canonRefs, [
      {
        id: "character:mara",
        label: "Mara",
        portraitUrl: "mara.png",
        variants: [
          { id: "young", label: "Young Mara", portraitUrl: "young.png" },
        ],
      },
    ]);
    expect(speakers).toEqual([
      {
        characterRef: "character:mara",
        characterVariantId: "young",
        label: "Mara",
        variantLabel: "Young Mara",
        portraitUrl: "young.png",
      },
      {
        characterRef: "character:mara",
        characterVariantId: "base",
        label: "Mara",
        portraitUrl: "mara.png",
      },
      {
        characterRef: "character:ash",
        characterVariantId: "base",
        label: "character:ash",
      },
    ]);
  });
});

describe("labels and popups", () => {
  it.each([
    [
      "the profile's name first",
      { universeProfile: { name: "Harbor" } },
      "Harbor",
    ],
    ["else the project name", {}, "Harbor Lights"],
  ])("storyUniverseLabel: %s", (_case, workspace, expected) => {
    expect(storyUniverseLabel(sample, workspace)).toBe(expected);
  });

  it("labels universe and story paths by file name and joins load warnings", () => {
    expect(storyUniverseLabel(undefined, undefined)).toBe("No universe loaded");
    expect(
      universePathLabel({
        universePath: "/u/Harbor",
        storyPath: "/u/Harbor/story.json",
      }),
    ).toBe("Harbor / story.json");
    expect(universePathLabel({ path: "/u/Harbor" })).toBe("Harbor / Harbor");
    expect(loadWarningText({ loadWarnings: ["One.", "Two."] })).toBe(
      "One. Two.",
    );
    expect(loadWarningText({ loadWarnings: [] })).toBeUndefined();
  });

  it.each([
    ["inside stays", 100, 100, { x: 100, y: 100 }],
    ["past the right and bottom edges", 990, 790, { x: 772, y: 572 }],
    ["before the left and top edges", -50, 2, { x: 8, y: 8 }],
  ])("clampToViewport: %s", (_case, x, y, expected) => {
    expect(
      clampToViewport(x, y, { left: 0, top: 0, right: 1000, bottom: 800 }),
    ).toEqual(expected);
  });

  it("matches canon search over nested properties and front matter", () => {
    const mara = sample.canonRefs[0];
    expect(matchesCanonSearch(mara, "")).toBe(true);
    expect(matchesCanonSearch(mara, "pilot")).toBe(true);
    expect(matchesCanonSearch(mara, "guild")).toBe(true);
    expect(matchesCanonSearch(mara, "young mara")).toBe(true);
    expect(matchesCanonSearch(mara, "lantern")).toBe(false);
  });
});
