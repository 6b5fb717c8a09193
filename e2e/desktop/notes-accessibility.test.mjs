// The notes workspace and the reader at the smallest window size, as a keyboard and a screen-reader
// user meet them: a new note lands among the documents, the explorer tree moves with the arrow keys,
// the settings dialog holds the focus and gives it back, the reader follows notes changed elsewhere
// and shows a table as a table, and axe-core finds nothing in either theme.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describeViolations, runAxe } from "./accessibility.mjs";
import {
  ELEMENT,
  answerDialogs,
  makeHome,
  openNote,
  openUniverseFromHome,
  startApp,
  waitFor,
  waitForExplorer,
} from "./session.mjs";

function write(root, relativePath, text) {
  mkdirSync(dirname(join(root, relativePath)), { recursive: true });
  writeFileSync(join(root, relativePath), text);
}

const note = (front, body) => `---\n${front}\n---\n\n${body}\n`;

describe("notes and reader for keyboard and assistive technology", () => {
  const home = makeHome();
  const universe = join(home, "worlds", "Ashen Reach");
  let app;
  const run = (script, ...args) => app.client.executeScript(script, args);
  const row = (path) => `.hm-explorer-tree [data-explorer-path="${path}"]`;
  const focusedPath = () =>
    run("return document.activeElement?.dataset?.explorerPath ?? null");
  const themeMode = () =>
    run(`return document.querySelector(".halvenmoor-app")?.dataset.themeMode`);

  function windowId() {
    return execFileSync(
      "xdotool",
      ["search", "--sync", "--onlyvisible", "--name", "^Orvanel Vorne$"],
      {
        encoding: "utf8",
      },
    )
      .trim()
      .split("\n")
      .pop();
  }
  // Real key presses through the X server, one event each.
  function press(...keys) {
    const id = windowId();
    execFileSync("xdotool", ["windowfocus", "--sync", id]);
    execFileSync("xdotool", ["key", "--clearmodifiers", ...keys]);
  }
  const menu = (id) => app.invoke("automation:menu-activate", { id });
  async function switchTo(appId, ready) {
    await run(
      `window.__VORNE_IPC__._emit("suite-menu", arguments[0])`,
      `suite:app:${appId}`,
    );
    await waitFor(async () => (await run(ready)) === true);
  }
  async function toggleTheme() {
    const before = await run("return document.documentElement.dataset.theme");
    await menu("hm:view:toggle-light-dark");
    await waitFor(
      async () =>
        (await run("return document.documentElement.dataset.theme")) !== before,
    );
  }
  async function noViolations(context, name) {
    const violations = await runAxe(app, context);
    assert.equal(describeViolations(violations), "", `axe in ${name}`);
  }

  before(async () => {
    write(universe, ".orvanel/universe.json", '{ "name": "Ashen Reach" }\n');
    write(universe, "Ashen Reach.md", "# Ashen Reach\n");
    write(
      universe,
      "places/harbor.md",
      note(
        "id: harbor\ntype: place\nname: Harbor\nstatus: canon",
        "A grey harbour, home of [[Kela]].\n\n| Pier | Ships |\n| --- | ---: |\n| North | 4 |\n| South | 9 |\n\n- salt\n- tar\n",
      ),
    );
    write(
      universe,
      "people/kela.md",
      note("id: kela\ntype: character\nname: Kela\nstatus: canon", "A pilot."),
    );
    write(universe, "zeta.md", "# Zeta\n");
    app = await startApp({
      home,
      extraEnv: answerDialogs(home, { path: universe }),
    });
    await openUniverseFromHome(app);
    await waitForExplorer(app);
    // The window's smallest size (the native menu bar takes its share of the height): everything must fit there.
    execFileSync("xdotool", ["windowsize", windowId(), "1100", "720"]);
    await waitFor(
      async () =>
        (await run(
          "return window.innerWidth === 1100 && window.innerHeight <= 720",
        )) === true,
    );
  });
  after(async () => {
    await app?.stop();
  });

  it("opens a note created from the explorer's menu among the documents", async () => {
    await run(
      `const tree = document.querySelector(".hm-explorer-tree");
       const box = tree.getBoundingClientRect();
       tree.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 20, clientY: box.bottom - 4 }));`,
    );
    const item = await app.client.findElement(
      "xpath",
      "//button[@role='menuitem' and normalize-space()='New blank page']",
    );
    await app.client.elementClick(item[ELEMENT]);
    const input = (
      await app.client.findElement("css selector", ".vorne-input-dialog input")
    )[ELEMENT];
    await app.client.elementSendKeys(input, "Gate");
    await app.client.elementClick(
      (
        await app.client.findElement(
          "css selector",
          ".vorne-input-dialog button[type='submit']",
        )
      )[ELEMENT],
    );
    const groupOf = () =>
      run(
        `return document.querySelector('[data-dock-tab-id="document:Gate.md"]')?.closest("[data-dock-group-id]")?.dataset.dockGroupId ?? null`,
      );
    await waitFor(async () => (await groupOf()) !== null);
    assert.equal(await groupOf(), "dock-documents");
    assert.equal(
      await run(
        `return document.querySelector('[data-dock-group-id="dock-explorer"] [data-dock-tab-id^="document:"]') === null`,
      ),
      true,
    );
  });

  it("moves through the explorer tree with the arrow, Home and End keys", async () => {
    const paths = await run(
      `return [...document.querySelectorAll(".hm-explorer-tree [data-explorer-path]")].map((row) => row.dataset.explorerPath)`,
    );
    await run(`document.querySelector(arguments[0]).focus()`, row(paths[0]));
    press("Down");
    await waitFor(async () => (await focusedPath()) === paths[1]);
    press("End");
    await waitFor(async () => (await focusedPath()) === paths.at(-1));
    press("Home");
    await waitFor(async () => (await focusedPath()) === paths[0]);

    const expanded = () =>
      run(
        `return document.querySelector(arguments[0]).getAttribute("aria-expanded")`,
        row("places"),
      );
    await run(`document.querySelector(arguments[0]).focus()`, row("places"));
    if ((await expanded()) === "true") {
      press("Left");
      await waitFor(async () => (await expanded()) === "false");
    }
    press("Right");
    await waitFor(async () => (await expanded()) === "true");
    press("Right");
    await waitFor(async () => (await focusedPath()) === "places/harbor.md");
    press("Left");
    await waitFor(async () => (await focusedPath()) === "places");
    press("Left");
    await waitFor(async () => (await expanded()) === "false");
  });

  it("keeps the focus inside the settings dialog until Escape, then gives it back", async () => {
    const opener = ".hm-topbar button[title='Universe settings']";
    await run(
      `document.querySelector(arguments[0]).focus(); document.querySelector(arguments[0]).click()`,
      opener,
    );
    const focusInDialog = () =>
      run(
        `return document.querySelector("[role=dialog][aria-label='Settings']")?.contains(document.activeElement) ?? false`,
      );
    await waitFor(focusInDialog);
    for (let step = 0; step < 3; step += 1) {
      press(...Array(12).fill("Tab"));
      assert.equal(await focusInDialog(), true, "Tab left the dialog");
    }
    press("shift+Tab", "shift+Tab", "shift+Tab");
    assert.equal(await focusInDialog(), true, "Shift+Tab left the dialog");
    press("Escape");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("[role=dialog][aria-label='Settings']") === null`,
        )) === true,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.activeElement === document.querySelector(arguments[0])`,
          opener,
        )) === true,
    );
  });

  it("leaves axe-core nothing to report in the workspace and the settings, in both themes", async () => {
    await openNote(app, "places/harbor.md");
    // A tab group's label sits in the tab list among the tabs.
    await run(
      `const tab = document.querySelector('[data-dock-tab-id="document:places/harbor.md"]');
       const box = tab.getBoundingClientRect();
       tab.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 8, clientY: box.top + 8 }));`,
    );
    const newGroup = await app.client.findElement(
      "xpath",
      "//button[@role='menuitem' and normalize-space()='New group from tab']",
    );
    await app.client.elementClick(newGroup[ELEMENT]);
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".dock-tablist .dock-tab-group-label") !== null`,
        )) === true,
    );
    for (const round of [1, 2]) {
      const mode = await themeMode();
      await noViolations("html", `the workspace (${mode})`);
      await app.screenshot(`notes-workspace-1100-${mode}`);
      await run(
        `document.querySelector(".hm-topbar button[title='Universe settings']").click()`,
      );
      await waitFor(
        async () =>
          (await run(
            `return document.querySelector("[role=dialog][aria-label='Settings']") !== null`,
          )) === true,
      );
      await noViolations("html", `the settings dialog (${mode})`);
      await app.screenshot(`notes-settings-1100-${mode}`);
      await run(
        `document.querySelector("[role=dialog][aria-label='Settings'] button[title='Close settings']").click()`,
      );
      await waitFor(
        async () =>
          (await run(
            `return document.querySelector("[role=dialog][aria-label='Settings']") === null`,
          )) === true,
      );
      if (round === 1) await toggleTheme();
    }
  });

  it("keeps the onboarding guide clear of the note's floating mode bar, whole inside the window", async () => {
    const boxes = await run(
      `const shown = (selector) => [...document.querySelectorAll(selector)].find((element) => element.getBoundingClientRect().width > 0);
       const box = (element) => { const rect = element?.getBoundingClientRect(); return rect ? { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom } : null; };
       const guide = shown(".onboarding-guide");
       return { guide: box(guide), modeBar: box(shown(".floating-control-panel")),
                view: { right: innerWidth, bottom: innerHeight }, clipped: guide ? guide.scrollHeight > guide.clientHeight + 1 : null };`,
    );
    assert.ok(boxes.guide && boxes.modeBar, JSON.stringify(boxes));
    const { guide, modeBar, view } = boxes;
    const overlap =
      guide.left < modeBar.right &&
      modeBar.left < guide.right &&
      guide.top < modeBar.bottom &&
      modeBar.top < guide.bottom;
    assert.equal(overlap, false, JSON.stringify(boxes));
    assert.ok(
      guide.top >= 0 &&
        guide.bottom <= view.bottom &&
        guide.right <= view.right,
      JSON.stringify(boxes),
    );
    assert.equal(boxes.clipped, false);
  });

  it("shows the reader's table and list, follows a note changed meanwhile, and passes axe-core in both themes", async () => {
    const readerReady = `return document.querySelector(".tessarium-app .toc") !== null`;
    await switchTo("tessarium", readerReady);
    const entry = (name) =>
      run(
        `const button = [...document.querySelectorAll(".toc li button")].find((b) => b.textContent.trim() === arguments[0]);
         if (!button) return false;
         button.click();
         return true;`,
        name,
      );
    await waitFor(() => entry("Harbor"));
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".reader-main h1")?.textContent`,
        )) === "Harbor",
    );
    assert.deepEqual(
      await run(
        `return [...document.querySelectorAll(".entry-body table thead th")].map((cell) => cell.textContent)`,
      ),
      ["Pier", "Ships"],
    );
    assert.equal(
      await run(
        `return getComputedStyle(document.querySelector(".entry-body ul")).listStyleType`,
      ),
      "disc",
    );

    // The top bar at the smallest window: its three parts side by side, each control whole, the search box's
    // placeholder readable to its end.
    const bar = await run(
      `const rect = (element) => element.getBoundingClientRect();
       const parts = [".reader-top-left", ".reader-nav", ".reader-top-right"].map((css) => rect(document.querySelector(css)));
       const controls = [...document.querySelectorAll(".reader-top-bar button, .reader-top-bar input")].filter((element) => rect(element).width > 0);
       const input = document.querySelector(".reader-top-bar .search input");
       const style = getComputedStyle(input);
       const context = document.createElement("canvas").getContext("2d");
       context.font = style.font;
       return {
         overlaps: parts.slice(1).filter((part, at) => part.left < parts[at].right - 0.5).length,
         cut: controls.filter((element) => element.scrollWidth > element.clientWidth + 1 || rect(element).right > innerWidth || rect(element).left < 0).map((element) => element.outerHTML.slice(0, 80)),
         placeholder: context.measureText(input.placeholder).width,
         room: input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
       };`,
    );
    assert.equal(bar.overlaps, 0, JSON.stringify(bar));
    assert.deepEqual(bar.cut, []);
    assert.ok(bar.placeholder <= bar.room, JSON.stringify(bar));

    // Settings and Diagnostics open in front of the page (the element at their centre is theirs).
    const inFront = (css) =>
      run(
        `const box = document.querySelector(arguments[0])?.getBoundingClientRect();
         if (!box || box.width === 0) return false;
         return document.querySelector(arguments[0]).contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));`,
        css,
      );
    await run(
      `document.querySelector(".reader-top-bar button[title='Settings']").click()`,
    );
    await waitFor(() => inFront(".tessarium-app [role=dialog]"));
    await noViolations("html", "the reader's settings");
    press("Escape");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".tessarium-app [role=dialog]") === null`,
        )) === true,
    );
    await run(
      `document.querySelector(".reader-top-bar button[title^='Diagnostics']").click()`,
    );
    await waitFor(() => inFront(".diagnostics-drawer"));
    press("Escape");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".diagnostics-drawer") === null`,
        )) === true,
    );

    for (const round of [1, 2]) {
      const theme = await run("return document.documentElement.dataset.theme");
      await noViolations("html", `the reader (${theme})`);
      await app.screenshot(`reader-entry-1100-${theme}`);
      if (round === 1) {
        const before = theme;
        await run(
          `document.querySelector(".reader-top-bar button[title='Toggle theme']").click()`,
        );
        await waitFor(
          async () =>
            (await run("return document.documentElement.dataset.theme")) !==
            before,
        );
      }
    }

    // A note written while the notes application is in front shows when the reader comes back.
    await switchTo(
      "halvenmoor",
      `return document.querySelector(".halvenmoor-app")?.dataset.status === "ready"`,
    );
    write(
      universe,
      "places/ember.md",
      note(
        "id: ember\ntype: place\nname: Ember Gate\nstatus: canon",
        "Where the road ends.",
      ),
    );
    await switchTo("tessarium", readerReady);
    await waitFor(async () =>
      (
        await run(
          `return [...document.querySelectorAll(".toc li button")].map((b) => b.textContent.trim())`,
        )
      ).includes("Ember Gate"),
    );
    assert.equal(
      await run(
        `return document.querySelector(".reader-main h1")?.textContent`,
      ),
      "Harbor",
    );
  });
});
