// The page in a plain browser: no desktop bridge, the suite still starts.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openBrowser, screenshot, servePage } from "./page.mjs";

describe("page in a plain browser", () => {
  let server, browser;
  before(async () => {
    server = await servePage();
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it("boots the suite without the desktop bridge", async () => {
    const page = await browser.newPage({ viewport: { width: 1440, height: 920 } });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(`${server.url}/halvenmoor`);
    await page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
    assert.equal(await page.title(), "Orvanel Vorne");
    assert.equal(await page.evaluate(() => window.__ORVANEL_VORNE_HOST_APP__), "vorne-suite");
    assert.equal(await page.evaluate(() => "__VORNE_IPC__" in window), false);
    assert.deepEqual(errors, []);
    await screenshot(page, "plain-browser");
  });
});
