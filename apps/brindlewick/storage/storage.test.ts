import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  utimesSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { syncLocalizationCatalog } from "../model/localisation";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { MANIFEST_PATH } from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import pathCases from "../../universe/cases/relative-path-cases.json";
import { eventToVesket } from "../model/vesket/serialize";
import { parsePropertiesConfig, propertiesConfigFileText } from "../../halvenmoor/model/propertiesConfigFile";
import { checkBrowserFilePath, MemoryFolder } from "./browserFolder";
import {
  fakeUniverseCommands,
  simpleReaders,
  type FakeHost,
} from "./fixtures/fakeUniverseCommands";
import {
  groupFiles,
  NO_ACTIVE_STORY,
  writeConcurrently,
  writeInGroups,
  type UniverseFileWriter,
  type UniverseFilesWriter,
} from "./storySave";
import {
  buildStoryWorkspace,
  type StoryUniverseReaders,
  type UniverseFilePayload,
} from "./storyWorkspace";
import { createUniverseBridge, LOST_BROWSER_ACCESS } from "./universeBridge";

let root: string;
let host: FakeHost;
let bridge: ReturnType<typeof createUniverseBridge>;

function put(relativePath: string, content: string) {
  const path = join(root, ...relativePath.split("/"));
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, content);
}
const read = (relativePath: string) =>
  readFileSync(join(root, ...relativePath.split("/")), "utf8");
const exists = (relativePath: string) =>
  existsSync(join(root, ...relativePath.split("/")));

function manifestFor(
  id: string,
  name: string,
  path = `.orvanel/.brindlewick/stories/${id}/story.json`,
) {
  return toJsonText({
    version: "0.2",
    activeStoryId: id,
    stories: [{ id, name, path, updatedAt: "2024-01-01T00:00:00.000Z" }],
  });
}

const SAVE_RECORD = ".orvanel/.brindlewick/stories/harbor/last-save.json";

const maraNote =
  "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n";

beforeEach(() => {
  root = mkdtempSync(join(tmpdir(), "story-storage-"));
  host = fakeUniverseCommands();
  bridge = createUniverseBridge({
    readers: simpleReaders,
    bridge: () => host,
    page: () => ({ locale: "en" }),
  });
  put(".orvanel/universe.json", toJsonText({ name: "Harbor Town" }));
  put("Characters/Mara.md", maraNote);
});
afterEach(() => rmSync(root, { recursive: true, force: true }));

/** The parts of a project that a save and a reopen must keep as they were. */
/** The paths the host was asked to write, in order, one file per call or many. */
function requestedWrites(calls: FakeHost["calls"]): string[] {
  return calls.flatMap((call) =>
    call.command === "save_universe_text_file"
      ? [String(call.args.relativePath)]
      : call.command === "save_universe_text_files"
        ? (call.args.files as { relativePath: string }[]).map(
            (file) => file.relativePath,
          )
        : [],
  );
}

function storyShape(project: StoryProject) {
  const {
    sequences,
    events,
    branches,
    canvas,
    scriptDocuments,
    logicVariables,
    name,
    projectId,
    storyId,
  } = project;
  return {
    sequences,
    events,
    branches,
    canvas,
    scriptDocuments,
    logicVariables,
    name,
    projectId,
    storyId,
  };
}

describe("saving and reopening a story", () => {
  it("writes the story in the folder layout and reopens the same project", async () => {
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"));
    const opened = await bridge.openUniversePath(root);
    expect(opened.workspace.createdDefaultStory).toBe(false);
    const project = normalizeProject({
      ...sampleProjectInput,
      canonRefs: opened.workspace.activeProject.canonRefs,
    });
    const result = await bridge.saveUniverseStory(
      root,
      opened.workspace,
      project,
      opened.workspace.storyModifiedMs,
    );
    expect(result.ok).toBe(true);
    expect(result.storyPath).toBe(
      ".orvanel/.brindlewick/stories/harbor/story.json",
    );
    expect(result.storyModifiedMs).toEqual(expect.any(Number));
    expect(result.manifest?.stories[0]).toMatchObject({
      id: "harbor",
      path: result.storyPath,
    });

    const reopened = await bridge.openUniversePath(root);
    expect(reopened.workspace.loadWarnings).toBeUndefined();
    const expected = syncLocalizationCatalog(
      normalizeProject({ ...project, storyId: "harbor" }),
      "en",
    );
    expect(storyShape(reopened.workspace.activeProject)).toEqual(
      storyShape(expected),
    );
    expect(reopened.workspace.storyModifiedMs).toBe(result.storyModifiedMs);
  });

  it("files an event id event:intro of sequence:main as event-intro.json with its script beside it", async () => {
    put(MANIFEST_PATH, manifestFor("tale", "Tale"));
    const opened = await bridge.openUniversePath(root);
    const project = normalizeProject({
      name: "Tale",
      sequences: [
        {
          id: "sequence:main",
          name: "Main",
          entryEventId: "event:intro",
          eventIds: ["event:intro"],
        },
      ],
      events: [
        {
          id: "event:intro",
          name: "Intro",
          type: "normal",
          text: { format: "plain", content: "" },
        },
      ],
    });
    expect(
      (await bridge.saveUniverseStory(root, opened.workspace, project, null))
        .ok,
    ).toBe(true);
    const events =
      ".orvanel/.brindlewick/stories/tale/sequences/sequence-main/events";
    expect(JSON.parse(read(`${events}/event-intro.json`)).event.id).toBe(
      "event:intro",
    );
    expect(read(`${events}/event-intro.vesket`)).toBe(
      eventToVesket(project, "event:intro"),
    );
    expect(read(".orvanel/.brindlewick/config.yaml")).toContain(
      "halvenmoor:character",
    );
  });

  it("refuses to overwrite a story file that changed on disk, writing nothing else", async () => {
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"));
    const first = await bridge.openUniversePath(root);
    const project = normalizeProject(sampleProjectInput);
    const saved = await bridge.saveUniverseStory(
      root,
      first.workspace,
      project,
      null,
    );
    const reopened = await bridge.openUniversePath(root);
    const storyPath = saved.storyPath!;
    const later = new Date(Math.floor(Date.now() / 1000) * 1000 + 60_000);
    utimesSync(join(root, ...storyPath.split("/")), later, later);
    const manifestBefore = read(MANIFEST_PATH);
    const canvasPath =
      ".orvanel/.brindlewick/stories/harbor/authoring/canvas.json";
    const canvasBefore = read(canvasPath);

    const edited = {
      ...project,
      name: "Harbor Lights, edited",
      canvas: { ...project.canvas, zoom: 2 },
    };
    const refused = await bridge.saveUniverseStory(
      root,
      reopened.workspace,
      edited,
      reopened.workspace.storyModifiedMs,
    );
    expect(refused).toMatchObject({
      ok: false,
      message: "Universe file changed on disk. Reopen before overwriting.",
      writtenPaths: [],
    });
    expect(refused.modifiedMs).toBe(later.getTime());
    expect(read(MANIFEST_PATH)).toBe(manifestBefore);
    expect(read(canvasPath)).toBe(canvasBefore);
  });

  it("stops at a failed write midway, keeps what was written and says exactly which files those are", async () => {
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"));
    put(
      ".orvanel/.brindlewick/config.yaml",
      "specVersion: '0.1'\nmappings: []\n",
    );
    const opened = await bridge.openUniversePath(root);
    const failed = (path: string) => path.endsWith("/events/event-docks.json");
    host.failWritesWhere(failed, "No space left on device");
    const result = await bridge.saveUniverseStory(
      root,
      opened.workspace,
      normalizeProject(sampleProjectInput),
      null,
    );
    const folder = ".orvanel/.brindlewick/stories/harbor";
    // The writes already under way when the refusal came finish; the list names exactly those on disk.
    const written = requestedWrites(host.calls).filter(
      (path) => path !== SAVE_RECORD && exists(path),
    );
    expect(result.ok).toBe(false);
    expect(written[0]).toBe(`${folder}/story.json`);
    expect(result.writtenPaths).toEqual(written);
    expect(result.message).toBe(
      `No space left on device ${written.length} of 10 story files were written before the save stopped (${written.join(", ")}); the story is not saved yet.`,
    );
    expect(written.every(exists)).toBe(true);
    expect(
      exists(`${folder}/sequences/sequence-act-1/events/event-docks.json`),
    ).toBe(false);
    expect(JSON.parse(read(MANIFEST_PATH)).stories[0].updatedAt).toBe(
      "2024-01-01T00:00:00.000Z",
    );
  });

  it("keeps a few writes in flight and starts none after a refusal", async () => {
    const files = Array.from({ length: 12 }, (_, index) => ({
      path: `f${index}.json`,
      content: String(index),
    }));
    const started: string[] = [];
    let inFlight = 0;
    let most = 0;
    const write: UniverseFileWriter = async (path) => {
      started.push(path);
      inFlight += 1;
      most = Math.max(most, inFlight);
      await new Promise((resolve) =>
        setTimeout(resolve, path === "f3.json" ? 0 : 3),
      );
      inFlight -= 1;
      return path === "f3.json"
        ? { ok: false, path, modifiedMs: null, message: "Disk full" }
        : { ok: true, path, modifiedMs: 1, message: null };
    };
    const result = await writeConcurrently(write, files, 3);
    expect(most).toBe(3);
    expect(result.refusal?.message).toBe("Disk full");
    expect(started.length).toBeLessThan(files.length);
    expect(result.written).toEqual(
      files
        .map((file) => file.path)
        .filter((path) => started.includes(path) && path !== "f3.json"),
    );
    expect(inFlight).toBe(0);
  });

  it("cuts the files into groups by count and size, a file larger than the limit alone", () => {
    const file = (size: number, index: number) => ({
      path: `f${index}`,
      content: "x".repeat(size),
    });
    const sizes = (groups: { content: string }[][]) =>
      groups.map((group) => group.map((entry) => entry.content.length));
    expect(sizes(groupFiles([1, 1, 1, 1, 1].map(file), 2, 100))).toEqual([
      [1, 1],
      [1, 1],
      [1],
    ]);
    expect(sizes(groupFiles([40, 40, 40, 200, 10].map(file), 10, 100))).toEqual(
      [[40, 40], [40], [200], [10]],
    );
    expect(groupFiles([], 2, 100)).toEqual([]);
  });

  it("writes groups with a few calls in flight, starts none after a refusal and names exactly the files written", async () => {
    const files = Array.from({ length: 20 }, (_, index) => ({
      path: `f${index}.json`,
      content: String(index),
    }));
    const calls: string[][] = [];
    let inFlight = 0;
    let most = 0;
    // The group holding f9 stops there; a group that throws wrote nothing.
    const write: UniverseFilesWriter = async (group) => {
      calls.push(group.map((file) => file.path));
      inFlight += 1;
      most = Math.max(most, inFlight);
      await new Promise((resolve) =>
        setTimeout(
          resolve,
          group.some((file) => file.path === "f9.json") ? 0 : 3,
        ),
      );
      inFlight -= 1;
      const at = group.findIndex((file) => file.path === "f9.json");
      return at < 0
        ? { written: group.length }
        : {
            written: at,
            refusal: {
              ok: false,
              path: "f9.json",
              modifiedMs: null,
              message: "Disk full",
            },
          };
    };
    const result = await writeInGroups(write, files, {
      filesPerCall: 4,
      bytesPerCall: 1000,
      inFlight: 2,
    });
    expect(most).toBe(2);
    expect(result.refusal?.message).toBe("Disk full");
    expect(calls.length).toBeLessThan(5);
    // Every group that started was written whole, but the one that stopped at f9.
    expect(result.written).toEqual(
      calls
        .flat()
        .filter((path) => !["f9.json", "f10.json", "f11.json"].includes(path)),
    );

    const thrown = await writeInGroups(
      async () => {
        throw new Error("The call could not be read");
      },
      files.slice(0, 3),
      { filesPerCall: 2, bytesPerCall: 1000, inFlight: 1 },
    );
    expect(thrown).toEqual({
      written: [],
      refusal: {
        ok: false,
        path: "f0.json",
        modifiedMs: null,
        message: "The call could not be read",
      },
    });
  });

  it("still refuses a save over a story changed on disk when it would skip every other file", async () => {
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"));
    const project = normalizeProject(sampleProjectInput);
    const opened = await bridge.openUniversePath(root);
    const saved = await bridge.saveUniverseStory(
      root,
      opened.workspace,
      project,
      null,
    );
    const reopened = await bridge.openUniversePath(root);
    // Someone else edits the story and an event file behind the editor's back.
    const storyPath = saved.storyPath!;
    const eventPath =
      ".orvanel/.brindlewick/stories/harbor/sequences/sequence-act-1/events/event-docks.json";
    put(eventPath, "edited elsewhere");
    const later = new Date(Math.floor(Date.now() / 1000) * 1000 + 60_000);
    utimesSync(join(root, ...storyPath.split("/")), later, later);
    host.calls.length = 0;
    const again = await bridge.saveUniverseStory(
      root,
      reopened.workspace,
      project,
      saved.storyModifiedMs,
    );
    expect(again).toMatchObject({
      ok: false,
      message: "Universe file changed on disk. Reopen before overwriting.",
      writtenPaths: [],
    });
    // The save record goes first and, as no story file changed, names the last finished save again.
    expect(requestedWrites(host.calls)).toEqual([
      SAVE_RECORD,
      storyPath,
      SAVE_RECORD,
    ]);
    expect(read(eventPath)).toBe("edited elsewhere");
    expect(
      (await bridge.openUniversePath(root)).workspace.loadWarnings,
    ).toBeUndefined();
  });

  it("writes again only the files an edit changed, besides the story file and the manifest", async () => {
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"));
    const project = normalizeProject(sampleProjectInput);
    const first = await bridge.openUniversePath(root);
    await bridge.saveUniverseStory(root, first.workspace, project, null);
    const reopened = await bridge.openUniversePath(root);
    const writes = () => requestedWrites(host.calls);
    host.calls.length = 0;
    const renamed = {
      ...project,
      events: project.events.map((event) =>
        event.id === "event:lighthouse" ? { ...event, name: "Beacon" } : event,
      ),
    };
    const saved = await bridge.saveUniverseStory(
      root,
      reopened.workspace,
      renamed,
      reopened.workspace.storyModifiedMs,
    );
    expect(saved.ok).toBe(true);
    const events =
      ".orvanel/.brindlewick/stories/harbor/sequences/sequence-act-1/events";
    // The docks script names the renamed event in its divert, so it changes too.
    const changed = [
      SAVE_RECORD,
      ".orvanel/.brindlewick/stories/harbor/story.json",
      `${events}/event-docks.vesket`,
      `${events}/event-lighthouse.json`,
      `${events}/event-lighthouse.vesket`,
      MANIFEST_PATH,
    ];
    expect(writes()).toEqual(changed);
    host.calls.length = 0;
    await bridge.saveUniverseStory(
      root,
      reopened.workspace,
      project,
      saved.storyModifiedMs,
    );
    expect(writes()).toEqual(changed);
    expect(
      (await bridge.openUniversePath(root)).workspace.activeProject.events[1]
        .name,
    ).toBe("Lighthouse: Top");
  });

  it("opens a story whose save was killed midway with a warning naming that save, until a save finishes", async () => {
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"));
    const project = normalizeProject(sampleProjectInput);
    const first = await bridge.openUniversePath(root);
    expect(
      (await bridge.saveUniverseStory(root, first.workspace, project, null)).ok,
    ).toBe(true);
    const saved = await bridge.openUniversePath(root);
    expect(saved.workspace.loadWarnings).toBeUndefined();
    const storyBefore = read(".orvanel/.brindlewick/stories/harbor/story.json");

    // The process dies when the save hands over the files after the story file: those calls never answer.
    let died!: () => void;
    const death = new Promise<void>((resolve) => (died = resolve));
    const dying: FakeHost = {
      ...host,
      invoke<T>(
        command: string,
        args: Record<string, unknown> = {},
      ): Promise<T> {
        if (command !== "save_universe_text_files")
          return host.invoke<T>(command, args);
        died();
        return new Promise<T>(() => {});
      },
    };
    const doomed = createUniverseBridge({
      readers: simpleReaders,
      bridge: () => dying,
      page: () => ({ locale: "en" }),
    });
    const renamed = { ...project, name: "Harbor Lights, renamed" };
    void doomed.saveUniverseStory(
      root,
      saved.workspace,
      renamed,
      saved.workspace.storyModifiedMs,
    );
    await death;
    expect(read(".orvanel/.brindlewick/stories/harbor/story.json")).not.toBe(
      storyBefore,
    );

    const { startedAt } = JSON.parse(read(SAVE_RECORD)) as {
      startedAt: string;
    };
    const interrupted = await bridge.openUniversePath(root);
    expect(interrupted.workspace.loadWarnings).toEqual([
      `The save of "Harbor Lights" begun at ${startedAt} did not finish: the story's files may mix that save with the one before it. Check the story and save it again.`,
    ]);

    const again = await bridge.saveUniverseStory(
      root,
      interrupted.workspace,
      renamed,
      interrupted.workspace.storyModifiedMs,
    );
    expect(again.ok).toBe(true);
    expect(
      (await bridge.openUniversePath(root)).workspace.loadWarnings,
    ).toBeUndefined();
  });

  it("warns on load after a save that stopped before its manifest, its record being the first write", async () => {
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"));
    const opened = await bridge.openUniversePath(root);
    host.failWritesWhere(
      (path) => path === MANIFEST_PATH,
      "No space left on device",
    );
    expect(
      (
        await bridge.saveUniverseStory(
          root,
          opened.workspace,
          normalizeProject(sampleProjectInput),
          null,
        )
      ).ok,
    ).toBe(false);
    expect(requestedWrites(host.calls)[0]).toBe(SAVE_RECORD);
    expect(
      (await bridge.openUniversePath(root)).workspace.loadWarnings,
    ).toEqual([
      expect.stringContaining('The save of "Harbor Lights" begun at'),
    ]);
  });

  it("keeps nested events with their parents across a save and reload", async () => {
    put(MANIFEST_PATH, manifestFor("nest", "Nest"));
    const opened = await bridge.openUniversePath(root);
    const project = normalizeProject({
      name: "Nest",
      sequences: [
        { id: "s", name: "S", entryEventId: "outer", eventIds: ["outer"] },
      ],
      events: [
        {
          id: "outer",
          name: "Outer",
          type: "normal",
          childEventIds: ["inner"],
          text: { format: "plain", content: "" },
        },
        {
          id: "inner",
          name: "Inner",
          type: "normal",
          parentEventId: "outer",
          childEventIds: ["deepest"],
          text: { format: "plain", content: "" },
        },
        {
          id: "deepest",
          name: "Deepest",
          type: "normal",
          parentEventId: "inner",
          text: { format: "plain", content: "" },
        },
      ],
    });
    await bridge.saveUniverseStory(root, opened.workspace, project, null);
    const reopened = (await bridge.openUniversePath(root)).workspace
      .activeProject;
    expect(
      reopened.events.map((event) => [
        event.id,
        event.parentEventId,
        event.childEventIds,
      ]),
    ).toEqual([
      ["outer", undefined, ["inner"]],
      ["inner", "outer", ["deepest"]],
      ["deepest", "inner", []],
    ]);
  });

  it("saves a story whose id holds a colon under its slug and finds it again through the manifest", async () => {
    put(
      MANIFEST_PATH,
      toJsonText({
        version: "0.2",
        activeStoryId: "story:one",
        stories: [{ id: "story:one", name: "One", path: "x", updatedAt: "" }],
      }),
    );
    const opened = await bridge.openUniversePath(root);
    const saved = await bridge.saveUniverseStory(
      root,
      opened.workspace,
      normalizeProject(sampleProjectInput),
      null,
    );
    expect(saved.storyPath).toBe(
      ".orvanel/.brindlewick/stories/story-one/story.json",
    );
    const reopened = await bridge.openUniversePath(root);
    expect(
      reopened.workspace.activeProject.events.map((event) => event.id),
    ).toEqual(["event:docks", "event:lighthouse"]);
  });
});

describe("building the workspace", () => {
  const file = (
    relativePath: string,
    content: string,
    modifiedMs = 1,
  ): UniverseFilePayload => ({ relativePath, content, modifiedMs });
  const story = ".orvanel/.brindlewick/stories/loop";
  const eventFile = (
    id: string,
    childEventIds: string[],
    parentEventId?: string,
  ) =>
    file(
      `${story}/sequences/s/events/${id}.json`,
      toJsonText({
        storageVersion: "0.4",
        storyId: "loop",
        sequenceId: "s",
        event: {
          id,
          name: id.toUpperCase(),
          type: "normal",
          childEventIds,
          parentEventId,
        },
      }),
    );
  const loopFiles = [
    file(MANIFEST_PATH, manifestFor("loop", "Loop")),
    file(
      `${story}/story.json`,
      toJsonText({ storageVersion: "0.4", sequenceIds: ["s"] }),
      77,
    ),
    file(
      `${story}/sequences/s/sequence.json`,
      toJsonText({ sequence: { id: "s", name: "S", eventIds: ["a"] } }),
    ),
    eventFile("a", ["b"], "b"),
    eventFile("b", ["a"], "a"),
  ];

  it("loads events that nest each other in a circle once, with a warning, instead of recursing forever", () => {
    const workspace = buildStoryWorkspace(loopFiles, simpleReaders);
    expect(workspace.activeProject.events.map((event) => event.id)).toEqual([
      "a",
      "b",
    ]);
    expect(workspace.loadWarnings).toEqual([
      'Nested events of "b" lead back to "a"; the loop was not followed.',
    ]);
    expect(workspace.storyModifiedMs).toBe(77);
  });

  it.each([
    [
      "a manifest entry without path",
      [
        file(
          MANIFEST_PATH,
          toJsonText({
            version: "0.2",
            activeStoryId: "loop",
            stories: [
              { id: "bad", name: "Bad" },
              { id: "loop", name: "Loop", path: `${story}/story.json` },
            ],
          }),
        ),
        ...loopFiles.slice(1),
      ],
      [
        "Ignored 1 invalid Brindlewick manifest story entries.",
        'Nested events of "b" lead back to "a"; the loop was not followed.',
      ],
    ],
    [
      "a manifest that is not JSON",
      [file(MANIFEST_PATH, "{ nope")],
      [
        `Could not parse ${MANIFEST_PATH}: ${(() => {
          try {
            JSON.parse("{ nope");
          } catch (error) {
            return (error as Error).message;
          }
          return "";
        })()}`,
      ],
    ],
    [
      "a story file of storage version 0.1 without sequence ids",
      [
        file(MANIFEST_PATH, manifestFor("loop", "Loop")),
        file(`${story}/story.json`, toJsonText({ storageVersion: "0.1" })),
      ],
      [`Could not load Brindlewick story "Loop" from ${story}/story.json.`],
    ],
  ])("warns about %s", (_name, files, warnings) => {
    expect(buildStoryWorkspace(files, simpleReaders).loadWarnings).toEqual(
      warnings,
    );
  });

  it("builds an empty default story named after the universe when there is no manifest, and refuses to save it", async () => {
    const opened = await bridge.openUniversePath(root);
    const { workspace } = opened;
    expect([
      workspace.createdDefaultStory,
      workspace.activeProject.name,
      workspace.activeProject.storyId,
    ]).toEqual([true, "Branching Story", "harbor-town"]);
    expect(workspace.activeProject.canonRefs.map((ref) => ref.id)).toEqual([
      "character:mara",
    ]);
    await expect(
      bridge.saveUniverseStory(root, workspace, workspace.activeProject, null),
    ).rejects.toThrow(NO_ACTIVE_STORY);
  });

  it("reads a single-file story and moves it to the folder layout on its first save, leaving the old file", async () => {
    const single = ".orvanel/.brindlewick/stories/harbor.brindlewick.json";
    put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights", single));
    put(single, JSON.stringify(sampleProjectInput));
    const opened = await bridge.openUniversePath(root);
    expect(opened.workspace.activeProject.events).toHaveLength(2);
    const saved = await bridge.saveUniverseStory(
      root,
      opened.workspace,
      opened.workspace.activeProject,
      opened.workspace.storyModifiedMs,
    );
    expect(saved.storyPath).toBe(
      ".orvanel/.brindlewick/stories/harbor/story.json",
    );
    expect(exists(single)).toBe(true);
    expect(JSON.parse(read(MANIFEST_PATH)).stories[0].path).toBe(
      saved.storyPath,
    );
  });

  describe("event scripts", () => {
    // Stands in for the vesket applier: renames the event from the header, and fails on a line "!!!".
    const renaming: StoryUniverseReaders = {
      ...simpleReaders,
      applyVesket(project, eventId, text) {
        if (text.includes("!!!"))
          return {
            project,
            errors: [{ line: 2, message: "Línea rota." }],
            changed: false,
          };
        const name = /^=== (.*) ===/.exec(text)?.[1];
        const event = project.events.find(
          (candidate) => candidate.id === eventId,
        )!;
        if (!name || name === event.name)
          return { project, errors: [], changed: false };
        const events = project.events.map((candidate) =>
          candidate.id === eventId ? { ...candidate, name } : candidate,
        );
        return { project: { ...project, events }, errors: [], changed: true };
      },
    };
    const withScript = (script: string) => [
      ...loopFiles,
      file(`${story}/sequences/s/events/a.vesket`, script),
    ];

    it("takes an edited script that applies cleanly", () => {
      const workspace = buildStoryWorkspace(
        withScript("=== Renamed === #^a\n"),
        renaming,
      );
      expect(workspace.activeProject.events[0].name).toBe("Renamed");
    });

    it("keeps the stored event when the script does not read, with the warning in Spanish", () => {
      const workspace = buildStoryWorkspace(
        withScript("=== Renamed === #^a\n!!!\n"),
        renaming,
      );
      expect(workspace.activeProject.events[0].name).toBe("A");
      expect(workspace.loadWarnings).toContain(
        'No se pudo leer el texto de "A"; se conserva la versión guardada (Línea rota.).',
      );
    });
  });
});

describe("story default properties", () => {
  it("writes a properties file that the notes workspace reads as a valid version 3.0 configuration", async () => {
    const result = await bridge.initializePropertiesFile(root);
    expect(result.ok).toBe(true);
    const text = read(".orvanel/properties.json");
    // The same text the notes workspace would write for this configuration.
    expect(text).toBe(propertiesConfigFileText(JSON.parse(text)));
    const parsed = parsePropertiesConfig(text);
    expect([
      parsed.config.version,
      parsed.migrated,
      parsed.validation.errors,
    ]).toEqual(["3.0", false, []]);
    expect(
      parsed.config.entityTypes?.definitions.map((type) => type.id),
    ).toEqual([
      "character",
      "location",
      "organization",
      "concept",
      "item",
      "cycle",
      "universe",
      "scene",
      "world",
      "chronology",
    ]);
  });
});

describe("universe bridge outside the desktop host", () => {
  const browserBridge = (page = {}) =>
    createUniverseBridge({
      readers: simpleReaders,
      bridge: () => undefined,
      page: () => page,
    });

  it.each([
    [
      "revealUniverseFolder",
      (b: ReturnType<typeof browserBridge>) => b.revealUniverseFolder("/u"),
      "Revealing a universe folder",
    ],
    [
      "verifyDesktopBridge",
      (b: ReturnType<typeof browserBridge>) => b.verifyDesktopBridge(),
      "Checking the Halvenmoor bridge",
    ],
    [
      "importUniverseAssets",
      (b: ReturnType<typeof browserBridge>) => b.importUniverseAssets("/u"),
      "Importing assets",
    ],
    [
      "importSceneImages",
      (b: ReturnType<typeof browserBridge>) => b.importSceneImages("/u"),
      "Importing scene images",
    ],
    [
      "indexCanonAssets",
      (b: ReturnType<typeof browserBridge>) => b.indexCanonAssets("/u"),
      "Indexing Canon assets",
    ],
    [
      "exportTextDialog",
      (b: ReturnType<typeof browserBridge>) =>
        b.exportTextDialog("x", "story.ink"),
      "Exporting local files",
    ],
    [
      "saveUniverseTextFile",
      (b: ReturnType<typeof browserBridge>) =>
        b.saveUniverseTextFile("/u", "a.json", "{}"),
      "Saving universe app data",
    ],
  ])("refuses %s without the desktop app", async (_name, call, label) => {
    await expect(call(browserBridge())).rejects.toThrow(
      `${label} requires the Orvanel Brindlewick desktop app.`,
    );
  });

  it.each([
    [
      {},
      "Folder picker is unavailable in this browser. Use Chrome, Edge or Brave, or the Orvanel Brindlewick desktop app.",
    ],
    [
      { userAgent: "Mozilla/5.0 Electron/30" },
      "Folder selection is restricted in this embedded browser. Use Chrome, Edge or Brave, or the Orvanel Brindlewick desktop app.",
    ],
  ])("explains a missing folder picker", async (page, message) => {
    await expect(browserBridge(page).openUniverseDialog()).rejects.toThrow(
      message,
    );
  });

  it("retries a cancelled picker once without options and answers nothing on a second cancel", async () => {
    const calls: unknown[] = [];
    const cancel = Object.assign(new Error("cancelled"), {
      name: "AbortError",
    });
    const page = {
      showDirectoryPicker: async (options?: unknown) => {
        calls.push(options);
        throw cancel;
      },
    };
    expect(await browserBridge(page).openUniverseDialog()).toBeUndefined();
    expect(calls).toEqual([{ mode: "readwrite" }, undefined]);
  });

  it("opens a picked folder, writes into it and loses it for any other browser path", async () => {
    const folder = new MemoryFolder("picked", () => 5);
    folder.put(MANIFEST_PATH, manifestFor("harbor", "Harbor Lights"), 1);
    folder.put(".git/config.json", "{}", 1);
    folder.put(".hidden/a.md", "x", 1);
    const b = browserBridge({ showDirectoryPicker: async () => folder });
    const opened = (await b.openUniverseDialog())!;
    expect(opened.path).toBe("browser:picked");
    expect(opened.files.map((f) => f.relativePath)).toEqual([MANIFEST_PATH]);
    const saved = await b.saveUniverseStory(
      opened.path,
      opened.workspace,
      normalizeProject(sampleProjectInput),
      1,
    );
    expect(saved).toMatchObject({
      ok: true,
      storyPath: ".orvanel/.brindlewick/stories/harbor/story.json",
      storyModifiedMs: 5,
    });
    expect(
      (await b.openUniversePath("browser:picked")).workspace.activeProject
        .events,
    ).toHaveLength(2);
    await expect(b.openUniversePath("browser:other")).rejects.toThrow(
      LOST_BROWSER_ACCESS,
    );
    await expect(
      b.saveUniverseTextFile("browser:other", "a.json", "{}"),
    ).rejects.toThrow(LOST_BROWSER_ACCESS);
  });

  it("opens the demo universe with its one story and character", async () => {
    const { workspace, path } = await browserBridge().openDemoUniverse();
    expect(path).toBe("browser:brindlewick-browser-demo");
    expect(workspace.activeStory?.id).toBe("browser-demo");
    expect(workspace.activeProject.events.map((event) => event.name)).toEqual([
      "The First Signal",
    ]);
    expect(workspace.activeProject.canonRefs.map((ref) => ref.label)).toEqual([
      "Mara",
    ]);
    expect(workspace.files.every((f) => f.modifiedMs === 0)).toBe(true);
  });

  it.each([
    [
      "",
      "Browser universe paths must be non-empty relative paths using forward slashes.",
    ],
    [
      "/abs.json",
      "Browser universe paths must be non-empty relative paths using forward slashes.",
    ],
    [
      "a\\b.json",
      "Browser universe paths must be non-empty relative paths using forward slashes.",
    ],
    ["a//b.json", "Browser universe paths cannot contain traversal segments."],
    [
      "a/../b.json",
      "Browser universe paths cannot contain traversal segments.",
    ],
    ["a/", "Browser universe file paths must include a filename."],
  ])("refuses the browser path %j", (path, message) => {
    expect(() => checkBrowserFilePath(path)).toThrow(message);
  });
});

// The fake back end stands in for the real one in these tests, so it holds to the same table of path cases.
describe("the fake back end's story path rule", () => {
  const refusals: Record<string, string> = {
    unsafe: "Universe paths must be safe relative paths.",
    traversal: "Universe paths cannot contain empty or traversal segments.",
  };
  it.each(pathCases)("$case", async (row) => {
    const save = host.invoke("save_universe_text_file", {
      universePath: root,
      relativePath: row.text,
      content: "x",
    });
    if (row.storyRefusal === null)
      await expect(save).resolves.toMatchObject({ ok: true });
    else await expect(save).rejects.toThrow(refusals[row.storyRefusal]);
  });
});
