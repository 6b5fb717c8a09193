// The suite home in the real window: create and open universes through native dialogs answered
// from a preset file, and the home's look in a light and a dark theme.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeHome, startApp, waitFor } from "./session.mjs";

describe("suite home in the desktop host", () => {
  let app, answers, home;
  const answer = (...entries) => writeFileSync(answers, JSON.stringify(entries));
  const script = (body, args = []) => app.client.executeScript(body, args);
  const click = (label) =>
    script(
      `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       button.click();`,
      [label],
    );
  const stored = (key) => script("return localStorage.getItem(arguments[0])", [`orvanel-vorne-suite.${key}`]);
  const homeVisible = () => script("return document.querySelector('.suite-home-layer') !== null");

  before(async () => {
    home = makeHome();
    answers = join(home, "dialog-answers.json");
    answer();
    app = await startApp({ home, extraEnv: { VORNE_DIALOG_ANSWERS: answers } });
    await waitFor(async () => (await script("return document.body.textContent")).includes("Choose a universe"));
    await waitFor(async () => !(await script("return document.querySelector('.suite-intro') !== null")));
  });
  after(async () => {
    await app?.stop();
  });

  it("draws the home in a light and a dark theme", async () => {
    await app.screenshot("home-light");
    await click("Switch to dark mode");
    await waitFor(async () => (await script("return document.documentElement.dataset.theme")) === "halvenmoor-dark");
    await app.screenshot("home-dark");
    await click("Switch to light mode");
  });

  it("creates a universe in the chosen parent folder with the prompted name", async () => {
    const parent = join(home, "worlds");
    mkdirSync(parent);
    answer({ path: parent });
    await click("Crear universo");
    await waitFor(async () => (await script("return document.activeElement?.classList.contains('vorne-input')")) === true);
    const fieldValue = () => script("return document.querySelector('.vorne-input-dialog input').value");
    const field = Object.values(await app.client.findElement("css selector", ".vorne-input-dialog input"))[0];
    await app.client.elementSendKeys(field, "Aldemar");
    assert.equal(await fieldValue(), "Aldemar");
    await click("OK");
    const universe = join(parent, "Aldemar");
    await waitFor(async () => (await stored("sharedUniversePath")) === universe, { timeout: 30000 }).catch(async (error) => {
      const page = await script("return document.body.innerText");
      throw new Error(`${error.message}; stored ${await stored("sharedUniversePath")}; page: ${page.slice(0, 400)}`);
    });
    assert.ok(existsSync(universe));
    assert.equal(await homeVisible(), false);
    assert.deepEqual(JSON.parse(await stored("recentUniverses")), [universe]);
  });

  it("opens an existing folder, and a cancelled picker changes nothing", async () => {
    const existing = join(home, "Velmora");
    mkdirSync(existing);
    await waitFor(async () => !(await script("return document.querySelector('.suite-intro') !== null")));
    await click("Home");
    await waitFor(homeVisible);

    answer({ cancel: true });
    await click("Abrir universo existente");
    await waitFor(async () => !(await script("return document.body.textContent")).includes("Opening universe..."));
    assert.equal(await homeVisible(), true);
    assert.equal(await stored("sharedUniversePath"), join(home, "worlds", "Aldemar"));

    answer({ path: existing });
    await click("Abrir universo existente");
    await waitFor(async () => (await stored("sharedUniversePath")) === existing);
    assert.equal(await homeVisible(), false);
    assert.deepEqual(JSON.parse(await stored("recentUniverses")), [existing, join(home, "worlds", "Aldemar")]);
  });
});
