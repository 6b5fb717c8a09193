// The story editor's side panels in the real window 1280 px wide, on a temporary universe holding the
// sample story: the story stylesheet's colours resolved in every theme, no accessibility violations in
// the workspace with the canvas, an inspector and panels on both sides open, in a light and a dark
// theme, and a picture of that workspace in every theme.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { describeViolations, runAxe } from "./accessibility.mjs";
import { sampleStoryFiles } from "./sampleStory.mjs";
import {
  holdPointer,
  makeHome,
  pageActions,
  startApp,
  waitFor,
  openStoryApplication,
} from "./session.mjs";

const themes = [
  "halvenmoor-light",
  "halvenmoor-dark",
  "github",
  "github-dark",
  "one-light-pro",
  "one-dark-pro",
  "dracula-light",
  "dracula",
  "light-owl",
  "night-owl",
  "material-lighter",
  "material-palenight",
];

// A one-pixel PNG.
const png = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
  "base64",
);

describe("the story side panels in the desktop window", () => {
  let app, outside, universe;
  const { run } = pageActions(() => app);
  const inStory = (script) =>
    `const root = document.querySelector("section.suite-brindlewick.active .brindlewick-app"); ${script}`;
  const clickButton = (text) =>
    run(
      inStory(`const button = [...document.querySelectorAll("[role=dialog] button, [role=alertdialog] button"), ...root.querySelectorAll("button")]
         .find((b) => b.textContent.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       button.click();`),
      text,
    );
  const setTheme = async (theme) => {
    await run(`document.documentElement.dataset.theme = arguments[0]`, theme);
    await waitFor(
      async () =>
        (await run(`return document.documentElement.dataset.theme`)) === theme,
    );
  };

  // The parts the workspace shows, as the tests below expect them all open.
  const openParts = () =>
    run(
      inStory(`return {
         canvas: root.querySelectorAll(".canvas-shell .react-flow__node").length > 0,
         inspector: root.querySelector(".event-authoring-dock div.event-inspector-card.expanded") !== null,
         panels: [...root.querySelectorAll(".workspace > .side-panel")].map((panel) => panel.getAttribute("aria-label")),
       }`),
    );

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-panels-"));
    universe = join(outside, "Harbor Reach");
    for (const file of await sampleStoryFiles()) {
      mkdirSync(dirname(join(universe, file.path)), { recursive: true });
      writeFileSync(join(universe, file.path), file.content);
    }
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    writeFileSync(
      join(universe, "Mara.md"),
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n",
    );
    mkdirSync(join(universe, "art"), { recursive: true });
    writeFileSync(join(universe, "art/harbor.png"), png);
    app = await startApp({ home: makeHome() });
    await openStoryApplication(app, universe);
    await waitFor(
      async () =>
        (await run(
          inStory(`return !!root?.querySelector(".react-flow__node")`),
        )) === true,
    );
    const window = execFileSync(
      "xdotool",
      ["search", "--sync", "--onlyvisible", "--name", "^Orvanel Vorne$"],
      { encoding: "utf8" },
    )
      .trim()
      .split("\n")
      .pop();
    execFileSync("xdotool", ["windowsize", window, "1280", "800"]);
    await waitFor(async () => (await run(`return window.innerWidth`)) === 1280);
    // The Stories panel on the left and the export panel on the right, then a decision's inspector.
    for (const title of ["Stories", "Export & Import"]) {
      if (
        await run(
          inStory(
            `return !!root.querySelector("button[aria-label='Open " + arguments[0] + "']")`,
          ),
          title,
        )
      )
        await clickButton(`Open ${title}`);
    }
    await run(
      inStory(`root.querySelector(".react-flow__controls-fitview")?.click()`),
    );
    const decision = `section.suite-brindlewick.active .react-flow__node[data-id="decision:event:docks:c1"]`;
    await waitFor(
      async () =>
        (await run(
          `return !!document.querySelector(arguments[0])`,
          decision,
        )) === true,
    ).catch(async (error) => {
      throw new Error(
        `${error.message}; nodes ${await run(inStory(`return [...root.querySelectorAll(".react-flow__node")].map((n) => n.dataset.id).join(" ")`))}`,
      );
    });
    await holdPointer(app, decision);
    await waitFor(async () => (await openParts()).inspector === true);
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("resolves every colour the story stylesheet uses in every theme", async () => {
    // The theme and story colours the loaded story rules read without a fallback of their own.
    const unresolved = (theme, width) =>
      run(
        `const names = new Set();
         const declared = new Set();
         const walk = (rules) => {
           for (const rule of rules) {
             if (rule.cssRules) walk(rule.cssRules);
             if (!rule.style || !(rule.selectorText ?? "").includes(".brindlewick-app")) continue;
             // A token the story rules set themselves is defined where it applies (on a node, say).
             for (const property of rule.style) if (property.startsWith("--")) declared.add(property);
             for (const match of rule.style.cssText.matchAll(/var\\((--(?:hm|bw)-[\\w-]+)\\s*\\)/g)) names.add(match[1]);
           }
         };
         for (const sheet of document.styleSheets) {
           try { walk(sheet.cssRules); } catch { /* a sheet of another origin */ }
         }
         const root = document.querySelector("section.suite-brindlewick.active .brindlewick-app");
         const style = getComputedStyle(root);
         return [...names].filter((name) => !declared.has(name) && style.getPropertyValue(name).trim() === "").map((name) => name + " in " + arguments[0] + " at " + arguments[1]);`,
        theme,
        width,
      );
    const missing = [];
    const width = await run(`return window.innerWidth`);
    for (const theme of themes) {
      await setTheme(theme);
      missing.push(...(await unresolved(theme, width)));
    }
    assert.deepEqual(missing, []);
  });

  it("leaves no accessibility violations in the workspace with the canvas, an inspector and its panels open, light and dark", async () => {
    const parts = await openParts();
    assert.ok(parts.canvas && parts.inspector, JSON.stringify(parts));
    for (const panel of ["Stories", "Export & Import"])
      assert.ok(parts.panels.includes(panel), JSON.stringify(parts));
    for (const theme of ["halvenmoor-light", "halvenmoor-dark"]) {
      await setTheme(theme);
      const violations = await runAxe(
        app,
        "section.suite-brindlewick.active .brindlewick-app",
      );
      assert.deepEqual(
        violations,
        [],
        `${theme}: ${describeViolations(violations)}`,
      );
    }
  });

  it("shows the workspace in every theme", async () => {
    for (const theme of themes) {
      await setTheme(theme);
      await app.screenshot(`story-panels-${theme}`);
    }
  });
});
