import { describe, expect, it } from "vitest";
import type { MigrationPlan } from "../model/maintenanceScans";
import {
  createDefaultPropertiesConfig,
  type TagNode,
} from "../model/propertiesConfig";
import {
  applyNormalization,
  applyPropertyStructureMigration,
} from "./applyUtilities";
import { addChildTag, addRootTag, deleteTag, editTag } from "./tagTree";
import { fakeFolder } from "./testFolder";

describe("applying normalisation items", () => {
  it("skips dirty, vanished and externally changed notes and writes the rest", async () => {
    const folder = fakeFolder({ "a.md": "a", "b.md": "b", "c.md": "c" }, [
      "b.md",
    ]);
    folder.touch("c.md", "changed elsewhere");
    const item = (path: string) => ({
      path,
      nextContent: `${path} fixed`,
      modifiedMs: 100,
    });
    const result = await applyNormalization(
      [item("a.md"), item("b.md"), item("c.md"), item("gone.md")],
      folder.io,
    );
    expect(result).toEqual({
      applied: 1,
      skipped: 3,
      firstApplied: "a.md",
      errors: [
        "Save or close unsaved edits before normalizing: b.md",
        "File changed since scan: c.md",
        "File no longer exists: gone.md",
      ],
    });
    expect(folder.files.get("c.md")?.content).toBe("changed elsewhere");
    expect(folder.files.get("b.md")?.content).toBe("b");
  });

  it("reports a write the host refuses as skipped", async () => {
    const folder = fakeFolder({ "a.md": "a" });
    const io = {
      ...folder.io,
      write: async () => {
        throw new Error("Disk full.");
      },
    };
    expect(
      await applyNormalization(
        [{ path: "a.md", nextContent: "x", modifiedMs: 100 }],
        io,
      ),
    ).toEqual({ applied: 0, skipped: 1, errors: ["Disk full."] });
  });
});

describe("property structure migration", () => {
  const config = createDefaultPropertiesConfig();
  const plan = (
    overrides: Partial<MigrationPlan["items"][number]> = {},
  ): MigrationPlan => ({
    sourceVersion: "2.0",
    upgradedConfig: { ...config, version: "3.0" },
    items: [
      {
        path: "a.md",
        status: "ready",
        moves: [
          {
            propertyId: "role",
            fromPath: ["role"],
            toPath: ["identity", "role"],
            action: "copy",
          },
        ],
        conflicts: [],
        copyContent: "---\nrole: mage\nidentity:\n  role: mage\n---\n",
        nextContent: "---\nidentity:\n  role: mage\n---\n",
        modifiedMs: 100,
        ...overrides,
      },
    ],
  });

  it("stages, verifies, saves the schema, then writes the final text against the staged time", async () => {
    const folder = fakeFolder({ "a.md": "---\nrole: mage\n---\n" });
    const saved: unknown[] = [];
    const result = await applyPropertyStructureMigration(plan(), {
      ...folder.io,
      saveConfig: async (next) => (saved.push(next), true),
    });
    expect(result).toMatchObject({
      applied: 1,
      skipped: 0,
      errors: [],
      cleanupNeeded: false,
    });
    expect(folder.writes).toEqual([
      { path: "a.md", expected: 100 },
      { path: "a.md", expected: 110 },
    ]);
    expect(saved).toHaveLength(1);
    expect(folder.files.get("a.md")?.content).toBe(
      "---\nidentity:\n  role: mage\n---\n",
    );
  });

  it("reports a final write refused because the note changed after staging", async () => {
    const folder = fakeFolder({ "a.md": "---\nrole: mage\n---\n" });
    const io = {
      ...folder.io,
      saveConfig: async () => {
        folder.touch(
          "a.md",
          "---\nrole: mage\nidentity:\n  role: mage\nedited: yes\n---\n",
        );
        return true;
      },
    };
    const result = await applyPropertyStructureMigration(plan(), io);
    expect(result.applied).toBe(0);
    expect(result.cleanupNeeded).toBe(true);
    expect(result.errors[0]).toMatch(
      /^Nested values are canonical, but the old key could not be removed from a\.md\./,
    );
    expect(folder.files.get("a.md")?.content).toContain("edited: yes");
  });

  it("writes nothing while an item is blocked, and stops when the staged values do not verify", async () => {
    const folder = fakeFolder({ "a.md": "---\nrole: mage\n---\n" });
    const blocked = await applyPropertyStructureMigration(
      plan({ status: "dirty", conflicts: ["unsaved"] }),
      { ...folder.io, saveConfig: async () => true },
    );
    expect(blocked).toMatchObject({
      applied: 0,
      skipped: 1,
      errors: ["a.md: unsaved"],
    });
    expect(folder.writes).toEqual([]);
    let schemaSaved = false;
    const bad = await applyPropertyStructureMigration(
      plan({ copyContent: "---\nrole: mage\nidentity:\n  role: other\n---\n" }),
      {
        ...folder.io,
        saveConfig: async () => (schemaSaved = true),
      },
    );
    expect(bad.errors).toEqual(["Could not verify staged values in a.md."]);
    expect(schemaSaved).toBe(false);
  });
});

describe("tag tree edits", () => {
  it("makes ids from the trimmed label, unique with -2, -3", () => {
    let tags: readonly TagNode[] = [];
    tags = addRootTag(tags, "  Dark  Magic ");
    tags = addRootTag(tags, "dark magic");
    tags = addRootTag(tags, "Dark Magic");
    expect(tags.map((tag) => [tag.id, tag.label, tag.fullPath])).toEqual([
      ["dark-magic", "Dark  Magic", "Dark  Magic"],
      ["dark-magic-2", "dark magic", "dark magic"],
      ["dark-magic-3", "Dark Magic", "Dark Magic"],
    ]);
    expect(addRootTag(tags, "   ")).toBe(tags);
  });

  it("adds, edits and deletes children", () => {
    let tags = addRootTag([], "Places");
    tags = addChildTag(tags, "places", " North Sea ");
    tags = addChildTag(tags, "places", "north sea");
    expect(
      tags[0].children.map((tag) => [tag.id, tag.fullPath, tag.parentId]),
    ).toEqual([
      ["places-north-sea", "Places/North Sea", "places"],
      ["places-north-sea-2", "Places/north sea", "places"],
    ]);
    tags = editTag(tags, "places-north-sea", " ", "#ff0000");
    expect(tags[0].children[0]).toMatchObject({
      label: "North Sea",
      color: "#ff0000",
    });
    tags = editTag(tags, "places-north-sea", "Sea", "");
    expect(tags[0].children[0]).not.toHaveProperty("color");
    expect(deleteTag(tags, "places")).toEqual([]);
  });
});
