// Moving around a universe in the real window: the palette opens a note by a fuzzy name and runs a command,
// Backlinks lists the notes linking to the open one, and the Flow Map opens a note from its node browser.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { makeHome, reloadWithSharedUniverse, startApp, waitFor, ELEMENT, pageActions, toggleNotesTheme } from "./session.mjs";

const ENTER = "\uE007";

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

describe("navigation in the notes workspace", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;

  const { run, find, click } = pageActions(() => app);
  const activeDocument = () =>
    run(
      `return document.querySelector(".hm-document-text:not([data-hidden] *)")?.dataset.documentPath ?? null`,
    );
  const openPalette = async () => {
    await run(
      `window.dispatchEvent(new KeyboardEvent("keydown", { key: "p", code: "KeyP", ctrlKey: true }))`,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.activeElement?.classList.contains("command-palette-input")`,
        )) === true,
    );
  };
  // A panel switched on in the View popover becomes the active tab of its group.
  const showPanel = async (label, tabId) => {
    await click("button[title='Show workspace panels']");
    const box = await app.client.findElement(
      "xpath",
      `//div[@aria-label='Toggle panels']//label[normalize-space()='${label}']`,
    );
    await app.client.elementClick(box[ELEMENT]);
    await click("button[aria-label='Close workspace panels']");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("[data-dock-tab-id='${tabId}']") !== null`,
        )) === true,
    );
  };

  before(async () => {
    // A universe with a profile: one without any metadata opens its settings at first.
    write(universe, ".orvanel/universe.json", '{ "name": "Ashen Reach" }\n');
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(
      universe,
      "people/kela.md",
      "---\nid: kela\nname: Kela\ntype: character\n---\n\nKela sails to [[Harbor Town]].\n",
    );
    write(
      universe,
      "people/orin.md",
      "---\nid: orin\nname: Orin\ntype: character\n---\n\nOrin never leaves [[harbor]].\n",
    );
    write(
      universe,
      "places/harbor.md",
      "---\nid: harbor\nname: Harbor Town\ntype: place\n---\n\nThe harbor.\n",
    );
    app = await startApp({ home });
    await reloadWithSharedUniverse(app, universe);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".halvenmoor-app")?.dataset.status`,
        )) === "ready",
      {
        timeout: 30000,
      },
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".suite-intro, .suite-transition") === null`,
        )) === true,
    );
  });
  after(async () => {
    await app?.stop();
  });

  it("opens a note by a fuzzy name from the palette and runs a command from it", async () => {
    await openPalette();
    await app.client.elementSendKeys(
      await find(".command-palette-input"),
      "harbr twn",
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".command-palette-result.selected")?.dataset.entryId`,
        )) === "places/harbor.md",
    );
    await app.client.elementSendKeys(
      await find(".command-palette-input"),
      ENTER,
    );
    await waitFor(async () => (await activeDocument()) === "places/harbor.md");
    assert.equal(
      await run(`return document.querySelector(".command-palette") === null`),
      true,
    );

    await openPalette();
    await app.client.elementSendKeys(
      await find(".command-palette-input"),
      ">quick switch",
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".command-palette-result.selected")?.dataset.entryId`,
        )) === "quickSwitcher",
    );
    await app.client.elementSendKeys(
      await find(".command-palette-input"),
      ENTER,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".command-palette")?.getAttribute("aria-label")`,
        )) === "Quick switcher",
    );
    await app.client.elementSendKeys(
      await find(".command-palette-input"),
      "\uE00C",
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".command-palette") === null`,
        )) === true,
    );
  });

  it("lists the notes linking to the open note in Backlinks", async () => {
    await showPanel("Backlinks", "panel:backlinks");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelectorAll(".backlink-name").length`,
        )) === 2,
    );
    assert.deepEqual(
      await run(
        `return [...document.querySelectorAll(".backlink-name")].map((name) => name.textContent)`,
      ),
      ["Kela", "Orin"],
    );
    assert.equal(
      await run(
        `return document.querySelector(".backlinks-header")?.textContent`,
      ),
      "Backlinks (2)",
    );
  });

  it("draws the Flow Map and opens a note chosen in its node browser", async () => {
    await showPanel("Flow Map", "panel:graph");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".graph-panel")?.dataset.nodeCount`,
        )) === "4",
    );
    // The layout ran on the canvas: some pixel differs from the background.
    await waitFor(
      async () =>
        (await run(`
          const canvas = document.querySelector(".graph-canvas");
          const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
          for (let i = 4; i < data.length; i += 4)
            if (data[i] !== data[0] || data[i + 1] !== data[1] || data[i + 2] !== data[2]) return true;
          return false;`)) === true,
    );
    await app.screenshot("navigation-flow-map");
    await click(".graph-node-browser-toggle");
    await click(".graph-node-browser-item[data-node-id='people/orin.md']");
    await waitFor(async () => (await activeDocument()) === "people/orin.md");
    assert.equal(
      await run(
        `return document.querySelector(".graph-node-browser") === null`,
      ),
      true,
    );
  });

  it("draws the palette and panels from the theme in light and dark", async () => {
    await openPalette();
    await app.screenshot("navigation-light");
    await toggleNotesTheme(app);
    const colours = () =>
      run(`const style = getComputedStyle(document.querySelector(".command-palette"));
           return [style.backgroundColor, style.color];`);
    const [background, text] = await colours();
    assert.notEqual(background, text);
    await app.screenshot("navigation-dark");
  });
});
