import { describe, expect, it } from "vitest";
import { filesOf, fixtureReaderFiles, keepHtml, note } from "./fixtures/readerUniverse";
import { collectStatuses, readPublishedEntities, type ReaderEntity } from "./readerEntities";

const universe = filesOf(
  {
    "People/Ada File.md": note(
      "id: ada\ntype: character\nname: Ada Lovelace\nstatus: canon\naliases: [Countess]\ntags: [scholar, 3]\nparentId: babbage",
      "Worked with [[Charles Babbage|Charles]] and [[ Babbage File ]].\nSee [[Draft|the draft]] and [[Draft]].",
    ),
    "People/Babbage File.md": note(
      "id: babbage\ntype: character\nname: Charles Babbage\nstatus: review",
      "Wrote to [[Countess]], [[ADA LOVELACE]], [[ada file]] and [[Ada Lovelace#Early life]].\n[[Nowhere|a place]] [[Nowhere]]",
    ),
    "People/Draft.md": note("id: draft\ntype: character\nname: Draft\nstatus: draft"),
    "People/Nameless.md": note("id: nameless\ntype: character\nstatus: draft"),
    "People/Blank.md": note("id: '  '\ntype: character\nname: Blank\nstatus: canon"),
    "People/Twin.md": note("id: ada\ntype: character\nname: Second Ada\nstatus: canon"),
    "People/Twin Draft.md": note("id: ada\ntype: character\nname: Draft Ada\nstatus: draft"),
    ".hidden/Secret.md": note("id: secret\ntype: concept\nname: Secret\nstatus: canon"),
    "Places/Places.md": note("id: places\ntype: folder-description\nname: Places\nstatus: canon"),
    "Places/Capital.md": note(
      "id: capital\ntype: location\nname: Capital\nstatus: canon\ndate: 1815\nend: ' 1820 '\nstart: '  '\nmap: World\nmapX: '12.5'\nmapY: 40\nchildrenIds: [a, {b: c}]",
    ),
    "Places/Broken.md": "---\nid: broken\nname: [unclosed\n---\n",
    "Places/Loose.md": "No front matter at all.",
    "Places/Upper.MD": note("id: upper\ntype: concept\nname: Upper\nstatus: canon"),
  },
  ["People/portrait.png"],
);

const read = (statuses: string[] = ["canon", "review"]) => {
  const warnings: string[] = [];
  const entities = readPublishedEntities(universe, statuses, warnings, keepHtml);
  const byId = (id: string) => entities.find((entity) => entity.id === id) as ReaderEntity;
  return { entities, warnings, byId };
};

describe("readPublishedEntities", () => {
  it("publishes notes whose status is listed, sorted by name, and warns about incomplete notes and taken ids", () => {
    const { entities, warnings } = read();
    expect(entities.map((entity) => entity.name)).toEqual(["Ada Lovelace", "Capital", "Charles Babbage"]);
    expect(warnings).toEqual([
      "People/Blank.md is missing required entity frontmatter.",
      "People/Nameless.md is missing required entity frontmatter.",
      "People/Twin.md has duplicate published id ada.",
    ]);
  });

  it("publishes nothing and still warns about incomplete notes when no status matches", () => {
    const { entities, warnings } = read(["published"]);
    expect(entities).toEqual([]);
    expect(warnings).toEqual([
      "People/Blank.md is missing required entity frontmatter.",
      "People/Nameless.md is missing required entity frontmatter.",
    ]);
  });

  it("reads the entity's fields from its front matter", () => {
    const { byId } = read();
    expect(byId("ada")).toMatchObject({
      type: "character",
      status: "canon",
      tags: ["scholar"],
      aliases: ["Countess"],
      childrenIds: [],
      parentId: "babbage",
      path: "People/Ada File.md",
      route: "/character/ada/",
      modifiedMs: 1_700_000_000_000,
    });
    expect(byId("ada").sourceContent.startsWith("---\nid: ada\n")).toBe(true);
    expect(byId("ada").body.startsWith("Worked with")).toBe(true);
    const capital = byId("capital");
    expect(capital).toMatchObject({ date: "1815", end: "1820", map: "World", mapX: 12.5, mapY: 40, childrenIds: ["a"] });
    expect(capital).not.toHaveProperty("start");
    expect(capital).not.toHaveProperty("parentId");
  });

  it("resolves links by alias, letter case, file name and through a section, once per pair", () => {
    const { byId } = read();
    const babbage = byId("babbage");
    expect(babbage.wikilinks).toEqual(["Countess", "ADA LOVELACE", "ada file", "Ada Lovelace", "Nowhere"]);
    expect(babbage.linkedIds).toEqual(["ada"]);
    expect(byId("ada").backlinks).toEqual(["babbage"]);
    expect(byId("ada").linkedIds).toEqual(["babbage"]);
    expect(babbage.backlinks).toEqual(["ada"]);
  });

  it("works links and bodies out when first read, yet carries them as data like any other field", () => {
    const { byId } = read();
    const copy = JSON.parse(JSON.stringify({ ...byId("babbage") })) as ReaderEntity;
    expect(copy.linkedIds).toEqual(["ada"]);
    expect(copy.backlinks).toEqual(["ada"]);
    expect(copy.html).toContain("Ada Lovelace");
    expect(Object.keys(byId("ada"))).toEqual(expect.arrayContaining(["linkedIds", "backlinks", "html"]));
  });

  it("renders resolved links to routes and unresolved or unpublished ones as their text", () => {
    const { byId } = read();
    expect(byId("ada").html).toBe(
      '<p>Worked with <a href="/character/babbage/">Charles</a> and <a href="/character/babbage/">Charles Babbage</a>.<br>' +
        "See the draft and Draft.</p>\n",
    );
    expect(byId("babbage").html).toContain('and <a href="/character/ada/">Ada Lovelace</a>.<br>a place Nowhere</p>');
  });
});

describe("collectStatuses", () => {
  it("lists the distinct statuses of every entity note whose front matter reads, sorted", () => {
    expect(collectStatuses(universe)).toEqual(["canon", "draft", "review"]);
  });

  it("reads the notes model's fixture universe", () => {
    expect(collectStatuses(fixtureReaderFiles())).toEqual(["draft", "drafted", "published"]);
  });
});
