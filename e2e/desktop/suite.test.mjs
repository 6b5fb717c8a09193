// The suite shell in the real window, driven by the native menu.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { chooseFolder, makeHome, startApp, waitFor } from "./session.mjs";

describe("suite shell in the desktop window", () => {
  let app, universe;
  before(async () => {
    const home = makeHome();
    universe = join(home, "Universes", "Aster Reach");
    mkdirSync(universe, { recursive: true });
    app = await startApp({ home });
  });
  after(async () => {
    await app?.stop();
  });

  const run = (script, ...args) => app.client.executeScript(script, args);
  const activeFrame = () => run(`return document.querySelector("section.suite-app-frame.active")?.className ?? null`);
  const stored = (key) => run(`return localStorage.getItem("orvanel-vorne-suite." + arguments[0])`, key);
  const overlayShown = () => run(`return document.querySelector(".suite-intro, .suite-transition") !== null`);
  const activateMenuItem = async (id) => assert.deepEqual(await app.invoke("automation:menu-activate", { id }), { ok: true, value: true });

  // Notes every intro or transition that comes and goes, with its accessible name.
  const recordOverlays = () =>
    run(`
      window.__overlays = [];
      const seen = new Set();
      new MutationObserver(() => {
        for (const element of document.querySelectorAll(".suite-intro, .suite-transition")) {
          if (seen.has(element)) continue;
          seen.add(element);
          window.__overlays.push({ kind: element.className, label: element.getAttribute("aria-label") });
        }
      }).observe(document, { childList: true, subtree: true });`);

  it("answers an application item without a universe with the home", async () => {
    await waitFor(async () => !(await overlayShown()));
    assert.equal(await run(`return document.querySelector(".suite-home-layer") !== null`), true);
    await activateMenuItem("suite:app:tessarium");
    // The event was handed to the page before the call's reply; two painted frames later, a
    // switch it caused would show.
    await app.client.executeAsyncScript("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));", []);
    assert.equal(await run(`return document.querySelector(".suite-home-layer") !== null`), true);
    assert.equal(await activeFrame(), null);
    assert.equal(await stored("activeApp"), "halvenmoor");
  });

  it("switches the application on the menu's suite:app item, with the transition", async () => {
    // A universe shared by an earlier session; the reload starts the shell on it.
    await chooseFolder(app, universe);
    await run(
      `localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", arguments[0]);
       window.__beforeReload = true;
       setTimeout(() => location.reload(), 0);`,
      universe,
    );
    await waitFor(async () => (await run(`return window.__beforeReload === undefined && document.readyState === "complete"`)) === true);
    await waitFor(async () => (await activeFrame()) === "suite-app-frame suite-halvenmoor active" && !(await overlayShown()));
    await recordOverlays();

    await activateMenuItem("suite:app:brindlewick");
    await waitFor(async () => (await activeFrame()) === "suite-app-frame suite-brindlewick active" && !(await overlayShown()));
    assert.deepEqual(await run(`return window.__overlays`), [
      { kind: "suite-transition suite-transition-brindlewick", label: "Opening Brindlewick" },
    ]);
    assert.equal(await run(`return location.pathname`), "/brindlewick");
    assert.equal(await stored("activeApp"), "brindlewick");
    assert.equal(
      await run(`return document.querySelector("section.active .vorne-corner-button").getAttribute("title")`),
      "Orvanel Vorne: Brindlewick",
    );
    // The application that was left stays mounted behind it.
    assert.equal(await run(`return document.querySelector("section.suite-halvenmoor").getAttribute("aria-hidden")`), "true");
    assert.equal(await run(`return document.querySelector("section.suite-halvenmoor .halvenmoor-app") !== null`), true);
    await app.screenshot("suite-brindlewick-from-menu");
  });

  it("applies the menu's style items in the current light or dark mode", async () => {
    const theme = () => run(`return document.documentElement.dataset.theme`);
    assert.equal(await theme(), "halvenmoor-light");
    await activateMenuItem("suite:style:toggle-mode");
    await waitFor(async () => (await theme()) === "halvenmoor-dark");
    await activateMenuItem("suite:style:github");
    await waitFor(async () => (await theme()) === "github-dark");
    assert.equal(await stored("style"), "github-dark");
    await app.screenshot("suite-github-dark-from-menu");
    await activateMenuItem("suite:style:toggle-mode");
    await waitFor(async () => (await theme()) === "github");
  });
});
