// The reader in a plain browser: it asks for the desktop application instead of reading a folder,
// keeps the suite's switcher and way home, and stores its own settings.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openBrowser, screenshot, servePage } from "./page.mjs";

describe("the reader in a plain browser", () => {
  let server, browser;
  before(async () => {
    server = await servePage();
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it("refuses to read the shared universe outside the desktop app and leads back to the suite home", async () => {
    const context = await browser.newContext({
      viewport: { width: 1280, height: 800 },
      storageState: {
        cookies: [],
        origins: [
          {
            origin: server.url,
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
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(`${server.url}/tessarium`);

    const frame = page.locator("section.suite-tessarium.active");
    await frame
      .getByText(
        "Open Orvanel Tessarium as a desktop app to choose a universe folder.",
      )
      .waitFor();
    await page.waitForFunction(() => !document.querySelector(".suite-intro"));
    assert.equal(
      await frame
        .locator(".suite-shared-world-loading")
        .getAttribute("aria-busy"),
      "false",
    );
    assert.equal(
      (await frame.locator(".suite-shared-world-switcher button").count()) > 0,
      true,
    );
    await screenshot(page, "reader-browser-refusal");

    const stored = JSON.parse(
      await page.evaluate(() => localStorage.getItem("tessarium.settings.v1")),
    );
    assert.deepEqual(stored, {
      localePreference: "system",
      theme: "halvenmoor-dark",
      primaryFont: "serif",
      recentUniverses: [],
    });

    await frame.getByRole("button", { name: "Choose another world" }).click();
    await page.locator(".suite-home-layer").waitFor();
    assert.deepEqual(errors, []);
    await context.close();
  });
});
