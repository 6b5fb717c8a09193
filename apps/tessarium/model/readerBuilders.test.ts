import { describe, expect, it } from "vitest";
import {
  MANIFEST_PATH,
  storyPaths,
} from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import { filesOf, keepHtml, note } from "./fixtures/readerUniverse";
import { orderedEntityTypes } from "./entityTypeOrder";
import { collectMaps, hasMaps } from "./readerMaps";
import {
  contentsEntryCount,
  contentsGroups,
  firstContentsEntries,
  type ContentsGroup,
} from "./tableOfContents";
import { buildReaderGraph } from "./readerGraph";
import { searchCandidates, searchReader } from "./readerSearch";
import { buildReaderSite } from "./readerSite";
import { buildTimeline, timelineEra } from "./readerTimeline";
import { siteConfigPath } from "./siteConfig";

const entity = (
  id: string,
  type: string,
  name: string,
  extra = "",
  body = "",
) =>
  note(`id: ${id}\ntype: ${type}\nname: ${name}\nstatus: canon${extra}`, body);

// One story whose two scenes both reference Ada and Bram (and one references a draft and Ada twice).
function storyFiles(): Record<string, string> {
  const folder = ".orvanel/.brindlewick/stories/tale";
  return {
    [MANIFEST_PATH]: toJsonText({
      stories: [{ id: "tale", name: "Tale", path: `${folder}/story.json` }],
    }),
    [`${folder}/story.json`]: toJsonText({
      id: "tale",
      name: "Tale",
      sequenceIds: ["main"],
    }),
    [storyPaths.sequenceFile(folder, "main")]: toJsonText({
      sequence: { id: "main", name: "Main", eventIds: ["one", "two"] },
    }),
    [storyPaths.eventFile(folder, "main", "one")]: toJsonText({
      event: {
        id: "one",
        name: "Harbour Night",
        canonRefs: ["ada", "bram", "ada", "ghost"],
      },
    }),
    [storyPaths.eventFile(folder, "main", "two")]: toJsonText({
      event: { id: "two", name: "Ada Returns", canonRefs: ["bram", "ada"] },
    }),
  };
}

const site = (files: Record<string, string>) =>
  buildReaderSite("/u/Small", filesOf(files), keepHtml);

describe("buildReaderGraph", () => {
  it("joins entities once per kind, never to themselves or to unknown ids, and counts degrees", () => {
    const graph = buildReaderGraph(
      site({
        "Ada.md": entity(
          "ada",
          "character",
          "Ada",
          "",
          "[[Bram]] [[bram]] [[Ada]] [[Nobody]] [[Harbour]]",
        ),
        "Bram.md": entity("bram", "character", "Bram", "", "[[Ada]]"),
        "Harbour.md": entity("harbour", "place", "Harbour"),
        "Ghost.md": note(
          "id: ghost\ntype: character\nname: Ghost\nstatus: draft",
        ),
        ...storyFiles(),
      }),
    );
    expect(graph.links).toEqual([
      { source: "ada", target: "bram", kind: "wikilink" },
      { source: "ada", target: "harbour", kind: "wikilink" },
      { source: "ada", target: "bram", kind: "story" },
    ]);
    expect(
      Object.fromEntries(graph.nodes.map((node) => [node.id, node.degree])),
    ).toEqual({ ada: 3, bram: 2, harbour: 1 });
    expect(graph.nodes.find((node) => node.id === "harbour")).toEqual({
      id: "harbour",
      name: "Harbour",
      type: "place",
      route: "/place/harbour/",
      degree: 1,
    });
  });
});

describe("buildTimeline", () => {
  it("orders by the first number of date or start, then name, labels ranges and marks eras", () => {
    const items = buildTimeline(
      site({
        "a.md": entity(
          "a",
          "event",
          "Accord",
          "\ndate: Year 12.5 of the Reign",
        ),
        "b.md": entity("b", "event", "Battle", "\nstart: '-40'\nend: '-38'"),
        "c.md": entity("c", "event", "Coronation", "\ndate: '12'"),
        "d.md": entity("d", "event", "Drought", "\ndate: long ago"),
        "e.md": entity("e", "event", "Exile", "\nstart: 3 AE\ndate: '12'"),
        "f.md": entity("f", "place", "Field"),
      }).entities,
    );
    expect(
      items.map((item) => [item.entity.name, item.sortValue, item.label]),
    ).toEqual([
      ["Battle", -40, "-40 – -38"],
      ["Coronation", 12, "12"],
      ["Exile", 12, "12"],
      ["Accord", 12.5, "Year 12.5 of the Reign"],
    ]);
    expect(items.map((_, index) => timelineEra(items, index))).toEqual([
      -40,
      12,
      undefined,
      undefined,
    ]);
  });
});

describe("orderedEntityTypes", () => {
  it("puts the navigation's types first in its order, the rest by name", () => {
    const files = {
      "a.md": entity("a", "place", "A"),
      "b.md": entity("b", "character", "B"),
      "c.md": entity("c", "faction", "C"),
      "d.md": entity("d", "artifact", "D"),
      "e.md": entity("e", "place", "E"),
    };
    expect(orderedEntityTypes(site(files))).toEqual([
      "artifact",
      "character",
      "faction",
      "place",
    ]);
    const navigation = JSON.stringify({
      specVersion: "0.1",
      navigation: { typeOrder: ["place", "faction", "unused"] },
    });
    expect(
      orderedEntityTypes(site({ ...files, [siteConfigPath]: navigation })),
    ).toEqual(["place", "faction", "artifact", "character"]);
  });
});

describe("searchReader", () => {
  const candidates = searchCandidates(
    site({
      ...Object.fromEntries(
        Array.from({ length: 10 }, (_, index) => [
          `p${index}.md`,
          entity(`p${index}`, "place", `Port ${index}`),
        ]),
      ),
      "Ada.md": entity("ada", "character", "Ada"),
      ...storyFiles(),
    }),
  );

  it.each([
    ["  ADA  ", ["Ada · character", "Ada Returns · Tale"]],
    ["tale", ["Harbour Night · Tale", "Ada Returns · Tale"]],
    ["   ", []],
    [
      "port",
      [
        "Port 0",
        "Port 1",
        "Port 2",
        "Port 3",
        "Port 4",
        "Port 5",
        "Port 6",
        "Port 7",
      ].map((name) => `${name} · place`),
    ],
  ])("query %j", (query, expected) => {
    expect(
      searchReader(candidates, query).map(
        (result) => `${result.name} · ${result.type}`,
      ),
    ).toEqual(expected);
  });

  it("leads each scene to its own page", () => {
    expect(searchReader(candidates, "harbour night")[0].route).toBe(
      "/stories/tale/one/",
    );
  });
});

describe("collectMaps", () => {
  it("pins an entity with both coordinates on the map its id or its name names, in entry order", () => {
    const built = site({
      "north.md": entity("north", "map", "North"),
      "south.md": entity("south", "Map", "South"),
      "ada.md": entity("ada", "character", "Ada", "\nmap: South\nmapX: 1\nmapY: 2"),
      "bram.md": entity("bram", "character", "Bram", "\nmap: south\nmapX: 3\nmapY: 4"),
      "cole.md": entity("cole", "character", "Cole", "\nmap: north\nmapX: 5"),
      "dara.md": entity("dara", "character", "Dara", "\nmap: north\nmapX: 0\nmapY: 0"),
      "eve.md": entity("eve", "character", "Eve", "\nmap: West\nmapX: 1\nmapY: 1"),
    });
    expect(
      collectMaps(built).map((map) => [
        map.entity.id,
        map.pins.map((pin) => pin.id),
      ]),
    ).toEqual([
      ["north", ["dara"]],
      ["south", ["ada", "bram"]],
    ]);
    expect(hasMaps(built)).toBe(true);
    expect(hasMaps({ entities: built.entities.filter((entry) => entry.type === "character") })).toBe(false);
  });
});

describe("table of contents", () => {
  const built = site({
    [siteConfigPath]: JSON.stringify({
      specVersion: "0.1",
      publication: { statuses: ["canon"] },
      navigation: { typeOrder: ["location"] },
    }),
    "ada.md": entity("ada", "character", "Ada"),
    "vey.md": entity("vey", "location", "Vey"),
    "bram.md": entity("bram", "character", "Bram"),
    "orb.md": entity("orb", "item", "Orb"),
    "keep.md": entity("keep", "location", "Keep"),
  });
  const listing = (groups: readonly ContentsGroup[]) =>
    groups.flatMap((group) => group.entities.map((entry) => `${group.type}:${entry.id}`));
  const full = listing(contentsGroups(built));

  it("groups every entry under its type, in the type order and the site's entry order", () => {
    expect(full).toEqual(["location:keep", "location:vey", "character:ada", "character:bram", "item:orb"]);
    expect(contentsEntryCount(contentsGroups(built))).toBe(5);
  });

  it.each([0, 1, 2, 3, 4, 5, 9])("shows the first %i entries as the start of the full listing", (limit) => {
    const shown = firstContentsEntries(contentsGroups(built), limit);
    expect(listing(shown)).toEqual(full.slice(0, limit));
    expect(shown.every((group) => group.entities.length > 0)).toBe(true);
  });
});
