// The suite shell in the real window: reopening the universe that is already open (from the recent
// list and through the folder picker) leaves the application usable and keeps the applications already
// shown, also after a switch; a build without an update endpoint starts quietly, and the user's own Update says so
// inside the application.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeHome, startApp, waitFor } from "./session.mjs";

const NO_ENDPOINT = "No update endpoint is configured for this build.";

describe("reopening the open universe and the update check of a build without an endpoint", () => {
  let app, answers, universe;
  const answer = (...entries) => writeFileSync(answers, JSON.stringify(entries));
  const script = (body, args = []) => app.client.executeScript(body, args);
  // Buttons of the active application frame or the home; hidden frames hold buttons of the same name.
  const click = (selector) =>
    script(
      `const element = document.querySelector(arguments[0]);
       if (!element) throw new Error("nothing matches " + arguments[0]);
       element.click();`,
      [selector],
    );
  const clickText = (text) =>
    script(
      `const button = [...document.querySelectorAll(".suite-home-layer button")].find((b) => b.textContent.trim() === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       button.click();`,
      [text],
    );
  const overlayShown = () => script("return document.querySelector('.suite-intro, .suite-transition') !== null");
  const activeApp = () =>
    script(
      `const frame = document.querySelector("section.suite-app-frame.active");
       const name = frame && [...frame.classList].find((c) => c.startsWith("suite-") && c !== "suite-app-frame");
       return name ? name.slice("suite-".length) : null;`,
    );
  const notices = () => script("return document.querySelector('.suite-home-notices')?.textContent ?? ''");

  // Runs `action` (a script body) and resolves once `expectedApp` is the active frame with no intro
  // or transition over it.
  const usableAfter = async (action, expectedApp) => {
    await script(action);
    await waitFor(async () => !(await overlayShown()) && (await activeApp()) === expectedApp);
  };
  // Marks the frame of `app` (when it is there) so that a later look can tell the same frame from a new one.
  const markFrame = (name) =>
    script(
      `const frame = document.querySelector("section.suite-app-frame.suite-" + arguments[0]);
       if (frame) frame.dataset.e2eKept = "yes";
       return Boolean(frame);`,
      [name],
    );
  const frameKept = (name) =>
    script(`return document.querySelector("section.suite-app-frame.suite-" + arguments[0])?.dataset.e2eKept === "yes"`, [name]);
  const menuScript = (id) => `window.__VORNE_IPC__._emit("suite-menu", ${JSON.stringify(id)})`;
  const clickScript = (selector) => `document.querySelector(${JSON.stringify(selector)}).click()`;
  const homeTextButton = (text) =>
    `[...document.querySelectorAll(".suite-home-layer button")].find((b) => b.textContent.trim() === ${JSON.stringify(text)}).click()`;

  before(async () => {
    const home = makeHome();
    answers = join(home, "dialog-answers.json");
    universe = join(home, "Velmora");
    mkdirSync(universe);
    answer();
    app = await startApp({ home, extraEnv: { VORNE_DIALOG_ANSWERS: answers } });
    await waitFor(async () => (await script("return document.body.textContent")).includes("Choose a universe"));
    await waitFor(async () => !(await overlayShown()));
  });
  after(async () => {
    await app?.stop();
  });

  it("starts without an update notice when the build has no endpoint", async () => {
    await waitFor(async () => (await script("return document.querySelector('.suite-shell').dataset.updateStatus")) === "idle");
    assert.equal(await notices().then((text) => text.includes(NO_ENDPOINT)), false);
    assert.equal(await notices().then((text) => text.includes("Checking for updates")), false);
  });

  // How soon it is usable is a figure for the benchmarks; here, that it is, and that an application
  // already shown is kept, not loaded again.
  it("reopens the open universe from the recent list and the picker, keeping the applications already shown", async () => {
    answer({ path: universe });
    await clickText("Abrir universo existente");
    await waitFor(async () => !(await overlayShown()) && (await activeApp()) === "halvenmoor");
    // Show the story application once, then come back.
    await usableAfter(menuScript("suite:app:brindlewick"), "brindlewick");
    await usableAfter(menuScript("suite:app:halvenmoor"), "halvenmoor");
    assert.equal(await markFrame("halvenmoor"), true);
    assert.equal(await markFrame("brindlewick"), true);

    await click("section.suite-app-frame.active :is(button[aria-label='Suite home'], button[aria-label='Home'])");
    await waitFor(() => script("return document.querySelector('.suite-home-layer') !== null"));
    await usableAfter(clickScript(".suite-home-layer button[title='Open Velmora']"), "halvenmoor");
    await usableAfter(menuScript("suite:app:brindlewick"), "brindlewick");
    assert.equal(await frameKept("halvenmoor"), true, "the notes application was loaded again");
    assert.equal(await frameKept("brindlewick"), true, "the story application was loaded again");

    await click("section.suite-app-frame.active :is(button[aria-label='Suite home'], button[aria-label='Home'])");
    await waitFor(() => script("return document.querySelector('.suite-home-layer') !== null"));
    answer({ path: universe });
    await usableAfter(homeTextButton("Abrir universo existente"), "brindlewick");
    assert.equal(await frameKept("brindlewick"), true, "the story application was loaded again");
    assert.deepEqual(JSON.parse(await script("return localStorage.getItem('orvanel-vorne-suite.recentUniverses')")), [universe]);
  });

  it("tells the outcome of the user's own Update inside the application, and on the home", async () => {
    await click("section.suite-app-frame.active .vorne-corner-button");
    await waitFor(() => script("return document.querySelector('.suite-orbit-panel') !== null"));
    await script(`[...document.querySelectorAll(".suite-orbit-panel [role=menuitem]")].find((b) => b.textContent.trim() === "Update").click()`);
    await waitFor(async () => (await script("return document.querySelector('.toast-message')?.textContent ?? ''")) === NO_ENDPOINT);
    await app.screenshot("update-toast-light");
    await click("section.suite-app-frame.active :is(button[aria-label='Suite home'], button[aria-label='Home'])");
    await waitFor(async () => (await notices()).includes(NO_ENDPOINT));
    await click(".suite-home-layer button[aria-label='Switch to dark mode']");
    await waitFor(async () => (await script("return document.documentElement.dataset.theme")) === "halvenmoor-dark");
    await app.screenshot("update-notice-dark");
  });
});
