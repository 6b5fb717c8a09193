// A Flow Map too large to lay out in the window: its worker builds, lays out and draws it, and a map opened
// again after a note changed on disk shows the change.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import {
  ELEMENT,
  makeHome,
  pageActions,
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForNotesReady,
} from "./session.mjs";

// More notes than the window lays out itself.
const NOTES = 1600;

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

describe("a large Flow Map", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Long Chain");
  let app;
  const { run, click } = pageActions(() => app);

  const togglePanel = async () => {
    await click("button[title='Show workspace panels']");
    const box = await app.client.findElement(
      "xpath",
      "//div[@aria-label='Toggle panels']//label[normalize-space()='Flow Map']",
    );
    await app.client.elementClick(box[ELEMENT]);
    await click("button[aria-label='Close workspace panels']");
  };
  const panel = () =>
    run(`const panel = document.querySelector(".graph-panel");
         return panel ? { nodes: panel.dataset.nodeCount, links: panel.dataset.linkCount,
           layout: panel.querySelector(".graph-view-container")?.dataset.layout } : null;`);

  before(async () => {
    write(universe, ".orvanel/universe.json", '{ "name": "Long Chain" }\n');
    for (let at = 0; at < NOTES; at++)
      write(
        universe,
        `chain/n${String(at).padStart(4, "0")}.md`,
        `---\nid: n${at}\nname: Link ${at}\ntype: link\n---\n\nNext is [[Link ${(at + 1) % NOTES}]].\n`,
      );
    app = await startApp({ home });
    await reloadWithSharedUniverse(app, universe);
    await waitForNotesReady(app);
  });
  after(async () => {
    await app?.stop();
  });

  it("settles and draws its frame from the worker", async () => {
    await togglePanel();
    await waitFor(async () => (await panel())?.layout === "settled");
    // One node per note, one link per note of the chain.
    assert.deepEqual(await panel(), {
      nodes: String(NOTES),
      links: String(NOTES),
      layout: "settled",
    });
    await waitFor(
      async () =>
        (await run(`
          const canvas = document.querySelector(".graph-canvas");
          const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
          for (let i = 4; i < data.length; i += 4)
            if (data[i] !== data[0] || data[i + 1] !== data[1] || data[i + 2] !== data[2]) return true;
          return false;`)) === true,
    );
    await app.screenshot("flow-map-large");
  });

  it("shows a changed universe when opened again", async () => {
    await togglePanel();
    await waitFor(async () => (await panel()) === null);
    // A second link out of the first note.
    write(
      universe,
      "chain/n0000.md",
      "---\nid: n0\nname: Link 0\ntype: link\n---\n\nNext is [[Link 1]], then [[Link 5]].\n",
    );
    await reloadWithSharedUniverse(app, universe);
    await waitForNotesReady(app);
    await togglePanel();
    await waitFor(async () => (await panel())?.layout === "settled");
    assert.deepEqual(await panel(), {
      nodes: String(NOTES),
      links: String(NOTES + 1),
      layout: "settled",
    });
  });
});
