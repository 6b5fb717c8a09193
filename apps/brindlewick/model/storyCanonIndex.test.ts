import { describe, expect, it } from "vitest";
import { buildCanonIndex, readStoryUniverseProfile, splitStoryFrontMatter, unidentifiedPathKey, type CanonSourceFile } from "./storyCanonIndex";

const note = (relativePath: string, content: string, modifiedMs: number | null = 7): CanonSourceFile => ({ relativePath, content, modifiedMs });
const mara = "---\nid: character:mara\ntype: character\nname: Mara\ntags: [hero, '', favorite]\naliases: [The Pilot]\ntrust: 2\n---\nPilot of the harbor.\n";

describe("splitStoryFrontMatter", () => {
  it.each([
    ["no front matter", "Just text", { body: "Just text" }],
    ["a mapping", "---\r\na: 1\r\n---\r\nBody\r\n", { data: { a: 1 }, body: "Body\n" }],
    ["a list reads as an empty mapping", "---\n- a\n---\nB", { data: {}, body: "B" }],
    ["no line after the fence", "---\na: 1\n---", { data: { a: 1 }, body: "" }],
    ["an unterminated fence", "---\na: 1\n", { body: "---\na: 1\n", error: "Unterminated YAML frontmatter fence." }],
  ])("reads %s", (_name, text, expected) => {
    expect(splitStoryFrontMatter(text)).toEqual(expected);
  });

  it("gives the YAML error with the body", () => {
    const split = splitStoryFrontMatter("---\na: [1\n---\nBody");
    expect(split.data).toBeUndefined();
    expect(split.body).toBe("Body");
    expect(split.error).toMatch(/.+/);
  });
});

describe("buildCanonIndex", () => {
  it("turns identified notes into entities and references, in snapshot order", () => {
    const index = buildCanonIndex([note("Characters/Mara.md", mara), note("Places/Dock.md", "---\nid: place:dock\ntype: location\nname: Dock\nfolder: Places\nstarred: true\n---\n", null)]);
    expect(index.findings).toEqual([]);
    expect(index.typeCounts).toEqual({ character: 1, location: 1 });
    expect(index.entities[0]).toMatchObject({ id: "character:mara", status: "unknown", tags: ["hero", "favorite"], aliases: ["The Pilot"], customProperties: { trust: 2 }, body: "Pilot of the harbor.\n", modifiedMs: 7 });
    expect(index.canonRefs).toEqual([
      {
        id: "character:mara",
        kind: "character",
        label: "Mara",
        preview: "Pilot of the harbor.",
        tags: ["hero", "favorite"],
        status: "unknown",
        favorite: true,
        aliases: ["The Pilot"],
        childrenIds: [],
        properties: { trust: 2 },
        frontmatter: { id: "character:mara", type: "character", name: "Mara", tags: ["hero", "", "favorite"], aliases: ["The Pilot"], trust: 2 },
        folderDescription: false,
        source: "halvenmoor",
        canonSourcePath: "Characters/Mara.md",
        canonSourceModifiedMs: 7,
      },
      expect.objectContaining({ id: "place:dock", favorite: true, folderDescription: true, properties: { starred: true } }),
    ]);
    expect(index.canonRefs[1]).not.toHaveProperty("canonSourceModifiedMs");
  });

  it.each([
    ["an upper-case suffix", note("Mara.MD", mara)],
    ["a note under .orvanel", note(".orvanel/notes/x.md", "no front matter")],
    ["a template folder without front matter", note("notes/templates/x.md", "body")],
    ["a placeholder name", note("x.md", "---\nid: character:x\ntype: character\nname: '{{ Name }}'\n---\n")],
    ["a template type", note("x.md", "---\nid: x\ntype: ' Character-Template '\nname: X\n---\n")],
    ["a template flag", note("x.md", "---\nid: x\ntype: character\nname: X\ntemplate: true\n---\n")],
    ["a file that is not a note", note("x.yaml", "id: x")],
  ])("skips %s without a finding", (_name, file) => {
    expect(buildCanonIndex([file])).toEqual({ entities: [], canonRefs: [], findings: [], typeCounts: {} });
  });

  it.each([
    [
      "no front matter",
      "Old Notes/Road_trip-2.md",
      "Walked the road.",
      { code: "missing_canon_identity", message: 'Halvenmoor note "Old Notes/Road_trip-2.md" has no frontmatter/id and was imported as read-only unidentified canon.' },
      "This note has no Halvenmoor frontmatter/id.",
    ],
    [
      "an unterminated fence",
      "x.md",
      "---\nid: x\n",
      { code: "invalid_frontmatter", message: 'Halvenmoor note "x.md" has invalid frontmatter and was imported as read-only unidentified canon: Unterminated YAML frontmatter fence.' },
      "This note has invalid Halvenmoor frontmatter: Unterminated YAML frontmatter fence.",
    ],
    [
      "a missing name",
      "x.md",
      "---\nid: x\ntype: character\nname: '  '\n---\nBody",
      { code: "missing_canon_identity", message: 'Halvenmoor note "x.md" is missing id, type, or name and was imported as read-only unidentified canon.' },
      "This note is missing id, type, or name in frontmatter.",
    ],
  ])("imports a note with %s as read-only unidentified canon", (_name, path, content, finding, identityWarning) => {
    const index = buildCanonIndex([note(path, content)]);
    expect(index.findings).toEqual([{ ...finding, severity: "warning", ref: path }]);
    expect(index.entities).toEqual([]);
    expect(index.canonRefs[0]).toMatchObject({ kind: "unidentified-note", tags: [], favorite: false, missingIdentity: true, identityWarning, source: "halvenmoor", canonSourcePath: path });
  });

  it("names unidentified notes by their path", () => {
    const ref = buildCanonIndex([note("Old Notes/Road_trip-2.md", "Walked the road.")]).canonRefs[0];
    expect(ref).toMatchObject({ id: "unidentified:old-notes:road:trip-2", label: "Road trip 2", preview: "Walked the road.", folderDescription: false });
    expect(unidentifiedPathKey("A\\\\B__c//d.MD")).toBe("a:b:c:d");
    expect(unidentifiedPathKey("???.md")).toBe("untitled");
    expect(buildCanonIndex([note("Places/places.md", "x"), note("Places/index.md", "x")]).canonRefs.map((r) => r.folderDescription)).toEqual([true, true]);
  });

  it("keeps both notes of a repeated id and reports it once", () => {
    const index = buildCanonIndex([note("a.md", mara), note("b.md", mara), note("c.md", mara)]);
    expect(index.entities).toHaveLength(3);
    expect(index.findings).toEqual([{ code: "duplicate_id", severity: "error", message: 'Duplicate Halvenmoor entity id "character:mara".', id: "character:mara" }]);
  });

  it.each([
    ["[1, 2]", "Halvenmoor properties config must be a JSON object."],
    ["{ nope", /^Halvenmoor properties config must be valid JSON: .+/],
  ])("reports a properties file %s", (content, message) => {
    const index = buildCanonIndex([note(".orvanel/properties.json", content)]);
    expect(index.propertiesConfig).toBeUndefined();
    expect(index.findings).toEqual([{ code: "invalid_halvenmoor_properties", severity: "warning", message: expect.stringMatching(message), ref: ".orvanel/properties.json" }]);
    expect(buildCanonIndex([note(".orvanel/properties.json", '{"version":"3.0"}')]).propertiesConfig).toEqual({ version: "3.0" });
  });
});

describe("readStoryUniverseProfile", () => {
  const profile = (value: unknown) => [note(".orvanel/universe.json", JSON.stringify(value))];

  it("reads name, icon, taxonomy version and languages", () => {
    expect(
      readStoryUniverseProfile(profile({ name: "  Aster ", icon: { type: "emoji", value: 3 }, taxonomyVersion: "2", localization: { primaryLocale: "ES-mx", locales: ["en", "es-MX", "zz-invalid-"], localeNames: { en: "Inglés", fr: "Francés", "es-MX": " " } } })),
    ).toEqual({
      name: "Aster",
      icon: { type: "preset", value: "3" },
      taxonomyVersion: "2",
      localization: { primaryLocale: "es-MX", locales: ["es-MX", "en", "und"], localeNames: { en: "Inglés" } },
    });
  });

  it("falls back to the browser's language and drops an incomplete icon", () => {
    expect(readStoryUniverseProfile(profile({ name: " ", icon: { type: "image" } }), () => "fr-FR")).toEqual({
      localization: { primaryLocale: "fr-FR", locales: ["fr-FR"], localeNames: {} },
    });
    expect(readStoryUniverseProfile(profile({ icon: { type: "image", value: "a.png" } }), () => "en")?.icon).toEqual({ type: "image", value: "a.png" });
  });

  it.each([["absent", []], ["unparsable", [note(".orvanel/universe.json", "{")]], ["not an object", profile([1])]])("gives nothing when the profile is %s", (_name, files) => {
    expect(readStoryUniverseProfile(files as CanonSourceFile[])).toBeUndefined();
  });
});
