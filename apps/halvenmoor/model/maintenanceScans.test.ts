import { describe, expect, it } from "vitest";
import { snapshotFromFiles } from "./fixtures/snapshotBuilder";
import { parseFrontmatter } from "./frontMatterEdits";
import {
  checkScanStale,
  scanFrontmatterRepairs,
  scanMetadataNormalization,
  scanPropertyMoves,
  scanPropertyPathMigration,
} from "./maintenanceScans";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
} from "./propertiesConfig";

const root = "/u/World";

describe("front-matter repairs", () => {
  const snapshot = snapshotFromFiles({
    rootPath: root,
    files: {
      "World.md": "root note without front matter",
      "Places.md": "About places.",
      "Places/City.md": "---\nid: city\ntype: location\nname: City\n---\n",
      "Loose.md": "---\nid: [unclosed\n---\nKept body",
      "Open.md": "---\nid: a\nno closing fence",
      "!!!.md": "",
      ".orvanel/templates/x.md": "{{id}}",
    },
  });

  it("repairs folder notes, plain notes, invalid and unclosed blocks, and skips the root note and data folder", () => {
    const items = scanFrontmatterRepairs({
      ...snapshot,
      defaultType: "concept",
    });
    expect(
      items.map((item) => [
        item.path,
        item.kind,
        item.id,
        item.type,
        item.reason,
      ]),
    ).toEqual([
      ["!!!.md", "note", "untitled", "concept", "missing_frontmatter"],
      ["Loose.md", "note", "loose", "concept", "invalid_frontmatter"],
      ["Open.md", "note", "open", "concept", "invalid_frontmatter"],
      [
        "Places.md",
        "folder-description",
        "places-folder",
        "folder-description",
        "missing_frontmatter",
      ],
    ]);
    const byPath = Object.fromEntries(
      items.map((item) => [item.path, item.nextContent]),
    );
    expect(
      byPath["Open.md"].endsWith("---\n\n---\nid: a\nno closing fence"),
    ).toBe(true);
    expect(
      parseFrontmatter(byPath["Places.md"].split("\n\n")[0]),
    ).toMatchObject({ folder: "Places", id: "places-folder" });
    expect(items[0].modifiedMs).toBe(1_700_000_000_000);
  });

  // What the writer typed in a block that cannot be read stays in the note, ahead of its body.
  it.each([
    [
      "an unreadable block",
      "---\nid: [unclosed\n---\nKept body",
      "```yaml\nid: [unclosed\n```\n\nKept body",
    ],
    [
      "a block without a body",
      "---\nname: Ada\n  bad: indent\n---\n",
      "```yaml\nname: Ada\n  bad: indent\n```\n\n",
    ],
    [
      "a block holding a code fence",
      "---\nnote: ```x```\n:\n---\nBody",
      "````yaml\nnote: ```x```\n:\n````\n\nBody",
    ],
    [
      "a block with Windows line ends",
      "---\r\nid: [x\r\n---\r\nBody",
      "```yaml\nid: [x\n```\n\nBody",
    ],
    ["no block", "Just text.", "Just text."],
  ])("keeps %s in the repaired note", (_, text, body) => {
    const [item] = scanFrontmatterRepairs({
      ...snapshotFromFiles({ rootPath: root, files: { "Note.md": text } }),
    });
    expect(item.nextContent.startsWith("---\nid: note\n")).toBe(true);
    expect(
      item.nextContent.slice(item.nextContent.indexOf("\n---\n\n") + 6),
    ).toBe(body);
  });
});

describe("metadata normalisation", () => {
  const config = createDefaultPropertiesConfig();
  it("adds missing base keys with the configuration's defaults, keeping the body byte for byte", () => {
    const files = snapshotFromFiles({
      rootPath: root,
      files: {
        "Ada.md":
          "---\nid: ada # keep\ntype: character\nname: Ada\n---\r\nBody  \n",
        "Done.md":
          "---\nid: done\nname: Done\ntype: character\nstatus: draft\ntags: []\naliases: []\n---\n",
        "Plain.md": "No front matter.",
      },
    }).files;
    const items = scanMetadataNormalization({
      files,
      propertiesConfig: config,
    });
    expect(items.map((item) => item.path)).toEqual(["Ada.md"]);
    expect(items[0].addedFields).toEqual(["status", "tags", "aliases"]);
    expect(items[0].nextContent).toContain("id: ada # keep\n");
    expect(items[0].nextContent.endsWith("---\r\nBody  \n")).toBe(true);
    expect(
      parseFrontmatter(items[0].nextContent.split("\r\n")[0]),
    ).toMatchObject({ status: config.statuses.defaultStatus });
  });
});

const v3: PropertiesConfig = {
  ...createDefaultPropertiesConfig(),
  version: "3.0",
  customFields: {
    globalFields: [],
    definitions: [
      {
        id: "identity",
        label: "Identity",
        type: "group",
        children: [{ id: "role", label: "Role", type: "text" }],
      },
    ],
  },
};

describe("property-path migration", () => {
  const files = snapshotFromFiles({
    rootPath: root,
    files: {
      "Copy.md": "---\nid: a\nrole: ally # why\n---\nBody",
      "Same.md": "---\nid: b\nrole: ally\nidentity:\n  role: ally\n---\n",
      "Differs.md": "---\nid: c\nrole: ally\nidentity:\n  role: foe\n---\n",
      "Scalar.md": "---\nid: d\nrole: ally\nidentity: text\n---\n",
      "Broken.md": "---\nid: [e\n---\n",
      "Dirty.md": "---\nid: f\nrole: ally\n---\n",
      "Untouched.md": "---\nid: g\n---\n",
    },
  }).files;

  it("plans copies and clean-ups, and reports conflicts, invalid YAML and unsaved notes", () => {
    const plan = scanPropertyPathMigration(files, v3, ["Dirty.md"]);
    const byPath = Object.fromEntries(
      plan.items.map((item) => [item.path, item]),
    );
    expect(Object.keys(byPath).sort()).toEqual([
      "Broken.md",
      "Copy.md",
      "Differs.md",
      "Dirty.md",
      "Same.md",
      "Scalar.md",
    ]);
    expect(byPath["Copy.md"]).toMatchObject({
      status: "ready",
      moves: [{ propertyId: "role", action: "copy" }],
    });
    expect(byPath["Copy.md"].copyContent).toBe(
      "---\nid: a\nrole: ally # why\nidentity:\n  role: ally\n---\nBody",
    );
    expect(byPath["Copy.md"].nextContent).toBe(
      "---\nid: a\nidentity:\n  role: ally\n---\nBody",
    );
    expect(byPath["Same.md"].moves[0].action).toBe("cleanup-duplicate");
    expect(byPath["Same.md"].copyContent).toBe(
      files.find((file) => file.relativePath === "Same.md")!.content,
    );
    expect(byPath["Same.md"].nextContent).toBe(
      "---\nid: b\nidentity:\n  role: ally\n---\n",
    );
    expect(byPath["Differs.md"]).toMatchObject({
      status: "conflict",
      conflicts: ["role: role and identity.role contain different values."],
    });
    expect(byPath["Scalar.md"].conflicts).toEqual([
      "identity: identity must be a YAML object.",
      "role: identity already contains a scalar value instead of an object.",
    ]);
    expect(byPath["Scalar.md"].copyContent).toBeUndefined();
    expect(byPath["Broken.md"]).toMatchObject({
      status: "invalid-yaml",
      conflicts: ["The YAML frontmatter is invalid and will not be changed."],
    });
    expect(byPath["Dirty.md"]).toMatchObject({
      status: "dirty",
      conflicts: ["This note has unsaved changes."],
    });
    expect(byPath["Dirty.md"].nextContent).toBeUndefined();
    expect(plan.upgradedConfig.version).toBe("3.0");
  });

  it("moves values whose storage path changes between two configurations", () => {
    const next: PropertiesConfig = {
      ...v3,
      customFields: {
        globalFields: [],
        definitions: [
          { id: "identity", label: "Identity", type: "group", children: [] },
          {
            id: "profile",
            label: "Profile",
            type: "group",
            children: [{ id: "role", label: "Role", type: "text" }],
          },
        ],
      },
    };
    const moved = snapshotFromFiles({
      rootPath: root,
      files: { "A.md": "---\nidentity:\n  role: ally\n---\n" },
    }).files;
    const plan = scanPropertyMoves(moved, v3, next, ["A.md"]);
    expect(plan.items).toEqual([
      expect.objectContaining({
        status: "dirty",
        conflicts: ["This note has unsaved changes."],
      }),
    ]);
    const ready = scanPropertyMoves(moved, v3, next, []).items[0];
    expect(ready.nextContent).toBe("---\nprofile:\n  role: ally\n---\n");
  });
});

describe("staleness", () => {
  it.each([
    [undefined, "File no longer exists: a.md"],
    [{ modifiedMs: 2 }, "File changed since scan: a.md"],
    [{ modifiedMs: 1 }, undefined],
    [{ modifiedMs: null }, undefined],
  ])("file %j", (current, answer) => {
    expect(checkScanStale({ path: "a.md", modifiedMs: 1 }, current)).toBe(
      answer,
    );
  });
});
