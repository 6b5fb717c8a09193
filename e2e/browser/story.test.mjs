// The story editor in a plain browser: the demo universe opens from its home, an edit commits and
// saves, undo and redo take it back and forth, and the workspace session and settings survive a reload.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { screenshot, servedPageAndBrowser, WAIT_GUARD_MS } from "./page.mjs";

const DEMO = "browser:brindlewick-browser-demo";

describe("the story editor in a plain browser", () => {
  const session = servedPageAndBrowser();

  async function openStoryHome(page) {
    await page.goto(`${session.server.url}/brindlewick`);
    await page
      .locator("section.suite-brindlewick.active .home-shell")
      .waitFor();
    await page.waitForFunction(
      () => !document.querySelector(".suite-intro, .suite-transition"),
    );
  }

  async function openDemo(page) {
    await page.getByRole("button", { name: "Open Demo Universe" }).click();
    await page.locator(".brindlewick-app .workspace").waitFor();
    const tutorial = page.getByRole("button", { name: "Got it" });
    if (await tutorial.isVisible()) await tutorial.click();
  }

  const status = (page) => page.locator(".brindlewick-app .story-status");
  const storedSettings = (page) =>
    page.evaluate(() =>
      JSON.parse(localStorage.getItem("brindlewick.settings.v1") ?? "null"),
    );

  it("opens the demo, commits an edit, undoes and redoes it, and keeps its session over a reload", async () => {
    const context = await session.browser.newContext({
      viewport: { width: 1440, height: 900 },
      storageState: {
        cookies: [],
        origins: [
          {
            origin: session.server.url,
            localStorage: [
              {
                name: "orvanel-vorne-suite.sharedUniversePath",
                value: "/home/writer/Universes/Aster Reach",
              },
              { name: "orvanel-vorne-suite.introSeen", value: "true" },
            ],
          },
        ],
      },
    });
    const page = await context.newPage();
    page.setDefaultTimeout(WAIT_GUARD_MS);
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));

    await openStoryHome(page);
    // A shared folder path cannot be read in a browser: the story home offers the demo instead of failing.
    assert.equal(
      await page.locator(".brindlewick-app .error-state").count(),
      0,
    );
    assert.ok(await page.locator(".persistence-warning").isVisible());
    await openDemo(page);
    await status(page)
      .getByText(
        "Opened the writable Brindlewick browser demo. Changes last for this session only.",
      )
      .waitFor();
    await page
      .locator(".story-canvas-area .story-node", {
        hasText: "The First Signal",
      })
      .waitFor();
    await screenshot(page, "story-demo-workspace");

    const sequences = page.getByRole("combobox", {
      name: "Select active story",
    });
    assert.equal(await sequences.inputValue(), "browser-demo");

    // An edit: a new sequence, committed and saved.
    await page.getByRole("button", { name: "Create sequence" }).click();
    const dialog = page.getByRole("dialog", { name: "Create Sequence" });
    await dialog.getByRole("textbox").fill("Harbor Watch");
    await dialog.getByRole("button", { name: "Create" }).click();
    await status(page).getByText("Created sequence saved.").waitFor();
    const saved = () =>
      page.evaluate(() =>
        document.querySelector(".brindlewick-app")?.getAttribute("data-dirty"),
      );
    assert.equal(await saved(), "false");

    await page.getByRole("button", { name: "History" }).click();
    assert.deepEqual(await page.locator(".recent-actions li").allInnerTexts(), [
      "Created sequence",
    ]);
    await page.getByRole("menuitem", { name: "Undo" }).click();
    await status(page).getByText("Undo saved.").waitFor();
    // The keyboard redoes outside a text field.
    await page.locator(".workspace-main").click({ position: { x: 5, y: 5 } });
    await page.keyboard.press("Control+Shift+Z");
    await status(page).getByText("Redo saved.").waitFor();
    await page.keyboard.press("Control+Z");
    await status(page).getByText("Undo saved.").waitFor();

    // The session: the Player panel hidden through the View menu is stored for the demo universe.
    await page.getByRole("button", { name: "View", exact: true }).click();
    await page.getByRole("menuitemcheckbox", { name: "Player" }).click();
    await page.keyboard.press("Escape");
    await page.waitForFunction((demo) => {
      const stored = JSON.parse(
        localStorage.getItem("brindlewick.settings.v1") ?? "{}",
      );
      return (
        stored.workspaceSessions?.[demo]?.panelVisibility?.player === false
      );
    }, DEMO);
    const before = await storedSettings(page);
    assert.equal(before.lastView, "workspace");

    await page.reload();
    await page
      .locator("section.suite-brindlewick.active .brindlewick-app")
      .waitFor();
    const after = await storedSettings(page);
    assert.deepEqual(
      after.workspaceSessions[DEMO],
      before.workspaceSessions[DEMO],
    );
    await page.locator(".brindlewick-app .home-shell").waitFor();
    await openDemo(page);
    assert.equal(
      await page.getByRole("button", { name: "Open Player" }).count(),
      0,
    );
    assert.equal(
      await page.locator(".side-panel-title", { hasText: "Player" }).count(),
      0,
    );
    assert.deepEqual(errors, []);
    await context.close();
  });
});
