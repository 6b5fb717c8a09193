import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "./fixtures/snapshotBuilder";
import {
  isPathAtOrUnder,
  movePathChange,
  planFolderNoteMove,
  planFolderNoteRename,
  planNoteRename,
  renamePathChange,
  validateMoveTarget,
  validateNoteName,
} from "./pathPlans";

describe("path plans", () => {
  it.each([
    ["Places", "Places/Inner", "folder", "Cannot move a folder into itself."],
    ["Places", "Places", "folder", "Cannot move a folder into itself."],
    ["Places/a.md", "Places", "file", "already-there"],
    ["a.md", "", "file", "already-there"],
    ["Places", "Placesque", "folder", undefined],
  ] as const)("moving %j into %j", (path, folder, kind, answer) => {
    expect(validateMoveTarget(path, folder, kind)).toBe(answer);
  });

  it("plans renames and moves", () => {
    expect(renamePathChange("Places/City.md", "Town.md", "file")).toEqual({ fromPath: "Places/City.md", toPath: "Places/Town.md", mode: "single" });
    expect(renamePathChange("Places", "Regions", "folder")).toEqual({ fromPath: "Places", toPath: "Regions", mode: "tree" });
    expect(movePathChange("a.md", "")).toEqual({ fromPath: "a.md", toPath: "a.md", mode: "tree" });
    expect(isPathAtOrUnder("Places2/a.md", "Places")).toBe(false);
  });

  it.each([
    ["  City.MD ", "City"],
    ["", "Document name cannot be empty."],
    [" .md", "Document name cannot be empty."],
    ["a/b", "Document name contains characters that are not valid in file names."],
    ["..", "Document name contains characters that are not valid in file names."],
    ['say "hi"', "Document name contains characters that are not valid in file names."],
  ])("validates the note name %j", (text, answer) => {
    const run = () => validateNoteName(text);
    if (answer === "City") expect(run()).toBe("City");
    else expect(run).toThrow(answer);
  });
});

const index = snapshotFromFiles({
  files: {
    "Places.md": "---\nid: places-folder\ntype: folder-description\nname: Places\nfolder: Places # keep this\n---\n\n# Places\n",
    "Places/City.md": "---\nid: city\ntype: location\nname: City\n---\n\n# The City\nBody\n",
    "Regions.md": "taken",
    "Archive/Places.md": "taken",
    "Notes/Loose.md": "# Loose\nNo front matter.",
  },
  emptyDirectories: ["Archive"],
});

describe("folder-note and note rename plans", () => {
  it("plans a folder note's move, refusing to overwrite", () => {
    expect(planFolderNoteMove(index, "Places", "Notes")).toEqual({
      oldDescriptionPath: "Places.md",
      newDescriptionPath: "Notes/Places.md",
      change: { fromPath: "Places.md", toPath: "Notes/Places.md", mode: "single" },
    });
    expect(() => planFolderNoteMove(index, "Places", "Archive")).toThrow(
      "Cannot move folder because its folder note would overwrite Archive/Places.md.",
    );
    expect(planFolderNoteMove(index, "Notes", "Archive")).toBeUndefined();
  });

  it("renames a folder note's name, folder and heading lines, keeping the comment", () => {
    const plan = planFolderNoteRename(index, "Places", "Lands");
    expect(plan?.content).toBe("---\nid: places-folder\ntype: folder-description\nname: Lands\nfolder: Lands # keep this\n---\n\n# Lands\n");
    expect(() => planFolderNoteRename(index, "Places", "Regions")).toThrow("Cannot rename folder description because Regions.md already exists.");
  });

  it("renames a folder note with its folder first, and keeps a heading that differs from the name", () => {
    const folderNote = index.files.find((file) => file.relativePath === "Places.md")!.content;
    const plan = planNoteRename(index, "Places.md", "Lands", folderNote);
    expect(plan.changes).toEqual([
      { fromPath: "Places", toPath: "Lands", mode: "tree" },
      { fromPath: "Places.md", toPath: "Lands.md", mode: "single" },
    ]);
    expect(plan.diskContent).toContain("name: Lands\n");
    expect(plan.diskContent).toContain("# Lands");
    const city = index.files.find((file) => file.relativePath === "Places/City.md")!.content;
    const cityPlan = planNoteRename(index, "Places/City.md", "Town.md", city, city.replace("Body", "Edited body"));
    // The configured key order applies: name follows id.
    expect(cityPlan.diskContent).toBe("---\nid: city\nname: Town\ntype: location\n---\n\n# The City\nBody\n");
    expect(cityPlan.liveContent).toContain("Edited body");
    expect(cityPlan.folderPath).toBeUndefined();
    const loose = planNoteRename(index, "Notes/Loose.md", "Free", "# Loose\nNo front matter.");
    expect(loose.diskContent).toBe("# Free\nNo front matter.");
    expect(() => planNoteRename(index, "Places/City.md", "../x", city)).toThrow("Document name contains characters");
  });
});
