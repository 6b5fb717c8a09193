// The story's main area in the real window, on a universe holding the sample story: an event's script
// opened from a beat in place of the canvas, a line of it edited and saved to the story files, and its
// breadcrumb giving the canvas back; a canon note opened in a Markdown tab, edited and saved as its
// working copy, and its unsaved text back after the story reopens. Screenshots of both in a light and a
// dark theme.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { build } from "rolldown";
import { describeViolations, runAxe } from "./accessibility.mjs";
import {
  makeHome,
  pageActions,
  repoRoot,
  startApp,
  waitFor,
  waitForStoredOnDisk,
  openStoryApplication,
} from "./session.mjs";

/** The sample story's files, as the story model writes them. */
async function sampleStoryFiles() {
  const outDir = mkdtempSync(join(tmpdir(), "story-main-bundle-"));
  try {
    const file = join(outDir, "files.mjs");
    await build({
      input: join(
        repoRoot,
        "apps/brindlewick/model/fixtures/sampleStoryFiles.ts",
      ),
      platform: "node",
      output: { file, format: "esm" },
      logLevel: "silent",
    });
    return (await import(pathToFileURL(file).href)).sampleStoryFiles();
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

function filesUnder(folder, extension) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return filesUnder(path, extension);
    return entry.name.endsWith(extension) ? [path] : [];
  });
}

const MARA_NOTE =
  "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n\nPilot of the harbor.\n";

describe("the story's main area in the desktop window", () => {
  let app, outside, universe;
  const { run } = pageActions(() => app);
  const inStory = (script) =>
    `const root = document.querySelector("section.suite-brindlewick.active .brindlewick-app"); ${script}`;
  const exists = (selector) =>
    run(inStory(`return root?.querySelector(arguments[0]) != null`), selector);
  const waitForSelector = (selector, present = true) =>
    waitFor(async () => (await exists(selector)) === present).catch(
      async (error) => {
        const page = await run("return document.body.innerText");
        await app.screenshot("story-main-failure");
        throw new Error(
          `${error.message}: ${selector} ${present ? "never appeared" : "stayed"}; page: ${page.slice(0, 600)}`,
        );
      },
    );
  const clickButton = (scope, text) =>
    run(
      inStory(`const button = [...root.querySelectorAll(arguments[1] + " button")]
         .find((b) => b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0] || b.title === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0] + " in " + (root.querySelector(arguments[1])?.textContent ?? "nothing").slice(0, 300));
       button.click();`),
      text,
      scope,
    );
  const eventOnDisk = (id) => {
    for (const path of filesUnder(
      join(universe, ".orvanel/.brindlewick/stories"),
      ".json",
    )) {
      const json = JSON.parse(readFileSync(path, "utf8"));
      if (json.event?.id === id) return json.event;
    }
    return undefined;
  };
  const toggleTheme = async () => {
    const theme = () => run(`return document.documentElement.dataset.theme`);
    const before = await theme();
    await app.invoke("automation:menu-activate", {
      id: "suite:style:toggle-mode",
    });
    await waitFor(async () => (await theme()) !== before);
  };
  const node = (id) => `.react-flow__node[data-id="${id}"]`;
  // Mouse events the canvas listens to, at the middle of a node.
  const mouseOnNode = (id, type) =>
    run(
      inStory(`const node = root.querySelector(arguments[0]);
       const box = node.getBoundingClientRect();
       node.dispatchEvent(new MouseEvent(arguments[1], { bubbles: true, cancelable: true, clientX: box.left + box.width / 2, clientY: box.top + 12, button: arguments[1] === "contextmenu" ? 2 : 0 }));`),
      node(id),
      type,
    );
  // Holds the pointer down on an element, as a writer opens an inspector.
  const hold = async (selector) => {
    const [x, y] = await run(
      inStory(`const box = root.querySelector(arguments[0]).getBoundingClientRect();
       return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`),
      selector,
    );
    await app.client.performActions([
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pointerMove", origin: "viewport", x, y },
          { type: "pointerDown", button: 0 },
          { type: "pause", duration: 1000 },
          { type: "pointerUp", button: 0 },
        ],
      },
    ]);
    await app.client.releaseActions();
  };

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-main-"));
    universe = join(outside, "Harbor Reach");
    for (const file of await sampleStoryFiles()) {
      mkdirSync(dirname(join(universe, file.path)), { recursive: true });
      writeFileSync(join(universe, file.path), file.content);
    }
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    mkdirSync(join(universe, "Characters"));
    writeFileSync(join(universe, "Characters/Mara.md"), MARA_NOTE);
    app = await startApp({ home: makeHome() });
    await openStoryApplication(app, universe);
    await waitForSelector(".react-flow__node");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".suite-intro, .suite-transition") === null`,
        )) === true,
    );
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("opens an event's script from a beat, saves an edited line, and its breadcrumb gives the canvas back", async () => {
    // The sample story may reopen on its sequence; the beats are drawn inside their event.
    if (!(await exists(node("beat:event:docks:b1")))) {
      await mouseOnNode("event:docks", "dblclick");
      await waitForSelector(node("beat:event:docks:b1"));
    }
    await mouseOnNode("beat:event:docks:b1", "contextmenu");
    await waitFor(async () =>
      (
        await run(
          inStory(
            `return root.querySelector(".canvas-context-menu")?.textContent ?? ""`,
          ),
        )
      ).includes("Open script"),
    );
    await clickButton(".canvas-context-menu", "Open script");
    const workspace = "section.event-script-workspace";
    await waitForSelector(workspace);
    assert.equal(
      await run(
        inStory(
          `return root.querySelector(arguments[0]).getAttribute("aria-label")`,
        ),
        workspace,
      ),
      "Event workspace for Docks",
    );
    // The script takes the canvas's place.
    assert.equal(await exists(".react-flow"), false);
    assert.deepEqual(
      await run(
        inStory(
          `return [...root.querySelectorAll(arguments[0] + " .event-script-modebar li")].map((li) => li.textContent.trim())`,
        ),
        workspace,
      ),
      ["Act 1", "Docks", "Visual Builder"],
    );

    await run(
      inStory(`const label = [...root.querySelectorAll(arguments[0] + " label")].find((l) => l.firstElementChild?.textContent === "Decisión");
       const field = label.querySelector("textarea");
       field.focus();
       Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(field, "Which way?");
       field.dispatchEvent(new Event("input", { bubbles: true }));
       field.blur();`),
      workspace,
    );
    await waitFor(
      () => eventOnDisk("event:docks")?.decisions[0].name === "Which way?",
    );
    for (const part of ["nav", "header"]) {
      const violations = await runAxe(
        app,
        `section.suite-brindlewick.active ${workspace} > ${part}`,
      );
      assert.deepEqual(violations, [], describeViolations(violations));
    }
    await app.screenshot("story-script-workspace-light");
    await toggleTheme();
    await app.screenshot("story-script-workspace-dark");
    await toggleTheme();

    await clickButton(`${workspace} .event-script-modebar`, "Docks");
    await waitForSelector(workspace, false);
    await waitForSelector(node("beat:event:docks:b1"));
    assert.equal(
      await run(
        inStory(
          `return root.querySelector(".canvas-breadcrumb li.active")?.textContent ?? ""`,
        ),
      ),
      "Docks",
    );
  });

  it("opens a canon note in a Markdown tab, and saving it writes its working copy and leaves the note alone", async () => {
    // The Assets panel opens expanded on a universe met for the first time.
    if (!(await exists("button[aria-label='New local entity']")))
      await clickButton(".workspace", "Open Assets");
    await waitForSelector("button[aria-label='New local entity']");
    await clickButton(".workspace", "Expand all entities");
    const row = ".asset-entity-row button[title='Mara']";
    await waitForSelector(row);
    await hold(row);
    await waitFor(
      async () =>
        (await run(
          inStory(
            `return [...root.querySelectorAll("button")].some((b) => b.textContent.trim() === "Open Markdown tab")`,
          ),
        )) === true,
    );
    await clickButton(".workspace", "Open Markdown tab");
    const panel = "aside.markdown-tabs-panel";
    await waitForSelector(panel);
    assert.deepEqual(
      await run(
        inStory(
          `return [...root.querySelectorAll(arguments[0] + " .markdown-tab-button")].map((tab) => [tab.textContent, tab.getAttribute("aria-current")])`,
        ),
        panel,
      ),
      [["Mara", "true"]],
    );
    const text = `${panel} textarea.markdown-tab-text`;
    const shown = await run(
      inStory(`return root.querySelector(arguments[0]).value`),
      text,
    );
    assert.match(shown, /^# Mara\n/);
    const edited = `${shown.trimEnd()}\n\nMara no longer trusts the harbor master.\n`;
    await run(
      inStory(`const field = root.querySelector(arguments[0]);
       Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(field, arguments[1]);
       field.dispatchEvent(new Event("input", { bubbles: true }));`),
      text,
      edited,
    );
    await waitForSelector(`${panel} .markdown-tab.dirty`);
    await clickButton(panel, "Save");
    const copies = join(universe, ".orvanel/.brindlewick/working-copies");
    await waitFor(() =>
      filesUnder(copies, ".md").some(
        (path) => readFileSync(path, "utf8") === edited,
      ),
    );
    await waitForSelector(`${panel} .markdown-tab.dirty`, false);
    const status = await run(
      inStory(`return root.querySelector(".story-status")?.textContent ?? ""`),
    );
    assert.match(
      status,
      /^Saved working copy: \.orvanel\/\.brindlewick\/working-copies\/.+\.md\.$/,
    );
    // Canon stays Halvenmoor's: the note itself is untouched.
    assert.equal(
      readFileSync(join(universe, "Characters/Mara.md"), "utf8"),
      MARA_NOTE,
    );
    const violations = await runAxe(
      app,
      `section.suite-brindlewick.active ${panel}`,
    );
    assert.deepEqual(violations, [], describeViolations(violations));
    await app.screenshot("story-markdown-tab-light");
    await toggleTheme();
    await app.screenshot("story-markdown-tab-dark");
  });

  it("brings an unsaved Markdown tab back with its text when the story reopens", async () => {
    const panel = "aside.markdown-tabs-panel";
    const text = `${panel} textarea.markdown-tab-text`;
    await run(
      inStory(`const field = root.querySelector(arguments[0]);
       Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(field, arguments[1]);
       field.dispatchEvent(new Event("input", { bubbles: true }));`),
      text,
      "A draft not saved yet.\n",
    );
    await waitForSelector(`${panel} .markdown-tab.dirty`);
    await waitForStoredOnDisk(app);
    await openStoryApplication(app, universe);
    await waitForSelector(`${panel} .markdown-tab.dirty`);
    assert.equal(
      await run(inStory(`return root.querySelector(arguments[0]).value`), text),
      "A draft not saved yet.\n",
    );
    assert.deepEqual(
      await run(
        inStory(
          `return [...root.querySelectorAll(arguments[0] + " .markdown-tab-button")].map((tab) => tab.getAttribute("aria-current"))`,
        ),
        panel,
      ),
      ["true"],
    );
  });
});
