import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { toJsonText } from "../../universe/jsonText";
import { MANIFEST_PATH } from "../../universe/storyLayout";
import {
  fakeUniverseCommands,
  simpleReaders,
} from "../storage/fixtures/fakeUniverseCommands";
import type { StoryFileState } from "../storage/storyFileState";
import { createUniverseBridge } from "../storage/universeBridge";
import {
  createStoryInUniverse,
  removeStoryFromManifest,
  renameActiveStory,
  uniqueStoryId,
} from "./storyFlows";

let root: string;
let bridge: ReturnType<typeof createUniverseBridge>;
const put = (path: string, text: string) => {
  const full = join(root, ...path.split("/"));
  mkdirSync(dirname(full), { recursive: true });
  writeFileSync(full, text);
};
const read = (path: string) =>
  readFileSync(join(root, ...path.split("/")), "utf8");
const manifest = () =>
  JSON.parse(read(MANIFEST_PATH)) as {
    activeStoryId: string;
    stories: { id: string; name: string; path: string }[];
  };

beforeEach(() => {
  root = mkdtempSync(join(tmpdir(), "story-flows-"));
  const host = fakeUniverseCommands();
  bridge = createUniverseBridge({
    readers: simpleReaders,
    bridge: () => host,
    page: () => ({ locale: "en" }),
  });
  put(".orvanel/universe.json", toJsonText({ name: "Harbor Town" }));
});
afterEach(() => rmSync(root, { recursive: true, force: true }));

async function open() {
  const opened = await bridge.openUniversePath(root);
  const fileState: StoryFileState = {
    dirty: false,
    universePath: root,
    modifiedMs: opened.workspace.storyModifiedMs,
  };
  return { workspace: opened.workspace, fileState };
}

describe("story ids", () => {
  const files = (...paths: string[]) =>
    paths.map((relativePath) => ({ relativePath, content: "", modifiedMs: 0 }));
  it.each([
    ["Harbor Lights", [], [], "harbor-lights"],
    ["   ", [], [], "new-branching-story"],
    ["Harbor Lights", ["harbor-lights"], [], "harbor-lights-2"],
    // A story removed from the manifest keeps its folder, and a single-file story its file.
    [
      "Harbor Lights",
      [],
      [".orvanel/.brindlewick/stories/harbor-lights/story.json"],
      "harbor-lights-2",
    ],
    [
      "Old Tale",
      ["harbor"],
      [
        ".orvanel/.brindlewick/stories/old-tale.brindlewick.json",
        ".orvanel/.brindlewick/stories/old-tale-2/story.json",
      ],
      "old-tale-3",
    ],
  ])("%s with stories %j and files %j is %s", (name, ids, paths, expected) => {
    const workspace = {
      manifest: {
        version: "0.2" as const,
        stories: ids.map((id) => ({ id, name: id, path: "", updatedAt: "" })),
      },
      files: files(...paths),
    };
    expect(uniqueStoryId(name, workspace)).toBe(expected);
  });
});

describe("story flows over a universe folder", () => {
  it("turns the default story of a universe without stories into the first one, then adds a second", async () => {
    const first = await open();
    expect(first.workspace.createdDefaultStory).toBe(true);
    const created = await createStoryInUniverse(
      bridge,
      first.workspace,
      first.fileState,
      "  Harbor Lights ",
    );
    expect(created.workspace.activeStory).toMatchObject({
      name: "Harbor Lights",
      id: "harbor-town",
    });
    expect(created.project).toMatchObject({
      name: "Harbor Lights",
      projectId: "brindlewick:harbor-town",
      universeRootPath: root,
    });
    expect(
      existsSync(
        join(root, ".orvanel/.brindlewick/stories/harbor-town/story.json"),
      ),
    ).toBe(true);

    const second = await createStoryInUniverse(
      bridge,
      created.workspace,
      created.fileState,
      "",
    );
    expect(second.workspace.activeStory?.id).toBe("new-branching-story");
    expect(manifest()).toMatchObject({
      activeStoryId: "new-branching-story",
      stories: [{ id: "harbor-town" }, { id: "new-branching-story" }],
    });
  });

  it("renames the active story in the manifest and its file and refuses a blank name", async () => {
    const opened = await open();
    const created = await createStoryInUniverse(
      bridge,
      opened.workspace,
      opened.fileState,
      "Harbor",
    );
    await expect(
      renameActiveStory(
        bridge,
        created.project,
        created.workspace,
        created.fileState,
        "  ",
      ),
    ).rejects.toThrow("Story name cannot be empty.");
    const renamed = await renameActiveStory(
      bridge,
      created.project,
      created.workspace,
      created.fileState,
      " Tides ",
    );
    expect(renamed.project.name).toBe("Tides");
    expect(manifest().stories.map((story) => story.name)).toEqual(["Tides"]);
    expect(
      JSON.parse(read(".orvanel/.brindlewick/stories/harbor-town/story.json"))
        .name,
    ).toBe("Tides");
  });

  it("removes a story from the manifest only, and a new story of that name gets a folder of its own", async () => {
    const opened = await open();
    const one = await createStoryInUniverse(
      bridge,
      opened.workspace,
      opened.fileState,
      "One",
    );
    await expect(
      removeStoryFromManifest(
        bridge,
        one.workspace,
        one.fileState,
        "harbor-town",
      ),
    ).rejects.toThrow("Cannot delete the only story in this universe.");
    const two = await createStoryInUniverse(
      bridge,
      one.workspace,
      one.fileState,
      "Two",
    );
    await expect(
      removeStoryFromManifest(bridge, two.workspace, two.fileState, "missing"),
    ).rejects.toThrow("Story not found.");
    const keptText = read(".orvanel/.brindlewick/stories/two/story.json");

    const { opened: after, removed } = await removeStoryFromManifest(
      bridge,
      two.workspace,
      two.fileState,
      "two",
    );
    expect(removed.name).toBe("Two");
    // The active story was removed: the first remaining one takes its place.
    expect(after.workspace.activeStory?.id).toBe("harbor-town");
    expect(manifest().stories.map((story) => story.id)).toEqual([
      "harbor-town",
    ]);
    expect(read(".orvanel/.brindlewick/stories/two/story.json")).toBe(keptText);

    const again = await createStoryInUniverse(
      bridge,
      after.workspace,
      { ...two.fileState, modifiedMs: after.workspace.storyModifiedMs },
      "Two",
    );
    expect(again.workspace.activeStory?.id).toBe("two-2");
    expect(read(".orvanel/.brindlewick/stories/two/story.json")).toBe(keptText);
  });
});
