// The notes application's own home and top bar in the real window: a universe that cannot be read
// leaves the notes home listing the recent one, which reopens on a click; the top bar's buttons
// open feedback, settings and the palette, switch the theme and go back to the suite home.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { makeHome, reloadWithSharedUniverse, startApp, waitFor } from "./session.mjs";

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

describe("notes home and workspace chrome in the desktop window", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;
  const run = (script, ...args) => app.client.executeScript(script, args);
  const pageText = () => run("return document.querySelector('.halvenmoor-app')?.innerText ?? ''");
  // Clicks the button whose text, label or title is `name`, inside `scope` when given.
  const press = (name, scope = ".halvenmoor-app") =>
    run(
      `const root = document.querySelector(arguments[1]) ?? document;
       const button = [...root.querySelectorAll("button")].find((b) =>
         b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0] || b.title === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0] + " in " + root.innerText.slice(0, 300));
       button.click();`,
      name,
      scope,
    );
  const status = () => run("return document.querySelector('.halvenmoor-app')?.dataset.status");

  before(async () => {
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(universe, "places/harbor.md", "# Harbor\n");
    app = await startApp({ home });
    await reloadWithSharedUniverse(app, universe);
    await waitFor(async () => (await status()) === "ready", { timeout: 30000 });
  });
  after(async () => {
    await app?.stop();
  });

  it("lists the recent universe on the notes home when the shared one is missing, and reopens it", async () => {
    await reloadWithSharedUniverse(app, join(home, "worlds", "Gone"));
    await waitFor(async () => (await pageText()).includes("Recent universes"), { timeout: 30000 }).catch(async (error) => {
      throw new Error(`${error.message}; page: ${(await pageText()).slice(0, 600)}`);
    });
    const rows = await run(
      "return [...document.querySelectorAll('.hm-recent')].map((row) => row.innerText.replace(/\\s+/g, ' ').trim())",
    );
    assert.deepEqual(rows, [`Ashen Reach ${universe}`]);
    await waitFor(async () => (await run("return document.querySelector('.suite-intro, .suite-transition') === null")) === true);
    const mode = () => run("return document.querySelector('.halvenmoor-app').dataset.themeMode");
    await app.screenshot(`notes-home-${await mode()}`);
    const shown = await mode();
    await press("Toggle theme", ".hm-topbar");
    await waitFor(async () => (await mode()) !== shown);
    await app.screenshot(`notes-home-${await mode()}`);
    await press("Toggle theme", ".hm-topbar");
    await waitFor(async () => (await mode()) === shown);
    await run("document.querySelector('.hm-recent').click()");
    await waitFor(async () => (await run("return document.querySelector('.hm-workspace') !== null")) === true, {
      timeout: 30000,
    });
  });

  it("acts on the top bar's buttons", async () => {
    // A universe without a profile opens on its first setup.
    const settingsOpen = () => run("return document.querySelector('[role=dialog][aria-label=\"Settings\"]') !== null");
    const shownSection = () => run("return document.querySelector('.hm-settings-nav [aria-current=page]')?.dataset.section ?? null");
    await waitFor(settingsOpen);
    assert.equal(await shownSection(), "overview");
    await press("Close settings", "[role=dialog][aria-label='Settings']");
    await waitFor(async () => (await settingsOpen()) === false);

    // Feedback opens this application's dialog, which Escape closes.
    await press("Enviar feedback", ".hm-topbar");
    await waitFor(async () => (await run("return document.body.innerText")).includes("Ayúdanos a mejorar esta app."));
    await press("Cerrar feedback", ".feedback-modal");
    await waitFor(async () => (await run("return document.querySelector('.feedback-modal') === null")) === true);

    // The empty documents group searches through the command palette.
    await press("Search files", ".hm-empty-documents");
    const paletteOpen = () => run("return document.querySelector('[role=dialog][aria-label=\"Command palette\"]') !== null");
    await waitFor(async () => (await paletteOpen()) === true);
    await run("document.querySelector('.command-palette-backdrop').dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))");
    await waitFor(async () => (await paletteOpen()) === false);

    // The theme button switches the shown theme both ways.
    const mode = () => run("return document.querySelector('.halvenmoor-app').dataset.themeMode");
    const before = await mode();
    await press("Toggle theme", ".hm-topbar");
    await waitFor(async () => (await mode()) !== before);
    await app.screenshot(`notes-workspace-${await mode()}`);
    await press("Toggle theme", ".hm-topbar");
    await waitFor(async () => (await mode()) === before);
    await app.screenshot(`notes-workspace-${before}`);

    // The universe button opens the settings on the universe, "Application settings" on the application's own.
    await press("Universe settings", ".hm-topbar");
    await waitFor(settingsOpen);
    assert.equal(await shownSection(), "overview");
    await press("Close settings", "[role=dialog][aria-label='Settings']");
    await waitFor(async () => (await settingsOpen()) === false);
    await press("Application settings", ".hm-topbar");
    await waitFor(async () => (await shownSection()) === "appearance-behavior");
    await press("Close settings", "[role=dialog][aria-label='Settings']");

    // Home goes back to the suite home.
    await press("Home", ".hm-topbar");
    await waitFor(async () => (await run("return document.querySelector('.suite-home-layer') !== null")) === true);
  });
});
