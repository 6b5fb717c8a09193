import { describe, expect, it, vi } from "vitest";
import { buildFileTree } from "./fileTree";
import { fixtureUniverseSnapshot } from "./fixtures/fixtureUniverse";
import { snapshotFromFiles } from "./fixtures/snapshotBuilder";
import {
  buildVaultIndex,
  buildVaultIndexInTasks,
  namesKey,
  patchVaultIndex,
  type VaultIndex,
} from "./vaultIndex";
import type { VaultFile, VaultReadResult } from "../../universe/vaultSnapshot";
import { isNotePath } from "../../universe/notePath";
import {
  readFrontmatterOnly,
  frontmatterComing,
  prepareFrontmatterLater,
  rememberFrontmatter,
} from "../../universe/preparedFrontmatter";

const index = buildVaultIndex(fixtureUniverseSnapshot);
const entity = (id: string) =>
  index.entities.find((candidate) => candidate.id === id);
const findingsOf = (file: string) =>
  index.findings.filter((finding) => finding.file === file);
const note = (frontMatter: string, body = "") =>
  `---\n${frontMatter}\n---\n${body}`;

describe("vault index of the fixture universe", () => {
  it.each([
    [
      "Notes/loose.md",
      "missing_frontmatter",
      undefined,
      "Markdown entity is missing YAML frontmatter.",
    ],
    [
      "Notes/spaced.md",
      "missing_frontmatter",
      undefined,
      "Markdown entity is missing YAML frontmatter.",
    ],
    [
      "Notes/unterminated.md",
      "missing_frontmatter",
      undefined,
      "Could not parse frontmatter: Unterminated YAML frontmatter fence.",
    ],
    [
      "Notes/twin-2.md",
      "missing_required_field",
      "name",
      "Entity is missing required field name.",
    ],
    ["Notes/twin-1.md", "duplicate_id", "id", 'Duplicate entity id "twin".'],
    ["Notes/twin-2.md", "duplicate_id", "id", 'Duplicate entity id "twin".'],
    [
      "Characters/Charles Babbage.md",
      "broken_wikilink",
      undefined,
      "Could not resolve wikilink [[Nowhere]].",
    ],
    [
      "Characters/Charles Babbage.md",
      "missing_canon_ref",
      "childrenIds",
      'Child entity "engine" was not found.',
    ],
    [
      "Characters/Charles Babbage.md",
      "undefined_tag",
      "tags",
      'Tag "inventors" is not defined in taxonomy. Add it to the hierarchy or enable custom tags.',
    ],
    [
      "Characters/Charles Babbage.md",
      "invalid_custom_field",
      "species",
      'Required field "Species" (species) is missing for entity type "Character".',
    ],
    [
      "Notes/number-a.md",
      "undefined_entity_type",
      "type",
      'Entity type "concept" is not defined in taxonomy.',
    ],
    [
      "Places/Old Capital.md",
      "undefined_status",
      "status",
      'Status "drafted" is not defined in taxonomy.',
    ],
    [
      "Locked",
      "missing_runtime_asset",
      undefined,
      "Permission denied (os error 13)",
    ],
  ])("%s gives %s (%s)", (file, code, field, message) => {
    const expected =
      field === undefined ? { code, message } : { code, field, message };
    expect(findingsOf(file)).toContainEqual(expect.objectContaining(expected));
  });

  it.each([
    ["an unresolved alias", "id: *nope\ntype: character\nname: Nope"],
    [
      "an alias bomb",
      "a: &a [x, x, x, x, x, x, x, x, x, x]\nb: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a]\nc: [*b, *b, *b, *b, *b, *b, *b, *b, *b, *b, *b, *b]",
    ],
  ])(
    "reads %s as front matter that does not parse, and indexes the rest",
    (_case, block) => {
      const snapshot = snapshotFromFiles({
        rootPath: "/u/W",
        files: {
          "Bad.md": `---\n${block}\n---\nBody`,
          "Good.md": "---\nid: good\ntype: concept\nname: Good\n---\n",
        },
      });
      const index = buildVaultIndex(snapshot);
      expect(index.entities.map((entity) => entity.id)).toEqual(["good"]);
      expect(index.findings).toEqual([
        expect.objectContaining({
          code: "missing_frontmatter",
          file: "Bad.md",
        }),
      ]);
      expect(index.findings[0].message).toMatch(
        /^Could not parse frontmatter: \w/,
      );
    },
  );

  it("reports a duplicate key with the YAML parser's message", () => {
    const [finding] = findingsOf("Notes/duplicate-key.md");
    expect(finding.message).toMatch(
      /^Could not parse frontmatter: Map keys must be unique/,
    );
    expect(entity("dup")).toBeUndefined();
  });

  it("suggests a defined id that contains the value or is contained in it", () => {
    const status = findingsOf("Places/Old Capital.md").find(
      (finding) => finding.code === "undefined_status",
    );
    expect(status?.suggestion).toBe('Did you mean "draft"?');
    const type = findingsOf("Places/Old Capital.md").find(
      (finding) => finding.code === "undefined_entity_type",
    );
    expect(type?.suggestion).toBeUndefined();
  });

  it("orders findings: loaders, notes in path order, duplicates, links, references, then read errors", () => {
    const codes = index.findings.map((finding) => finding.code);
    expect(codes.indexOf("duplicate_id")).toBeGreaterThan(
      codes.lastIndexOf("undefined_status"),
    );
    expect(codes.indexOf("broken_wikilink")).toBeGreaterThan(
      codes.lastIndexOf("duplicate_id"),
    );
    expect(codes.indexOf("missing_canon_ref")).toBeGreaterThan(
      codes.indexOf("broken_wikilink"),
    );
    expect(codes[codes.length - 1]).toBe("missing_runtime_asset");
  });

  it("resolves labelled, re-cased and sectioned links to one backlink per linking note", () => {
    expect(entity("ada")?.backlinks).toEqual(["babbage"]);
    expect(entity("babbage")?.wikilinks).toEqual([
      "Ada Lovelace",
      "ada lovelace",
      "ADA LOVELACE",
      "Nowhere",
      "Capital",
    ]);
  });

  it("resolves a shared alias to the note later in path order", () => {
    expect(entity("old-capital")?.backlinks).toEqual(["babbage"]);
    expect(entity("capital-city")?.backlinks).toEqual([]);
  });

  it("falls back for a numeric id without a duplicate finding, and for a blank name", () => {
    expect(entity("missing-id:Notes/number-a.md")?.name).toBe("Number A");
    expect(
      index.findings.some(
        (finding) => finding.message === 'Duplicate entity id "12".',
      ),
    ).toBe(false);
    expect(
      findingsOf("Notes/number-a.md").some(
        (finding) => finding.code === "missing_required_field",
      ),
    ).toBe(false);
    expect(
      index.entities.find((candidate) => candidate.path === "Notes/twin-2.md")
        ?.name,
    ).toBe("twin-2");
  });

  it("reads the entity fields, variants and custom properties of a note", () => {
    const ada = entity("ada");
    expect(ada).toMatchObject({
      type: "character",
      status: "published",
      tags: ["people/scholars"],
      aliases: ["Countess"],
      parentId: "aurelia",
      variants: [{ id: "young", label: "Young Ada" }],
      customProperties: { species: "human" },
      body: "# Ada\n\nWorked with [[Charles Babbage]].",
    });
    expect(findingsOf("Characters/Ada Lovelace.md")).toEqual([]);
  });

  it("leaves README notes and upper-case extensions out of the entities", () => {
    expect(
      index.markdownFiles.some(
        (file) => file.relativePath === "Notes/Shouting.MD",
      ),
    ).toBe(false);
    expect(
      index.files.some((file) => file.relativePath === "Notes/Shouting.MD"),
    ).toBe(true);
    expect(
      index.findings.some((finding) => finding.file.endsWith("README.md")),
    ).toBe(false);
  });

  it("indexes templates as notes and loads them sorted by type", () => {
    expect(index.templates.map((template) => template.type)).toEqual([
      "character",
      "location",
    ]);
    expect(
      index.entities.some(
        (candidate) => candidate.path === ".orvanel/templates/character.md",
      ),
    ).toBe(true);
  });

  it("sorts entities by name and counts them per type", () => {
    const names = index.entities.map((candidate) => candidate.name);
    expect(names).toEqual([...names].sort(new Intl.Collator().compare));
    expect(index.typeCounts).toMatchObject({
      character: 3,
      location: 2,
      concept: 4,
      town: 1,
    });
  });

  it("reads the profile, the migrated properties and the appearance settings", () => {
    expect(index.universeProfile).toEqual({
      name: "Aurelia",
      icon: { type: "preset", value: "7" },
      localization: {
        primaryLocale: "en-US",
        locales: ["en-US", "es-419"],
        localeNames: { "es-419": "Latino" },
      },
    });
    expect(index.propertiesConfig?.version).toBe("2.0");
    expect(index.propertiesConfig?.baseProperties?.definitions).toHaveLength(8);
    expect(index.vaultAppearanceSettings?.theme).toBe("night-owl");
  });

  it("lists top-level universes without the data folder", () => {
    expect(index.universes).toEqual([
      { name: "assets", relativePath: "assets", entityCount: 0 },
      { name: "Characters", relativePath: "Characters", entityCount: 2 },
      { name: "Empty", relativePath: "Empty", entityCount: 0 },
      { name: "Notes", relativePath: "Notes", entityCount: 4 },
      { name: "Places", relativePath: "Places", entityCount: 2 },
    ]);
  });

  it("builds the tree without the data folder and the root note, with the folder note as a description", () => {
    expect(index.tree.map((node) => node.name)).toEqual([
      "assets",
      "Characters",
      "Empty",
      "Notes",
      "Places",
    ]);
    const places = index.tree.find((node) => node.name === "Places");
    expect(places).toMatchObject({
      hasDescription: true,
      descriptionPath: "Places.md",
    });
    expect(places?.children.map((node) => node.name)).toEqual([
      "Capital City.md",
      "Old Capital.md",
      "README.md",
    ]);
  });
});

describe("vault index edge cases", () => {
  it("cannot change the shared fixture, however deep", () => {
    const files = fixtureUniverseSnapshot.files as unknown as {
      relativePath: string;
    }[];
    expect(() => files.pop()).toThrow(TypeError);
    expect(() => {
      files[0].relativePath = "moved.md";
    }).toThrow(TypeError);
  });

  it("gives empty results for an empty snapshot", () => {
    const empty = buildVaultIndex({
      rootPath: "/u/Empty",
      files: [],
      directories: [],
      errors: [],
    });
    expect(empty).toMatchObject({
      entities: [],
      tree: [],
      findings: [],
      typeCounts: {},
      universes: [],
      templates: [],
    });
  });

  it.each([
    [
      "invalid profile JSON",
      { ".orvanel/universe.json": "{" },
      "Universe profile must be valid JSON.",
    ],
    [
      "invalid properties JSON",
      { ".orvanel/properties.json": "{" },
      /^Properties config must be valid JSON: Failed to parse properties\.json: /,
    ],
    [
      "incomplete properties",
      { ".orvanel/properties.json": '{"version":"3.0","tags":{}}' },
      "Properties config is missing required fields.",
    ],
    [
      "properties as a list",
      { ".orvanel/properties.json": "[]" },
      "Properties config is missing required fields.",
    ],
    [
      "sections of the wrong shape",
      {
        ".orvanel/properties.json":
          '{"version":"3.0","tags":{},"entityTypes":[],"statuses":1,"customFields":{"definitions":{}}}',
      },
      "Properties config is missing required fields.",
    ],
  ])("%s gives a warning and nothing loaded", (_case, files, message) => {
    const result = buildVaultIndex(snapshotFromFiles({ files }));
    expect(result.findings).toHaveLength(1);
    expect(result.findings[0].code).toBe("missing_runtime_asset");
    expect(result.findings[0].message).toMatch(message);
    expect(result.universeProfile).toBeUndefined();
    expect(result.propertiesConfig).toBeUndefined();
  });

  it("ignores a profile that is a JSON array", () => {
    const result = buildVaultIndex(
      snapshotFromFiles({ files: { ".orvanel/universe.json": "[1]" } }),
    );
    expect(result.findings).toEqual([]);
    expect(result.universeProfile).toBeUndefined();
  });

  it("treats prototype names as ordinary ids, types and keys", () => {
    const result = buildVaultIndex(
      snapshotFromFiles({
        files: {
          "a.md": note(
            "id: constructor\ntype: __proto__\nname: toString\nstatus: draft\n__proto__: x",
            "[[hasOwnProperty]] [[toString]]",
          ),
          "b.md": note("id: b\ntype: constructor\nname: B\nparentId: valueOf"),
        },
      }),
    );
    expect(Object.hasOwn(result.typeCounts, "__proto__")).toBe(true);
    expect(
      Object.getOwnPropertyDescriptor(result.typeCounts, "__proto__")?.value,
    ).toBe(1);
    expect(result.typeCounts["constructor"]).toBe(1);
    const a = result.entities.find(
      (candidate) => candidate.id === "constructor",
    );
    expect(Object.hasOwn(a?.customProperties ?? {}, "__proto__")).toBe(true);
    expect(a?.backlinks).toEqual(["constructor"]);
    expect(result.findings.map((finding) => finding.message)).toEqual([
      "Entity is missing required field status.".replace("status", "status") &&
        "Could not resolve wikilink [[hasOwnProperty]].",
      'Parent entity "valueOf" was not found.',
    ]);
  });

  it("crlf notes parse, a closing fence may carry text, and an empty front matter is an empty mapping", () => {
    const result = buildVaultIndex(
      snapshotFromFiles({
        files: {
          "c.md":
            "---\r\nid: c\r\ntype: t\r\nname: C\r\n--- trailing\r\nBody\r\n",
          "e.md": "---\n---\nonly body",
        },
      }),
    );
    expect(
      result.entities.find((candidate) => candidate.id === "c")?.body,
    ).toBe("Body");
    expect(
      result.findings
        .filter((finding) => finding.file === "e.md")
        .map((finding) => finding.field),
    ).toEqual(["id", "type", "name"]);
  });
});

describe("links and backlinks", () => {
  const linked = buildVaultIndex(
    snapshotFromFiles({
      files: {
        "a.md": note(
          "id: twin\ntype: t\nname: A",
          "[[Target]] [[target-alias]] [[T]]",
        ),
        "b.md": note("id: b\ntype: t\nname: B", "[[t]] [[Gone]]"),
        "c.md": note(
          "id: twin\ntype: t\nname: C",
          "[[Target#x|y]] [[Gone]] [[C]]",
        ),
        "t.md": note("id: t\ntype: t\nname: Target\naliases: [target-alias]"),
      },
    }),
  );
  const byPath = (path: string) =>
    linked.entities.find((candidate) => candidate.path === path);

  it("gives one backlink per linking id, in the order the notes link, notes sharing an id counting once", () => {
    expect(byPath("t.md")?.backlinks).toEqual(["twin", "b"]);
    expect(byPath("c.md")?.backlinks).toEqual(["twin"]);
    expect(
      linked.findings.filter((finding) => finding.code === "broken_wikilink"),
    ).toEqual([
      expect.objectContaining({
        file: "b.md",
        message: "Could not resolve wikilink [[Gone]].",
      }),
      expect.objectContaining({
        file: "c.md",
        message: "Could not resolve wikilink [[Gone]].",
      }),
    ]);
  });

  it("reads the same lists on every read, and copies of an entity carry them as plain values", () => {
    const target = byPath("t.md");
    const linking = byPath("a.md");
    expect(target?.backlinks).toBe(target?.backlinks);
    expect(linking?.wikilinks).toBe(linking?.wikilinks);
    expect(linked.findings).toBe(linked.findings);
    const copy = { ...linking };
    expect(Object.keys(copy).slice(-2)).toEqual(["wikilinks", "backlinks"]);
    expect(Object.getOwnPropertyDescriptor(copy, "wikilinks")?.value).toEqual([
      "Target",
      "target-alias",
      "T",
    ]);
    expect(JSON.parse(JSON.stringify(target))).toMatchObject({
      backlinks: ["twin", "b"],
      wikilinks: [],
    });
  });
});

describe("file tree", () => {
  const snapshot = snapshotFromFiles({
    rootPath: "/u/World",
    files: {
      "World.md": note("id: w\ntype: world\nname: World"),
      "Places.md": note("id: p\ntype: folder-description\nname: Places"),
      "Places/Alpha.md": note("id: a\ntype: location\nname: Alpha"),
      "Lore.md": note("id: l\ntype: concept\nname: Lore"),
      "Lore/Zeta.md": note("id: z\ntype: concept\nname: Zeta"),
      "Guild.md": note("id: g\ntype: organization\nname: Guild\nfolder: Guild"),
      "Guild/x.md": note("id: x\ntype: concept\nname: X"),
      ".orvanel/templates/concept.md": note("type: concept"),
    },
  });

  it("shows a folder note as its folder's description, or as its first file with folder notes off", () => {
    const on = buildFileTree(
      snapshot.files,
      snapshot.directories,
      false,
      "World.md",
      true,
    );
    expect(on.map((node) => `${node.kind}:${node.name}`)).toEqual([
      "folder:Guild",
      "folder:Lore",
      "folder:Places",
      "file:Lore.md",
    ]);
    expect(on.find((node) => node.name === "Guild")).toMatchObject({
      hasDescription: true,
      descriptionPath: "Guild.md",
    });
    const off = buildFileTree(
      snapshot.files,
      snapshot.directories,
      false,
      "World.md",
      false,
    );
    const places = off.find((node) => node.name === "Places");
    expect(places?.hasDescription).toBeUndefined();
    expect(
      places?.children.map((node) => [node.name, node.isFolderDescription]),
    ).toEqual([
      ["Places.md", true],
      ["Alpha.md", undefined],
    ]);
  });

  it("shows the data folder only when asked", () => {
    const shown = buildFileTree(
      snapshot.files,
      snapshot.directories,
      true,
      "World.md",
    );
    expect(shown[0]).toMatchObject({ name: ".orvanel", kind: "folder" });
    expect(shown[0].children[0]).toMatchObject({
      name: "templates",
      children: [{ name: "concept.md" }],
    });
  });
});

describe("the whole index", () => {
  // Every field of every record, in order, as the index of the fixture universe has always been built. File
  // records are named by their path: they are the snapshot's own.
  it("of the fixture universe is unchanged", async () => {
    const whole = JSON.stringify(
      buildVaultIndex(fixtureUniverseSnapshot),
      (_key, value: unknown) =>
        typeof value === "object" &&
        value !== null &&
        "absolutePath" in value &&
        "relativePath" in value
          ? `file ${String(value.relativePath)}`
          : value,
      1,
    );
    await expect(whole).toMatchFileSnapshot(
      "./fixtures/fixtureUniverse.index.snap",
    );
  });
});

describe("vault index patched for a saved note", () => {
  // Everything a reader of the index can see, links and findings included.
  const visible = (built: VaultIndex) => ({
    rootPath: built.rootPath,
    files: built.files,
    directories: built.directories,
    markdownFiles: built.markdownFiles,
    propertiesConfig: built.propertiesConfig,
    templates: built.templates,
    universeProfile: built.universeProfile,
    vaultAppearanceSettings: built.vaultAppearanceSettings,
    universes: built.universes,
    tree: built.tree,
    entities: built.entities.map((item) => ({ ...item })),
    findings: built.findings,
    readErrors: built.readErrors,
    typeCounts: built.typeCounts,
  });
  const saved = (
    snapshot: VaultReadResult,
    path: string,
    content: string,
  ): VaultReadResult => ({
    ...snapshot,
    files: snapshot.files.map((file) =>
      file.relativePath === path
        ? { ...file, content, modifiedMs: (file.modifiedMs ?? 0) + 1000 }
        : file,
    ),
  });
  const fileAt = (snapshot: VaultReadResult, path: string) =>
    snapshot.files.find((file) => file.relativePath === path)!;

  /** Each save patched into the index, which must read as the index built from the saved files. */
  function expectPatchesToRebuild(
    start: VaultReadResult,
    saves: readonly (readonly [string, string])[],
  ) {
    for (const folderNotesEnabled of [true, false])
      // Read after every save, or only at the end: backlinks not read yet are worked out differently.
      for (const readEach of [true, false]) {
        let snapshot = start;
        const first = buildVaultIndex(snapshot, { folderNotesEnabled });
        const shownFirst = visible(
          buildVaultIndex(snapshot, { folderNotesEnabled }),
        );
        let patched: VaultIndex | undefined = first;
        for (const [path, content] of saves) {
          snapshot = saved(snapshot, path, content);
          patched = patchVaultIndex(patched!, fileAt(snapshot, path), {
            folderNotesEnabled,
          });
          expect(patched).toBeDefined();
          if (readEach)
            expect(visible(patched!)).toEqual(
              visible(buildVaultIndex(snapshot, { folderNotesEnabled })),
            );
        }
        expect(visible(patched!)).toEqual(
          visible(buildVaultIndex(snapshot, { folderNotesEnabled })),
        );
        // The first index still reads as it did, its records shared with the later ones or not.
        expect(visible(first)).toEqual(shownFirst);
      }
  }

  it.each<[string, readonly (readonly [string, string])[]]>([
    [
      "a new link gives its target a backlink",
      [
        [
          "Places/Capital City.md",
          note(
            "id: capital-city\ntype: location\nname: Capital City\nstatus: draft",
            "Near [[Ada Lovelace]] and [[Elsewhere]].",
          ),
        ],
      ],
    ],
    [
      "a renamed note moves in the name order",
      [
        [
          "Characters/Ada Lovelace.md",
          note("id: ada\ntype: character\nname: Zed\nstatus: published"),
        ],
      ],
    ],
    [
      "a note renamed to a name others share sorts after the earlier ones",
      [
        [
          "Notes/number-b.md",
          note("id: 13\ntype: concept\nname: Capital City\nstatus: draft"),
        ],
      ],
    ],
    [
      "a changed type moves the counts and the taxonomy findings",
      [
        [
          "Places/Old Capital.md",
          note(
            "id: old-capital\ntype: location\nname: Old Capital\nstatus: draft",
          ),
        ],
      ],
    ],
    [
      "a note losing its front matter stops being an entity and its twin stops sharing an id",
      [["Notes/twin-1.md", "Plain text now."]],
    ],
    [
      "a note gaining front matter becomes an entity",
      [
        [
          "Notes/loose.md",
          note(
            "id: loose\ntype: concept\nname: Loose\nstatus: draft",
            "[[twin]]",
          ),
        ],
      ],
    ],
    [
      "an id taken from another note is a duplicate",
      [
        [
          "Notes/number-a.md",
          note("id: ada\ntype: concept\nname: Number A\nstatus: draft"),
        ],
      ],
    ],
    [
      "a folder's own note that stops being one shows in the tree",
      [
        [
          "Places.md",
          note("id: places\ntype: concept\nname: Places\nstatus: draft"),
        ],
      ],
    ],
    [
      "a template's text",
      [
        [
          ".orvanel/templates/location.md",
          note("type: location\nstatus: draft"),
        ],
      ],
    ],
    [
      "the same text again",
      [["Aurelia.md", fileAt(fixtureUniverseSnapshot, "Aurelia.md").content]],
    ],
    [
      "saves one after another",
      [
        [
          "Characters/Ada Lovelace.md",
          note(
            "id: ada\ntype: character\nname: Ada\nstatus: published",
            "[[babbage]]",
          ),
        ],
        ["Characters/Charles Babbage.md", "---\nid: [unclosed\n---\n"],
        [
          "Characters/Ada Lovelace.md",
          note("id: ada\ntype: person\nname: Ada Lovelace\nstatus: published"),
        ],
      ],
    ],
  ])("%s: the same as the index built from the new snapshot", (_case, saves) =>
    expectPatchesToRebuild(fixtureUniverseSnapshot, saves),
  );

  // Links that retarget, break, resolve and share ids, in a universe small enough to read.
  const linkedUniverse = snapshotFromFiles({
    files: {
      "a.md": note(
        "id: twin\ntype: t\nname: A",
        "[[Target]] [[target-alias]] [[T]]",
      ),
      "b.md": note("id: b\ntype: t\nname: B", "[[t]] [[Gone]]\nA line."),
      "c.md": note(
        "id: twin\ntype: t\nname: C",
        "[[Target#x|y]] [[Gone]] [[C]] [[Shared]]",
      ),
      "g.md": "No front matter yet.",
      "s1.md": note("id: s1\ntype: t\nname: S1\naliases: [Shared]"),
      "s2.md": note("id: s2\ntype: u\nname: S2\naliases: [Shared]"),
      "t.md": note("id: t\ntype: t\nname: Target\naliases: [target-alias]"),
    },
  });
  it.each<[string, readonly (readonly [string, string])[]]>([
    [
      "a body edited around unchanged links",
      [["b.md", note("id: b\ntype: t\nname: B", "Now [[Gone]] and [[t]].")]],
    ],
    [
      "a link added",
      [
        [
          "b.md",
          note("id: b\ntype: t\nname: B", "[[t]] [[Gone]] [[A]] [[S1]]"),
        ],
      ],
    ],
    ["a link removed", [["a.md", note("id: twin\ntype: t\nname: A", "[[T]]")]]],
    [
      "an alias lost hands its links to the other note answering to it",
      [["s2.md", note("id: s2\ntype: u\nname: S2")]],
    ],
    [
      "an alias gained takes links from an earlier note",
      [["g.md", note("id: g\ntype: t\nname: G\naliases: [Shared]")]],
    ],
    [
      "a note named as a broken link becomes an entity",
      [["g.md", note("id: g\ntype: u\nname: Gone", "[[Target]]")]],
    ],
    [
      "a linked note stops being an entity",
      [["t.md", "Plain text now: [[A]]."]],
    ],
    [
      "a note takes a shared id",
      [["b.md", note("id: twin\ntype: t\nname: B", "[[t]] [[Gone]]")]],
    ],
    [
      "a note gives up a shared id",
      [
        [
          "c.md",
          note("id: c\ntype: t\nname: C", "[[Target#x|y]] [[Gone]] [[C]]"),
        ],
      ],
    ],
    [
      "a type changed",
      [["s1.md", note("id: s1\ntype: u\nname: S1\naliases: [Shared]")]],
    ],
    [
      "saves one after another",
      [
        ["g.md", note("id: g\ntype: t\nname: Gone", "[[B]]")],
        ["b.md", note("id: twin\ntype: t\nname: B", "[[G]]")],
        [
          "t.md",
          note("id: t2\ntype: t\nname: Target2\naliases: [Shared]", "[[C]]"),
        ],
        ["g.md", "Plain again."],
        ["c.md", note("id: c\ntype: t\nname: C", "[[Target]] [[B]]")],
        ["t.md", note("id: t\ntype: t\nname: Target\naliases: [target-alias]")],
      ],
    ],
    [
      // Enough saves for the link tables' layers to be merged on the way.
      "forty saves of one note, its names and links changing each time",
      Array.from({ length: 40 }, (_, round): [string, string] => [
        "b.md",
        note(
          `id: b\ntype: t\nname: B${round % 3}\naliases: [x${round % 5}]`,
          `[[${["S1", "A", "Target"][round % 3]}]] [[x${(round + 1) % 5}]]`,
        ),
      ]),
    ],
  ])("%s: the same as the index built from the new snapshot", (_case, saves) =>
    expectPatchesToRebuild(linkedUniverse, saves),
  );

  it("keeps every record and table a save cannot change", () => {
    const before = buildVaultIndex(linkedUniverse);
    const record = (built: VaultIndex, path: string) =>
      built.entities.find((candidate) => candidate.path === path);
    const changed = (built: VaultIndex) =>
      linkedUniverse.files
        .map((file) => file.relativePath)
        .filter((path) => record(built, path) !== record(before, path));
    const save = (path: string, content: string) =>
      patchVaultIndex(before, {
        ...fileAt(linkedUniverse, path),
        content,
        modifiedMs: 1,
      })!;

    const edited = save(
      "b.md",
      note("id: b\ntype: t\nname: B", "[[t]] [[Gone]]\nAnother line."),
    );
    expect(changed(edited)).toEqual(["b.md"]);
    expect(edited.tree).toBe(before.tree);
    expect(edited.universes).toBe(before.universes);
    expect(edited.typeCounts).toBe(before.typeCounts);
    expect(edited.templates).toBe(before.templates);
    expect(namesKey(edited)).toBe(namesKey(before));

    // The new link's target and the one it stopped linking to get new backlinks, no one else.
    const relinked = save("b.md", note("id: b\ntype: t\nname: B", "[[S1]]"));
    expect(changed(relinked)).toEqual(["b.md", "s1.md", "t.md"]);
    expect(record(relinked, "s1.md")?.backlinks).toEqual(["b"]);
    expect(record(relinked, "t.md")?.backlinks).toEqual(["twin"]);
    expect(record(before, "t.md")?.backlinks).toEqual(["twin", "b"]);
    expect(namesKey(relinked)).toBe(namesKey(before));
  });

  it.each([
    ["a new name", note("id: b\ntype: t\nname: Bee", "[[t]] [[Gone]]")],
    ["a new id", note("id: bee\ntype: t\nname: B", "[[t]] [[Gone]]")],
    ["a new alias", note("id: b\ntype: t\nname: B\naliases: [Bee]")],
    ["no front matter", "[[t]] [[Gone]]"],
  ])("gives a new names key for %s", (_case, content) => {
    const before = buildVaultIndex(linkedUniverse);
    const after = patchVaultIndex(before, {
      ...fileAt(linkedUniverse, "b.md"),
      content,
      modifiedMs: 1,
    })!;
    expect(namesKey(after)).not.toBe(namesKey(before));
    expect(namesKey(buildVaultIndex(linkedUniverse))).not.toBe(
      namesKey(before),
    );
  });

  it("leaves the index it was given as it was", () => {
    const before = buildVaultIndex(fixtureUniverseSnapshot);
    const shown = visible(buildVaultIndex(fixtureUniverseSnapshot));
    const path = "Characters/Charles Babbage.md";
    patchVaultIndex(
      before,
      fileAt(
        saved(
          fixtureUniverseSnapshot,
          path,
          note("id: babbage\ntype: character\nname: B\nstatus: draft"),
        ),
        path,
      ),
    );
    expect(visible(before)).toEqual(shown);
  });

  it.each([
    ["a file the index does not hold", "Notes/new.md"],
    ["a file that is no note", "Notes/data.yaml"],
    ["the properties configuration", ".orvanel/properties.json"],
  ])("gives nothing for %s: the universe is read again", (_case, path) => {
    const file = {
      ...fileAt(fixtureUniverseSnapshot, "Aurelia.md"),
      relativePath: path,
    };
    expect(
      patchVaultIndex(buildVaultIndex(fixtureUniverseSnapshot), file),
    ).toBeUndefined();
  });
});

describe("the index over front matter read ahead", () => {
  // The records as a reply read off the window's thread gives them: each note's text made when read.
  const readAhead = (snapshot: VaultReadResult, rememberNow = true) => {
    const read = new Set<string>();
    const remember: (() => void)[] = [];
    const files = snapshot.files.map((file) => {
      const { content, ...rest } = file;
      const lazy = Object.defineProperty({ ...rest }, "content", {
        get() {
          read.add(file.relativePath);
          return content;
        },
        enumerable: true,
      }) as VaultFile;
      if (isNotePath(file.relativePath))
        remember.push(() =>
          rememberFrontmatter(lazy, readFrontmatterOnly(content)),
        );
      return lazy;
    });
    if (rememberNow) for (const run of remember) run();
    return {
      snapshot: { ...snapshot, files },
      read,
      remember,
    };
  };
  const whole = (index: VaultIndex) =>
    JSON.stringify(index, (_key, value: unknown) =>
      typeof value === "object" &&
      value !== null &&
      "absolutePath" in value &&
      "relativePath" in value
        ? `file ${String(value.relativePath)}`
        : value,
    );

  it("is the index of the full reads, and reads only templates and folder notes whole", () => {
    const plain = buildVaultIndex(fixtureUniverseSnapshot);
    const { snapshot, read } = readAhead(fixtureUniverseSnapshot);
    const ahead = buildVaultIndex(snapshot);
    // A template is kept whole; a folder's own note is drawn as the folder's description.
    expect([...read].filter(isNotePath).sort()).toEqual([
      ".orvanel/templates/character.md",
      ".orvanel/templates/location.md",
      "Places.md",
    ]);
    expect(whole(ahead)).toBe(whole(plain));
    expect(ahead.findings).toEqual(plain.findings);
    expect(ahead.entities.map((entity) => entity.backlinks)).toEqual(
      plain.entities.map((entity) => entity.backlinks),
    );
  });

  // The readings come in parts, in any order of notes, as the reply's workers answer; a note is read
  // only once its own has come, and all of it may never come (a worker that stopped).
  it.each([
    ["at once", [[0, 1]]],
    [
      "in halves, the second first",
      [
        [0.5, 1],
        [0, 0.5],
      ],
    ],
    [
      "in thirds, the last first",
      [
        [2 / 3, 1],
        [0, 1 / 3],
        [1 / 3, 2 / 3],
      ],
    ],
    ["half, then none more", [[0.5, 1], "stop"]],
  ] as const)(
    "built in tasks over readings that come %s, reads no note before its reading and is the same index",
    async (_case, parts) => {
      const plain = buildVaultIndex(fixtureUniverseSnapshot);
      const { snapshot, read, remember } = readAhead(
        fixtureUniverseSnapshot,
        false,
      );
      let finish!: () => void;
      const arrived = prepareFrontmatterLater(
        snapshot,
        new Promise<void>((resolve) => (finish = resolve)),
      );
      const building = buildVaultIndexInTasks(
        snapshot,
        {},
        frontmatterComing(snapshot),
      );
      // The tree is built meanwhile: it reads the folder's own note to draw it as a description.
      await vi.waitFor(() => expect(read.has("Places.md")).toBe(true));
      const kept = new Set<number>();
      for (const part of parts) {
        const readBefore = new Set(read);
        if (part === "stop") {
          finish();
          break;
        }
        const [from, to] = part.map((share) =>
          Math.floor(share * remember.length),
        );
        for (let at = from; at < to; at += 1) {
          remember[at]();
          kept.add(at);
        }
        arrived();
        // Only notes never read ahead are read whole while readings are still out.
        await new Promise((resolve) => setTimeout(resolve, 0));
        expect([...read].filter((path) => !readBefore.has(path))).toEqual([]);
      }
      if (kept.size === remember.length) finish();
      const stepped = await building;
      const notes = [...read].filter(isNotePath).sort();
      if (kept.size === remember.length)
        expect(notes).toEqual([
          ".orvanel/templates/character.md",
          ".orvanel/templates/location.md",
          "Places.md",
        ]);
      else expect(notes.length).toBeGreaterThan(3);
      expect(whole(stepped)).toBe(whole(plain));
      expect(stepped.findings).toEqual(plain.findings);
    },
  );
});
