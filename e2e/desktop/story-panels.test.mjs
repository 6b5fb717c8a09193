// The story editor's side panels in the real window, on a temporary universe: the story stylesheet's
// colours resolved in every theme, no accessibility
// violations in a light and a dark theme, and a picture of the workspace in every theme.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describeViolations, runAxe } from "./accessibility.mjs";
import {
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
  const statusText = () =>
    run(
      inStory(`return root?.querySelector(".story-status")?.textContent ?? ""`),
    );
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

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-panels-"));
    universe = join(outside, "Harbor Reach");
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    mkdirSync(join(universe, "art"), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    writeFileSync(
      join(universe, "Mara.md"),
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n",
    );
    writeFileSync(join(universe, "art/harbor.png"), png);
    app = await startApp({ home: makeHome() });
    await openStoryApplication(app, universe);
    await waitFor(
      async () =>
        (await run(
          inStory(`return !!root?.querySelector(".workspace")`),
        )) === true,
    );
    // A story with its first sequence, so the canvas is shown.
    if (
      (await run(
        inStory(`return root?.querySelector(".canvas-shell") !== null`),
      )) !== true
    ) {
      await clickButton("Open Stories");
      await clickButton("Create story");
      await waitFor(
        async () =>
          (await run(
            `return document.querySelector("[role=dialog] input") !== null`,
          )) === true,
      );
      await run(
        `const input = document.querySelector("[role=dialog] input");
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "Harbor Lights");
         input.dispatchEvent(new Event("input", { bubbles: true }));
         document.querySelector("[role=dialog] form").requestSubmit();`,
      );
      await waitFor(
        async () => (await statusText()) === "Created story Harbor Lights.",
      );
    }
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

  it("leaves no accessibility violations in the workspace with its panels open, light and dark", async () => {
    await run(
      inStory(
        `root.querySelector("button[aria-label='Open Stories']")?.click()`,
      ),
    );
    for (const theme of ["halvenmoor-light", "halvenmoor-dark"]) {
      await setTheme(theme);
      const violations = await runAxe(
        app,
        "section.suite-brindlewick.active .brindlewick-app",
      );
      assert.deepEqual(violations, [], describeViolations(violations));
    }
  });

  it("shows the workspace in every theme", async () => {
    for (const theme of themes) {
      await setTheme(theme);
      await app.screenshot(`story-panels-${theme}`);
    }
  });
});
