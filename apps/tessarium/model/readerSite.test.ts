// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { storyPaths } from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import { sampleStoryFolder } from "../../brindlewick/model/fixtures/sampleStoryFiles";
import { fixtureUniverseRoot } from "../../halvenmoor/model/fixtures/fixtureUniverse";
import { fixtureReaderFiles, note } from "./fixtures/readerUniverse";
import { collectMaps } from "./readerMaps";
import { buildReaderSite } from "./readerSite";
import { sanitizeReaderHtml } from "./sanitizeHtml";
import { siteConfigPath, SiteConfigError } from "./siteConfig";

const publishing = (statuses: string[], site: Record<string, unknown> = {}) =>
  JSON.stringify({ specVersion: "0.1", site, publication: { statuses } });

const properties = JSON.stringify({
  version: "3.0",
  entityTypes: {
    definitions: [
      { id: "character", label: "Character", presentation: { portraitPropertyId: "portrait", coverPropertyId: "cover" } },
      { id: "location", label: "Location" },
    ],
  },
  baseProperties: { definitions: [{ id: "name", label: "Name", type: "text" }] },
  customFields: {
    definitions: [
      { id: "portrait", label: "Portrait", type: "image" },
      { id: "media", label: "Media", type: "group", children: [{ id: "cover", label: "Cover", type: "image" }] },
    ],
  },
});

// The fixture universe with Ada published in full, a map of the world and a scene that mentions her.
const richFiles = () =>
  fixtureReaderFiles(
    {
      [siteConfigPath]: publishing(["published"], { title: "The Aurelia Archive", description: "Everything known." }),
      ".orvanel/properties.json": properties,
      "Characters/Ada Lovelace.md": note(
        "id: ada\ntype: character\nname: Ada Lovelace\nstatus: published\naliases: [Countess]\nportrait: portrait.png\nmedia:\n  cover: art/cover.png\nmap: World Map\nmapX: 10\nmapY: '20'",
        '![Portrait](portrait.png "Ada") ![Remote](https://example.org/a.png) ![Up](../secret.png)\n' +
          '<a href="javascript:alert(1)">trap</a> <a href="//evil.example">away</a> [[World Map|the map]]',
      ),
      "Maps/World Map.md": note(
        "id: world-map\ntype: Map\nname: World Map\nstatus: published",
        "![Remote](https://example.org/x.png) ![](../up.png) ![World](world%20map.png)",
      ),
      "Places/Unpinned.md": note("id: unpinned\ntype: location\nname: Unpinned\nstatus: published\nmap: world-map\nmapX: 3"),
      [storyPaths.eventFile(sampleStoryFolder, "sequence:act-1", "event:docks")]: toJsonText({
        event: { id: "event:docks", name: "Docks", text: { content: "The [[countess]] waits.\n![Pier](assets/map.png)" } },
      }),
    },
    ["Characters/portrait.png", "Other/portrait.png", "Maps/world map.png", "art/cover.png"],
  );

describe("buildReaderSite", () => {
  it("skips notes whose front matter holds an unresolved alias or an alias bomb, without throwing", () => {
    const bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\nb: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a]\nc: [*b, *b, *b, *b, *b, *b, *b, *b, *b]";
    const files = fixtureReaderFiles({
      "Bad/Alias.md": note("id: *nope\ntype: concept\nname: Alias\nstatus: canon"),
      "Bad/Bomb.md": note(`id: bomb\ntype: concept\nname: Bomb\nstatus: canon\n${bomb}`),
      "Good/Fine.md": note("id: fine\ntype: concept\nname: Fine\nstatus: canon"),
    });
    const site = buildReaderSite(fixtureUniverseRoot, files, sanitizeReaderHtml);
    expect(site.entities.map((entity) => entity.id)).toEqual(["fine"]);
  });

  it("uses the defaults without a site configuration", () => {
    const site = buildReaderSite(`${fixtureUniverseRoot}/`, fixtureReaderFiles(), sanitizeReaderHtml);
    expect(site.config.publication.statuses).toEqual(["canon"]);
    expect(site.entities).toEqual([]);
    expect(site.title).toBe("Aurelia");
    expect(site.description).toBe("A public guide to Aurelia.");
    expect(site.universeProfile).toEqual({ name: "Aurelia", icon: { type: "preset", value: "7" } });
    expect(site.availableStatuses).toEqual(["draft", "drafted", "published"]);
    expect(site.assetPaths).toEqual(["assets/map.png"]);
    expect(site.stories.map((story) => story.id)).toEqual(["harbor"]);
    expect(buildReaderSite("C:\\Universes\\Aurelia\\", [], sanitizeReaderHtml).title).toBe("Aurelia");
  });

  it.each([
    ['{"specVersion": "0.2"}', `${siteConfigPath} must set specVersion: "0.1".`],
    ['{"specVersion": "0.1", "publication": {"statuses": []}}', `${siteConfigPath} publication.statuses cannot be empty.`],
  ])("stops on an unusable site configuration %s", (text, message) => {
    const build = () => buildReaderSite(fixtureUniverseRoot, fixtureReaderFiles({ [siteConfigPath]: text }), sanitizeReaderHtml);
    expect(build).toThrow(SiteConfigError);
    expect(build).toThrow(message);
  });

  it("builds published entities with safe HTML, asset images and presentation images", () => {
    const site = buildReaderSite(fixtureUniverseRoot, richFiles(), sanitizeReaderHtml);
    expect(site.title).toBe("The Aurelia Archive");
    expect(site.description).toBe("Everything known.");
    expect(site.entities.map((entity) => entity.name)).toEqual(["Ada Lovelace", "Aurelia", "Unpinned", "World Map"]);
    const ada = site.entities[0];
    expect(ada.presentation).toEqual({ portrait: "Characters/portrait.png", cover: "art/cover.png" });
    expect(ada.html).toBe(
      '<p><img src="/assets/Characters/portrait.png" alt="Portrait" title="Ada"> ' +
        '<img src="https://example.org/a.png" alt="Remote"> <img src="../secret.png" alt="Up"><br>' +
        '<a>trap</a> <a>away</a> <a href="/map/world-map/">the map</a></p>\n',
    );
    expect(site.entities[3].html).toContain('<img src="/assets/Maps/world%20map.png" alt="World">');
  });

  it("renders scene text with links to published entities and universe images", () => {
    const site = buildReaderSite(fixtureUniverseRoot, richFiles(), sanitizeReaderHtml);
    const [docks, lighthouse] = site.stories[0].sequences[0].events;
    expect(docks.html).toBe('<p>The <a href="/character/ada/">Ada Lovelace</a> waits.<br><img src="/assets/assets/map.png" alt="Pier"></p>\n');
    expect(lighthouse.html).toBe("");
  });

  it("renders a body when a page first reads it, once, with the same HTML as rendering it up front", () => {
    const sanitised: string[] = [];
    const site = buildReaderSite(fixtureUniverseRoot, richFiles(), (html) => {
      sanitised.push(html);
      return sanitizeReaderHtml(html);
    });
    expect(sanitised).toEqual([]);
    const ada = site.entities[0];
    const scene = site.stories[0].sequences[0].events[0];
    expect([ada.html, ada.html, scene.html, scene.html]).toEqual([
      buildReaderSite(fixtureUniverseRoot, richFiles(), sanitizeReaderHtml).entities[0].html,
      expect.any(String),
      '<p>The <a href="/character/ada/">Ada Lovelace</a> waits.<br><img src="/assets/assets/map.png" alt="Pier"></p>\n',
      expect.any(String),
    ]);
    expect(ada.html).toContain("<img");
    expect(sanitised).toHaveLength(2);
  });

  it("collects maps with their first safe embedded image and the entities pinned on them", () => {
    const site = buildReaderSite(fixtureUniverseRoot, richFiles(), sanitizeReaderHtml);
    const maps = collectMaps(site);
    expect(maps.map((map) => [map.entity.id, map.imagePath, map.pins.map((pin) => pin.id)])).toEqual([
      ["world-map", "world%20map.png", ["ada"]],
    ]);
  });
});
