// The story stylesheet in Debian's chromium: in every theme of the registry the colours it draws on resolve,
// nodes take their kind's colour, the logo follows the theme's mode, and the workspace regroups when narrow.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import { bundle as bundleCss } from "lightningcss";
import { openBrowser, repoRoot, screenshot, serveBlankPage } from "./page.mjs";

const darkThemes = new Set([
  "halvenmoor-dark",
  "github-dark",
  "one-dark-pro",
  "dracula",
  "night-owl",
  "material-palenight",
]);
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

function css(path) {
  return new TextDecoder().decode(
    bundleCss({ filename: join(repoRoot, path), errorRecovery: false }).code,
  );
}

describe("story stylesheet in a browser", () => {
  let server, browser, script, styles;
  before(async () => {
    const outDir = mkdtempSync(join(tmpdir(), "story-style-bundle-"));
    await build({
      input: join(repoRoot, "e2e/browser/storyStyle.entry.ts"),
      platform: "browser",
      transform: { define: { "process.env.NODE_ENV": '"production"' } },
      output: { file: join(outDir, "entry.js"), format: "iife" },
      logLevel: "silent",
    });
    script = readFileSync(join(outDir, "entry.js"), "utf8");
    rmSync(outDir, { recursive: true, force: true });
    styles =
      css("apps/suite/web/ui/ui.css") +
      css("apps/brindlewick/styles/brindlewick.css");
    server = await serveBlankPage("story style");
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function openStory(width) {
    const page = await browser.newPage({ viewport: { width, height: 800 } });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(server.url);
    await page.addScriptTag({ content: script });
    await page.addStyleTag({ content: styles });
    await page.evaluate(() => window.storyStyle.mount());
    await page.waitForSelector("#story-home .home-metrics");
    assert.deepEqual(errors, []);
    return page;
  }

  it("resolves every colour it uses, colours nodes by kind and shows the logo of the theme's mode", async () => {
    // Colours used without a fallback, less the kind colour each node sets on itself.
    const used = [
      ...new Set(
        [...styles.matchAll(/var\(\s*(--(?:hm|bw)-[\w-]+)\s*\)/g)].map(
          ([, name]) => name,
        ),
      ),
    ].filter((name) => name !== "--bw-node-kind");
    const page = await openStory(1280);
    for (const theme of themes) {
      const seen = await page.evaluate(
        ({ theme, used }) => {
          document.documentElement.setAttribute("data-theme", theme);
          // A theme change starts the nodes' colour transitions; read the values they settle on.
          void getComputedStyle(
            document.querySelector("#story-workspace .story-node"),
          ).borderLeftColor;
          document.getAnimations().forEach((animation) => animation.finish());
          const root = getComputedStyle(
            document.querySelector("#story-workspace"),
          );
          const style = (selector) =>
            getComputedStyle(
              document.querySelector(`#story-workspace ${selector}`),
            );
          return {
            empty: used.filter(
              (name) => root.getPropertyValue(name).trim() === "",
            ),
            event: style(".story-node.event").borderLeftColor,
            eventToken: root.getPropertyValue("--bw-event").trim(),
            start: style(".story-node.start").borderLeftColor,
            band: style(".node-logic-band.when").color,
            decisionToken: root.getPropertyValue("--bw-decision").trim(),
            light: style(".vorne-logo-on-light").display,
            dark: style(".vorne-logo-on-dark").display,
          };
        },
        { theme, used },
      );
      assert.deepEqual(seen.empty, [], theme);
      const rgb = (hex) =>
        page.evaluate((colour) => {
          const probe = document.createElement("span");
          probe.style.color = colour;
          document.body.append(probe);
          const value = getComputedStyle(probe).color;
          probe.remove();
          return value;
        }, hex);
      assert.equal(
        seen.event,
        await rgb(seen.eventToken),
        `${theme}: an event takes the event colour`,
      );
      assert.equal(
        seen.start,
        "rgb(1, 2, 3)",
        `${theme}: a node's own accent wins over its kind`,
      );
      assert.equal(
        seen.band,
        await rgb(seen.decisionToken),
        `${theme}: WHEN bands take the decision colour`,
      );
      assert.equal(
        seen.dark !== "none",
        darkThemes.has(theme),
        `${theme}: dark logo`,
      );
      assert.equal(
        seen.light !== "none",
        !darkThemes.has(theme),
        `${theme}: light logo`,
      );
    }
    for (const theme of ["halvenmoor-light", "night-owl"]) {
      await page.evaluate(
        (id) => document.documentElement.setAttribute("data-theme", id),
        theme,
      );
      await page.evaluate(() =>
        document.getAnimations().forEach((animation) => animation.finish()),
      );
      await screenshot(page, `story-home-${theme}`);
    }
    await page.close();
  });

  it("keeps the side panels at 1280 px and shows only rails and the canvas at 960 px", async () => {
    for (const [width, panels, inspectorAtBottom] of [
      [1280, "grid", false],
      [960, "none", true],
    ]) {
      const page = await openStory(width);
      const layout = await page.evaluate(() => {
        const workspace = document.querySelector("#story-workspace .workspace");
        const inspector = document
          .querySelector("#story-workspace .canvas-inspector")
          .getBoundingClientRect();
        const canvas = document
          .querySelector("#story-workspace .canvas-shell")
          .getBoundingClientRect();
        return {
          panels: [...workspace.querySelectorAll(".side-panel")].map(
            (panel) => getComputedStyle(panel).display,
          ),
          rails: [...workspace.querySelectorAll(".side-rail")].map(
            (rail) => rail.getBoundingClientRect().width,
          ),
          inspectorAtBottom:
            Math.abs(canvas.bottom - 10 - inspector.bottom) < 1 &&
            inspector.top > canvas.top + 54,
        };
      });
      assert.deepEqual(layout.panels, [panels, panels], `${width}: panels`);
      assert.deepEqual(layout.rails, [36, 36], `${width}: rails`);
      assert.equal(
        layout.inspectorAtBottom,
        inspectorAtBottom,
        `${width}: inspector`,
      );
      await page.close();
    }
  });
});
