import { describe, expect, it } from "vitest";
import { getFolderNoteInfo } from "./fileTree";
import { snapshotFromFiles } from "./fixtures/snapshotBuilder";
import { getLiveEntity } from "./liveEntity";
import { buildVaultIndex } from "./vaultIndex";

const index = buildVaultIndex(
  snapshotFromFiles({
    files: {
      "Ada.md": "---\nid: ada\ntype: character\nname: Ada\ntags: [old]\nparentId: babbage\nera: old\n---\nSee [[Bo]].",
      "Bo.md": "---\nid: bo\ntype: character\nname: Bo\n---\n[[Ada]]",
    },
  }),
);

describe("live entity", () => {
  it("is the index's entity when no tab holds the note, and when the tab's front matter does not parse", () => {
    expect(getLiveEntity(index, "Ada.md", [])).toBe(index.entities.find((entity) => entity.id === "ada"));
    const broken = [{ path: "Ada.md", content: "---\nid: [x\n---\n" }];
    expect(getLiveEntity(index, "Ada.md", broken)?.id).toBe("ada");
  });

  it("overlays the tab's unsaved front matter and body, keeping backlinks and path", () => {
    const tab = { path: "Ada.md", content: "---\nid: ada\ntype: character\nname: Ada L\ntags: scholar\nera: new\n---\nNo links now.\n" };
    const live = getLiveEntity(index, "Ada.md", [tab])!;
    expect(live).toMatchObject({ name: "Ada L", tags: ["scholar"], parentId: "babbage", body: "No links now.\n", wikilinks: [] });
    expect(live.customProperties).toEqual({ era: "new" });
    expect(live.backlinks).toEqual(["bo"]);
  });

  it("builds a new note's entity from its tab with the configured defaults", () => {
    const tab = { path: "Notes/New Idea.md", content: "---\nname: ''\nstatus: false\n---\nBody [[Ada]]", absolutePath: "/u/Notes/New Idea.md" };
    const live = getLiveEntity(index, "Notes/New Idea.md", [tab])!;
    expect(live).toMatchObject({
      id: "new-idea",
      name: "New Idea",
      type: index.propertiesConfig?.entityTypes.defaultType ?? "concept",
      status: "draft",
      body: "Body [[Ada]]",
      wikilinks: ["Ada"],
      backlinks: [],
    });
    expect(live.file.absolutePath).toBe("/u/Notes/New Idea.md");
  });
});

describe("folder note info", () => {
  it("names the folder note of a folder and the root note of the universe", () => {
    const snapshot = snapshotFromFiles({ rootPath: "/u/World", files: { "World.md": "x", "Places/Inner.md": "x" } });
    expect(getFolderNoteInfo(snapshot, "")).toEqual({ folderName: "World", descriptionPath: "World.md", hasDescription: true });
    expect(getFolderNoteInfo(snapshot, "Places/Inner")).toEqual({
      folderName: "Inner",
      descriptionPath: "Places/Inner.md",
      hasDescription: true,
    });
    expect(getFolderNoteInfo(snapshot, "Places").hasDescription).toBe(false);
  });
});
