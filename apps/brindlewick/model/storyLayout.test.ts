import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { sampleProject, sampleStoryFiles, sampleStoryFolder } from "./fixtures/sampleStoryFiles";
import { normalizeProject } from "./normalizeProject";
import {
  findStorageNameClash,
  legacyStorageSlug,
  storageSlug,
  storageSlugCandidates,
  storyFolderOf,
  storyPaths,
  workingCopyPath,
} from "../../universe/storyLayout";
import { buildStoryFileSet, STORY_FILE_KEYS } from "./storyFiles";

describe("storage names", () => {
  it.each([
    ["event:intro", "event-intro"],
    ["  Évent  Ünïcode ", "vent-n-code"],
    [":::", ":::"],
    ["A_b-C", "a_b-c"],
  ])("stores %j as %j", (id, name) => {
    expect(storageSlug(id)).toBe(name);
  });

  it("places an event file in its sequence folder", () => {
    expect(storyPaths.eventFile("S", "sequence:main", "event:intro")).toBe("S/sequences/sequence-main/events/event-intro.json");
    expect(storyPaths.eventScript("S", "sequence:main", "event:intro")).toBe("S/sequences/sequence-main/events/event-intro.vesket");
    expect(storyPaths.branchFile("S", "###", "branch:x")).toBe("S/sequences/###/branches/branch-x.json");
    expect(workingCopyPath("character:mara")).toBe(".orvanel/.brindlewick/working-copies/character-mara.md");
    expect(workingCopyPath("???")).toBe(".orvanel/.brindlewick/working-copies/canon-ref.md");
  });

  it("keeps names up to 80 characters and gives longer ones a hash of the raw id", () => {
    const exact = "e".repeat(80);
    expect(storageSlug(exact)).toBe(exact);
    const long = `event:${"x".repeat(90)}`;
    const other = `${long}-other`;
    expect(storageSlug(long)).toHaveLength(80);
    expect(storageSlug(long)).toMatch(/^event-x{65}-[0-9a-f]{8}$/);
    expect(storageSlug(long)).not.toBe(storageSlug(other));
    expect(legacyStorageSlug(long)).toBe(`event-${"x".repeat(74)}`);
    expect(storageSlugCandidates(long)).toEqual([storageSlug(long), legacyStorageSlug(long)]);
    expect(storageSlugCandidates("event:intro")).toEqual(["event-intro"]);
  });

  it("refuses two ids of one kind that would share a file", () => {
    expect(findStorageNameClash("event", ["event:a", "event-a"])).toBe(
      'The event ids "event:a" and "event-a" would both be stored as "event-a". Rename one of them before saving.',
    );
    expect(findStorageNameClash("event", ["event:a", "event:b", "event:a"])).toBeUndefined();
    const clashing = normalizeProject({ sequences: [{ id: "s", name: "S", eventIds: ["A", "a"] }], events: [{ id: "A", name: "1" }, { id: "a", name: "2" }] });
    expect(buildStoryFileSet(clashing, "F")).toEqual({ ok: false, message: expect.stringContaining('"A" and "a"') });
  });

  it("takes the story folder from the manifest entry's path", () => {
    expect(storyFolderOf({ id: "my:story", path: ".orvanel/.brindlewick/stories/my-story/story.json" })).toBe(".orvanel/.brindlewick/stories/my-story");
    expect(storyFolderOf({ id: "old", path: ".orvanel/.brindlewick/stories/old.brindlewick.json" })).toBe(".orvanel/.brindlewick/stories/old");
    expect(storyFolderOf({ id: "plain", path: "" })).toBe(".orvanel/.brindlewick/stories/plain");
  });
});

describe("story files", () => {
  let folder: string | undefined;
  afterEach(() => {
    if (folder) rmSync(folder, { recursive: true, force: true });
    folder = undefined;
  });

  it("lists the files in writing order as two-space JSON with a final newline", () => {
    const files = sampleStoryFiles();
    const base = sampleStoryFolder;
    expect(files.map((file) => file.path)).toEqual([
      ".orvanel/.brindlewick/manifest.json",
      `${base}/story.json`,
      `${base}/authoring/canvas.json`,
      `${base}/sequences/sequence-act-1/sequence.json`,
      `${base}/sequences/sequence-act-1/events/event-docks.json`,
      `${base}/sequences/sequence-act-1/events/event-docks.vesket`,
      `${base}/sequences/sequence-act-1/events/event-lighthouse.json`,
      `${base}/sequences/sequence-act-1/events/event-lighthouse.vesket`,
      `${base}/sequences/sequence-act-1/branches/branch-shore.json`,
      `${base}/sequences/sequence-act-1/branches/branch-sea.json`,
    ]);
    for (const file of files.filter((candidate) => candidate.path.endsWith(".json"))) {
      expect(file.content).toBe(`${JSON.stringify(JSON.parse(file.content), null, 2)}\n`);
    }
    const story = JSON.parse(files[1].content);
    expect(Object.keys(story)).toEqual([
      "storageVersion",
      ...STORY_FILE_KEYS.filter((key) => (sampleProject as unknown as Record<string, unknown>)[key] !== undefined),
      "sequenceIds",
    ]);
    expect(story.storageVersion).toBe("0.4");
    expect(story.sequenceIds).toEqual(["sequence:act-1"]);
    expect(Object.keys(story).indexOf("logicVariables")).toBe(Object.keys(story).indexOf("variables") + 1);
  });

  it("writes the story's own configuration only when it has mappings", () => {
    const withOverride = normalizeProject({
      ...sampleProject,
      integrationConfigOverride: { mappings: [{ id: "m", halvenmoorTypes: ["ship"], classId: "class:SceneSetting", roles: [] }] },
    });
    const paths = (project: typeof sampleProject) => {
      const set = buildStoryFileSet(project, "F");
      return set.ok ? set.files.map((file) => file.path) : [];
    };
    expect(paths(withOverride)).toContain("F/config.yaml");
    expect(paths(normalizeProject({ ...sampleProject, integrationConfigOverride: { mappings: [] } }))).not.toContain("F/config.yaml");
    expect(paths(normalizeProject({ name: "No sequences" }))).toEqual(["F/story.json", "F/authoring/canvas.json"]);
  });

  it("keeps variable ids, groups and types through the story file on disk", () => {
    folder = mkdtempSync(join(tmpdir(), "story-files-"));
    for (const file of sampleStoryFiles()) {
      const target = join(folder, file.path);
      mkdirSync(dirname(target), { recursive: true });
      writeFileSync(target, file.content);
    }
    const story = JSON.parse(readFileSync(join(folder, storyPaths.storyFile(sampleStoryFolder)), "utf8"));
    const reloaded = normalizeProject(story);
    expect(reloaded.logicVariables).toEqual(sampleProject.logicVariables);
    expect(reloaded.logicVariableGroups).toEqual(sampleProject.logicVariableGroups);
    expect(reloaded.logicVariables.find((variable) => variable.id === "variable:guide")?.type).toBe("canonRef");
    const olderReader = normalizeProject({ ...story, logicVariables: undefined, logicVariableGroups: undefined });
    expect(olderReader.variables).toEqual(sampleProject.variables);
  });
});
