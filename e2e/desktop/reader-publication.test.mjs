// A writer who marked notes "Published" in the notes inspector finds the reader empty: the reader's
// Diagnostics and Settings buttons lead to why (only canon is published) and to the fix (publishing
// the "Published" status too), in the real window.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { chooseFolder, makeHome, startApp, waitFor } from "./session.mjs";

const note = (front, body) => `---\n${front}\n---\n${body}\n`;

describe("the reader's publication settings for notes marked Published", () => {
  let app, universe;
  const run = (script, ...args) => app.client.executeScript(script, args);
  const texts = (selector) =>
    run(
      `return [...document.querySelectorAll(arguments[0])].map((element) => element.textContent.trim())`,
      selector,
    );
  const click = (selector, text) =>
    run(
      `const match = [...document.querySelectorAll(arguments[0])].find((element) => element.textContent.trim() === arguments[1] || element.title === arguments[1]);
       if (!match) return false;
       match.click();
       return true;`,
      selector,
      text,
    );
  const dialog = ".tessarium-app [role=dialog]";
  const statusOptions = () =>
    run(
      `return [...document.querySelectorAll(".publication-status-option")].map((option) => [option.querySelector("strong").textContent, option.querySelector("input").checked])`,
    );

  before(async () => {
    const home = makeHome();
    universe = join(home, "Universes", "Saltmarch");
    for (const folder of ["Characters", ".orvanel"])
      mkdirSync(join(universe, folder), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{\n  "name": "Saltmarch"\n}\n',
    );
    // Statuses as the notes inspector stores them.
    writeFileSync(
      join(universe, "Characters/Ines Varo.md"),
      note(
        "id: ines\ntype: character\nname: Ines Varo\nstatus: published",
        "A ferrywoman.",
      ),
    );
    writeFileSync(
      join(universe, "Characters/Odo Brell.md"),
      note(
        "id: odo\ntype: character\nname: Odo Brell\nstatus: published",
        "Keeps the lighthouse.",
      ),
    );
    writeFileSync(
      join(universe, "Characters/Pell.md"),
      note("id: pell\ntype: character\nname: Pell\nstatus: draft", "Unsure."),
    );
    app = await startApp({ home });
    await chooseFolder(app, universe);
    await run(
      `localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", arguments[0]);
       localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
       localStorage.setItem("orvanel-vorne-suite.activeApp", "tessarium");
       setTimeout(() => location.assign("/tessarium"), 0);`,
      universe,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".tessarium-app .reader-top-bar") !== null && !document.querySelector(".suite-intro")`,
        )) === true,
    );
  });
  after(async () => {
    await app?.stop();
  });

  it("shows nothing published, says the universe reads cleanly, and names the statuses that are published", async () => {
    assert.deepEqual(await texts(".toc li button"), []);
    assert.deepEqual(await texts(".home-page .type-list button"), []);

    assert.equal(await click(".reader-top-right button", "Diagnostics"), true);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector('[aria-label="Universe diagnostics"]') !== null`,
        )) === true,
    );
    assert.deepEqual(await texts(".diagnostics-summary strong"), [
      "Everything reads cleanly",
    ]);
    assert.equal(await click(".diagnostics-close", "×"), true);

    assert.equal(await click(".reader-top-right button", "Settings"), true);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(arguments[0]) !== null`,
          dialog,
        )) === true,
    );
    assert.equal(
      await click(
        `${dialog} nav button, ${dialog} .settings-nav button`,
        "Universe",
      ),
      true,
    );
    await waitFor(async () => (await statusOptions()).length > 0);
    assert.deepEqual(await texts(".publication-count"), ["0 visible"]);
    assert.deepEqual(await statusOptions(), [
      ["Canon", true],
      ["Draft", false],
      ["Published", false],
    ]);
  });

  it("publishes the Published notes once that status is chosen and saved", async () => {
    assert.equal(
      await run(
        `const option = [...document.querySelectorAll(".publication-status-option")].find((candidate) => candidate.querySelector("strong").textContent === "Published");
         option.querySelector("input").click();
         return option.querySelector("input").checked;`,
      ),
      true,
    );
    assert.equal(
      await click(".publication-save-button", "Save publication settings"),
      true,
    );
    await waitFor(
      async () =>
        JSON.stringify(await texts(".toc li button")) ===
        JSON.stringify(["Ines Varo", "Odo Brell"]),
    );
    const settingsFile = join(universe, ".orvanel/.tessarium/settings.json");
    assert.equal(existsSync(settingsFile), true);
    assert.deepEqual(
      JSON.parse(readFileSync(settingsFile, "utf8")).publication.statuses,
      ["canon", "published"],
    );
    await waitFor(
      async () =>
        JSON.stringify(await texts(".publication-count")) ===
        JSON.stringify(["2 visible"]),
    );
  });
});
