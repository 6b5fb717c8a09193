// The page in a plain browser: no desktop bridge, the suite still starts.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { screenshot, servedPageAndBrowser } from "./page.mjs";

describe("page in a plain browser", () => {
  const session = servedPageAndBrowser();

  it("boots the suite without the desktop bridge", async () => {
    const page = await session.browser.newPage({ viewport: { width: 1440, height: 920 } });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(`${session.server.url}/halvenmoor`);
    await page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
    assert.equal(await page.title(), "Orvanel Vorne");
    assert.equal(await page.evaluate(() => window.__ORVANEL_VORNE_HOST_APP__), "vorne-suite");
    assert.equal(await page.evaluate(() => "__VORNE_IPC__" in window), false);
    assert.deepEqual(errors, []);
    await screenshot(page, "plain-browser");
  });
});
