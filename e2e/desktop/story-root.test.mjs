// The story editor in the real window, on a temporary universe: opened from the suite home and shown
// with Ctrl+2, stories created, renamed and removed (their files kept), a save refused for a story
// file changed on disk, and a quit with that unsaved story asking first.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  utimesSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  makeHome,
  pageActions,
  reloadWithSharedUniverse,
  startApp,
  pressKeys,
  waitFor,
} from "./session.mjs";

describe("the story editor in the desktop window", () => {
  let app, outside, universe;
  const { run, click } = pageActions(() => app);
  const stories = () =>
    JSON.parse(
      readFileSync(
        join(universe, ".orvanel/.brindlewick/manifest.json"),
        "utf8",
      ),
    ).stories;
  const storyFile = (id) =>
    join(universe, ".orvanel/.brindlewick/stories", id, "story.json");
  const statusText = () =>
    run(
      `return document.querySelector("section.active .story-status")?.textContent ?? ""`,
    );
  const errorText = () =>
    run(
      `return document.querySelector("section.active .error-state")?.textContent ?? ""`,
    );
  const waitForStatus = (text) =>
    waitFor(async () => (await statusText()) === text).catch(async (error) => {
      throw new Error(
        `${error.message}; status "${await statusText()}", error "${await errorText()}"`,
      );
    });
  // Answers the name prompt that the last click opened.
  async function answerPrompt(name) {
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("[role=dialog] input") !== null`,
        )) === true,
    );
    await run(
      `const input = document.querySelector("[role=dialog] input");
       const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
       set.call(input, arguments[0]);
       input.dispatchEvent(new Event("input", { bubbles: true }));`,
      name,
    );
    await run(`document.querySelector("[role=dialog] form")?.requestSubmit()`);
  }
  const clickButton = (text) =>
    run(
      `const button = [...document.querySelectorAll("[role=alertdialog] button, [role=dialog] button, section.active button")].find((b) => b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       button.click();`,
      text,
    );

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-root-"));
    universe = join(outside, "Harbor Reach");
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    writeFileSync(
      join(universe, "Mara.md"),
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n",
    );
    app = await startApp({ home: makeHome() });
    await run(
      `localStorage.setItem("brindlewick.interactionTutorial.v1", "dismissed");
       localStorage.setItem("brindlewick.onboarding.v1:" + arguments[0], "dismissed");`,
      universe,
    );
    await reloadWithSharedUniverse(app, universe);
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("shows the shared universe's workspace on Ctrl+2, in a light and a dark theme", async () => {
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".suite-intro, .suite-transition") === null`,
        )) === true,
      { timeout: 30000 },
    );
    await pressKeys("ctrl+2");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.suite-brindlewick.active .brindlewick-app .workspace") !== null`,
        )) === true,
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
    assert.match(
      await run(
        `return document.querySelector("section.active .brindlewick-topbar").textContent`,
      ),
      /Harbor Reach/,
    );
    const theme = () => run(`return document.documentElement.dataset.theme`);
    const toggleMode = async (wanted) => {
      assert.deepEqual(
        await app.invoke("automation:menu-activate", {
          id: "suite:style:toggle-mode",
        }),
        { ok: true, value: true },
      );
      await waitFor(async () => (await theme()) === wanted);
    };
    await app.screenshot("story-workspace-light");
    await toggleMode("halvenmoor-dark");
    await app.screenshot("story-workspace-dark");
    await clickButton("Home");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".suite-home-layer") !== null`,
        )) === true,
    );
    await app.screenshot("story-suite-home-dark");
    await toggleMode("halvenmoor-light");
    await app.screenshot("story-suite-home-light");
  });

  it("creates, renames and removes stories, keeping removed files and never reusing their folder", async () => {
    // Back from the suite home to the application.
    await run(`document.querySelector(".suite-home-continue")?.click()`);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.suite-brindlewick.active .workspace") !== null`,
        )) === true,
    );
    await clickButton("Open Stories");
    await clickButton("Create story");
    await answerPrompt("Harbor Lights");
    await waitForStatus("Created story Harbor Lights.");
    await clickButton("Create story");
    await answerPrompt("Tides");
    await waitForStatus("Created story Tides.");
    assert.deepEqual(
      stories().map((story) => story.id),
      ["harbor-reach", "tides"],
    );

    await clickButton("Rename story");
    await answerPrompt("Ebb");
    await waitForStatus("Renamed story to Ebb.");
    assert.equal(stories()[1].name, "Ebb");
    const kept = readFileSync(storyFile("tides"), "utf8");

    await clickButton("Delete story");
    await clickButton("Delete");
    await waitForStatus("Deleted story Ebb from the manifest.");
    assert.deepEqual(
      stories().map((story) => story.id),
      ["harbor-reach"],
    );
    assert.equal(readFileSync(storyFile("tides"), "utf8"), kept);

    await clickButton("Create story");
    await answerPrompt("Tides");
    await waitForStatus("Created story Tides.");
    assert.deepEqual(
      stories().map((story) => story.id),
      ["harbor-reach", "tides-2"],
    );
    assert.ok(existsSync(storyFile("tides-2")));
    assert.equal(readFileSync(storyFile("tides"), "utf8"), kept);
  });

  it("keeps the story unsaved when its file changed on disk, and asks before quitting", async () => {
    const file = storyFile("tides-2");
    const theirs = readFileSync(file, "utf8").replace(
      '"Tides"',
      '"Changed elsewhere"',
    );
    writeFileSync(file, theirs);
    const later = new Date(Date.now() + 60000);
    utimesSync(file, later, later);
    await clickButton("Create sequence");
    await answerPrompt("Harbor Watch");
    await waitFor(async () => (await errorText()) !== "");
    assert.equal(
      await run(
        `return document.querySelector("section.active .brindlewick-app").dataset.dirty`,
      ),
      "true",
    );
    assert.equal(readFileSync(file, "utf8"), theirs);

    await pressKeys("ctrl+q");
    await waitFor(
      async () =>
        (await run(
          `return document.body.innerText.includes("Unsaved story")`,
        )) === true,
    );
    await app.screenshot("story-quit-asks");
    await clickButton("Stay");
    // Still running and answering.
    assert.equal(await run(`return document.readyState`), "complete");
  });
});
