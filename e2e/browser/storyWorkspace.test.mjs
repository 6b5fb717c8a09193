// The story workspace of the demo universe in Debian's chromium at 1280 and 960 px wide, with side
// panels on both sides, the canvas and the inspector open: nothing clipped or lying over another part,
// the narrow layout's rails and bottom inspector, and a picture in every theme at both widths.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { screenshot, servedPageAndBrowser } from "./page.mjs";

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

describe("the story workspace at 1280 and 960 px", () => {
  const session = servedPageAndBrowser();
  let page;

  const openWorkspace = async () => {
    const context = await session.browser.newContext({
      viewport: { width: 1280, height: 800 },
      storageState: {
        cookies: [],
        origins: [
          {
            origin: session.server.url,
            localStorage: [
              // A folder path the browser cannot read: the story home offers its demo.
              {
                name: "orvanel-vorne-suite.sharedUniversePath",
                value: "/home/writer/Universes/Aster Reach",
              },
              { name: "orvanel-vorne-suite.introSeen", value: "true" },
              {
                name: "brindlewick.interactionTutorial.v1",
                value: "dismissed",
              },
            ],
          },
        ],
      },
    });
    page = await context.newPage();
    await page.goto(`${session.server.url}/brindlewick`);
    await page
      .locator("section.suite-brindlewick.active .home-shell")
      .waitFor();
    await page.waitForFunction(
      () => !document.querySelector(".suite-intro, .suite-transition"),
    );
    await page.getByRole("button", { name: "Open Demo Universe" }).click();
    await page
      .locator(".brindlewick-app .story-canvas-area .story-node")
      .first()
      .waitFor();
    const guide = page.locator(".onboarding-guide-close");
    if (await guide.isVisible()) await guide.click();
    // Two panels on the left leave the canvas narrow at 1280 px.
    for (const title of ["Assets", "Stories", "Export & Import"]) {
      const rail = page.getByRole("button", {
        name: `Open ${title}`,
        exact: true,
      });
      if (await rail.count()) await rail.click();
    }
  };

  // The canvas opens a node's inspector when the node is held down.
  const holdNode = async (text) => {
    // Pressed on its title: the node's top holds the cover tools, which take a press for themselves.
    const box = await page
      .locator(".story-canvas-area .story-node", { hasText: text })
      .first()
      .locator(".node-title")
      .boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.waitForTimeout(900);
    await page.mouse.up();
  };

  // What lies where: every visible part of the workspace and every part floating over the canvas, with
  // the faults found among them.
  const layoutFaults = () =>
    page.evaluate(() => {
      const faults = [];
      const box = (element) => element.getBoundingClientRect();
      const shown = (element) =>
        getComputedStyle(element).display !== "none" && box(element).width > 0;
      const inside = (inner, outer) =>
        inner.left >= outer.left - 0.5 &&
        inner.right <= outer.right + 0.5 &&
        inner.top >= outer.top - 0.5 &&
        inner.bottom <= outer.bottom + 0.5;
      const overlap = (a, b) =>
        Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
        Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
      const name = (element) =>
        element.getAttribute("aria-label") ||
        [...element.classList].slice(0, 2).join(".");
      const root = document.querySelector(
        "section.suite-brindlewick.active .brindlewick-app",
      );
      if (document.documentElement.scrollWidth > innerWidth)
        faults.push(
          `the page scrolls sideways (${document.documentElement.scrollWidth})`,
        );
      for (const part of root.querySelectorAll(".dock-top-bar *"))
        if (
          shown(part) &&
          (box(part).left < -0.5 || box(part).right > innerWidth + 0.5)
        )
          faults.push(`top bar: ${name(part)} leaves the window`);
      const workspace = root.querySelector(".workspace");
      const main = workspace.querySelector(":scope > .workspace-main");
      const columns = [...workspace.children].filter(shown);
      for (const [index, a] of columns.entries()) {
        if (!inside(box(a), box(workspace)))
          faults.push(`workspace: ${name(a)} leaves it`);
        for (const b of columns.slice(index + 1))
          if (overlap(box(a), box(b)))
            faults.push(`workspace: ${name(a)} over ${name(b)}`);
      }
      if (Math.abs(box(main).height - box(workspace).height) > 0.5)
        faults.push(
          `the canvas takes ${box(main).height} of ${box(workspace).height} px in height`,
        );
      const canvas = root.querySelector(".canvas-shell");
      const floating = [
        ...canvas.querySelectorAll(
          ".canvas-modebar > *, .breadcrumb-crumb, .canvas-layer-switch, .canvas-findings-anchor, .canvas-tools-anchor, .react-flow__controls, .react-flow__minimap",
        ),
      ].filter(shown);
      for (const [index, a] of floating.entries()) {
        if (!inside(box(a), box(canvas)))
          faults.push(`canvas: ${name(a)} leaves it`);
        for (const b of floating.slice(index + 1))
          if (overlap(box(a), box(b)) && !a.contains(b) && !b.contains(a))
            faults.push(`canvas: ${name(a)} over ${name(b)}`);
      }
      // A crumb may end in an ellipsis at its widest, never cut shorter than that by a crowded top row.
      for (const crumb of canvas.querySelectorAll(".breadcrumb-crumb"))
        if (crumb.scrollWidth > crumb.clientWidth + 1 && box(crumb).width < 179)
          faults.push(
            `canvas: the crumb "${crumb.textContent}" is cut to ${box(crumb).width} px`,
          );
      const dock = root.querySelector(
        ".event-authoring-dock, .canvas-inspector",
      );
      if (!dock || !shown(dock)) faults.push("no inspector shown");
      else if (!inside(box(dock), box(canvas)))
        faults.push("the inspector leaves the canvas");
      return faults;
    });

  it("keeps every part in place at 1280 and 960 px, and pictures it in every theme", async () => {
    await openWorkspace();
    await page.locator(".react-flow__controls-fitview").click();
    await holdNode("The First Signal");
    await page
      .locator(".event-authoring-dock, .canvas-inspector")
      .first()
      .waitFor();
    for (const width of [1280, 960]) {
      await page.setViewportSize({ width, height: 800 });
      await page.waitForFunction((w) => innerWidth === w, width);
      assert.deepEqual(await layoutFaults(), [], `at ${width} px`);
      const narrow = await page.evaluate(() => {
        const root = document.querySelector(
          "section.suite-brindlewick.active .brindlewick-app",
        );
        return {
          panels: [...root.querySelectorAll(".workspace > .side-panel")].some(
            (panel) => getComputedStyle(panel).display !== "none",
          ),
          rails: [...root.querySelectorAll(".workspace > .side-rail")].map(
            (rail) => rail.getBoundingClientRect().width,
          ),
        };
      });
      assert.equal(narrow.panels, width > 960, `side panels at ${width} px`);
      assert.ok(
        narrow.rails.length > 0 && narrow.rails.every((w) => w === 36),
        `rails at ${width} px`,
      );
      for (const theme of themes) {
        await page.evaluate(
          (name) => (document.documentElement.dataset.theme = name),
          theme,
        );
        await screenshot(page, `story-workspace-${width}-${theme}`);
      }
    }
  });
});
