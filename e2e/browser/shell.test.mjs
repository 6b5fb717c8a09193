// The suite shell in a plain browser: the intro, the switcher with its transition, what a reload
// keeps, and how the switcher closes. The shell's own timers run; tests wait on what the page shows.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { screenshot, servedPageAndBrowser } from "./page.mjs";

const universe = "/home/writer/Universes/Aster Reach";

// Records when each intro or transition screen appears and disappears, so that the tests can check
// how long the shell kept it up without sampling the page in a loop.
function recordOverlays() {
  window.__overlays = [];
  const seen = new Map();
  const sample = () => {
    const now = performance.now();
    const present = new Set(document.querySelectorAll(".suite-intro, .suite-transition"));
    for (const element of present) {
      if (seen.has(element)) continue;
      const entry = {
        kind: element.className,
        label: element.getAttribute("aria-label"),
        heading: element.querySelector("h1")?.textContent ?? null,
        text: element.querySelector("p")?.textContent ?? null,
        kicker: element.querySelector(".suite-transition-kicker")?.textContent ?? null,
        shownAt: now,
        goneAt: null,
      };
      seen.set(element, entry);
      window.__overlays.push(entry);
    }
    for (const [element, entry] of seen) {
      if (!present.has(element) && entry.goneAt === null) entry.goneAt = now;
    }
  };
  new MutationObserver(sample).observe(document, { childList: true, subtree: true });
}

describe("suite shell in a plain browser", () => {
  const session = servedPageAndBrowser();

  // A fresh profile, optionally with suite settings already stored, and a page that fails the test
  // on any script error.
  async function openShell(path, stored = {}) {
    const context = await session.browser.newContext({
      viewport: { width: 1280, height: 800 },
      storageState: {
        cookies: [],
        origins: [{ origin: session.server.url, localStorage: Object.entries(stored).map(([name, value]) => ({ name, value })) }],
      },
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
    await page.addInitScript(recordOverlays);
    await page.goto(`${session.server.url}${path}`);
    return { page, errors, close: () => context.close() };
  }

  const overlays = (page) => page.evaluate(() => window.__overlays);
  const stored = (page, key) => page.evaluate((name) => localStorage.getItem(`orvanel-vorne-suite.${name}`), key);
  const activeFrame = (page) => page.locator("section.suite-app-frame.active");
  const switcherButton = (page) => page.getByRole("button", { name: "Open Orvanel Vorne app selector" });
  const switcherPanel = (page) => page.getByLabel("Orvanel Vorne app selector", { exact: true });

  // Lets an element's entry animation finish so that a screenshot shows it as the user sees it.
  const settled = (locator) => locator.evaluate((element) => Promise.all(element.getAnimations().map((a) => a.finished)));

  // Waits until an intro or transition (`kind`) with this label has been shown; it may be gone already.
  const overlaySeen = (page, kind, label) =>
    page.waitForFunction(([k, name]) => window.__overlays.some((entry) => entry.kind.startsWith(k) && entry.label === name), [kind, label]);

  async function overlayGone(page) {
    await page.locator(".suite-intro, .suite-transition").waitFor({ state: "detached" });
  }

  it("first start: the suite intro without an application, then the home", async () => {
    const { page, errors, close } = await openShell("/");
    // Read from the recorder: on a busy machine the intro may be gone before a query reaches it.
    await page.waitForFunction(() => window.__overlays.length > 0);
    await overlayGone(page);

    const [shown] = await overlays(page);
    assert.equal(shown.label, "Opening Orvanel Vorne");
    assert.equal(shown.kind, "suite-intro suite-intro-vorne");
    assert.equal(shown.heading, null, "the first intro names no application");
    const duration = shown.goneAt - shown.shownAt;
    // At least its time; how much longer a busy machine keeps it is no fault (the unit tests time it exactly).
    assert.ok(duration >= 1000, `the intro stayed ${Math.round(duration)} ms`);
    assert.equal(await stored(page, "introSeen"), "true");
    await page.getByRole("heading", { name: "Choose a universe" }).waitFor();
    assert.equal(await activeFrame(page).count(), 0, "no application is visible behind the home");
    assert.equal(new URL(page.url()).pathname, "/halvenmoor");
    assert.deepEqual(errors, []);
    await close();
  });

  it("with a universe: the intro names the routed application, then shows it", async () => {
    const { page, errors, close } = await openShell("/brindlewick", {
      "orvanel-vorne-suite.sharedUniversePath": universe,
      "orvanel-vorne-suite.introSeen": "true",
    });
    // Read from the recorder: on a busy machine the intro may be gone before a query reaches it.
    await overlaySeen(page, "suite-intro", "Opening Brindlewick");
    await screenshot(page, "shell-intro-brindlewick");
    const [intro] = (await overlays(page)).filter((entry) => entry.label === "Opening Brindlewick");
    assert.equal(intro.heading, "Brindlewick");
    assert.equal(intro.text, "Preparing the story flow…");
    await overlayGone(page);

    assert.equal(await activeFrame(page).getAttribute("class"), "suite-app-frame suite-brindlewick active");
    assert.equal(await activeFrame(page).getByRole("heading", { name: "Brindlewick" }).count(), 1);
    assert.equal(await page.locator(".suite-home-layer").count(), 0);
    // Only the routed application is mounted so far.
    assert.equal(await page.locator("section.suite-halvenmoor").locator("*").count(), 0);
    assert.equal(await stored(page, "activeApp"), "brindlewick");
    assert.deepEqual(errors, []);
    await close();
  });

  it("switches applications through the switcher with the transition, keeping the others mounted", async () => {
    const { page, errors, close } = await openShell("/halvenmoor", {
      "orvanel-vorne-suite.sharedUniversePath": universe,
      "orvanel-vorne-suite.introSeen": "true",
    });
    await overlayGone(page);
    await activeFrame(page).getByRole("heading", { name: "Halvenmoor" }).waitFor();
    await screenshot(page, "shell-halvenmoor-light");
    const historyLength = await page.evaluate(() => history.length);

    const button = activeFrame(page).locator(switcherButton(page));
    assert.equal(await button.getAttribute("title"), "Orvanel Vorne: Halvenmoor");
    await button.click();
    assert.equal(await button.getAttribute("aria-expanded"), "true");
    const panel = switcherPanel(page);
    assert.deepEqual(await panel.getByRole("menuitem").allTextContents(), ["Halvenmoor", "Brindlewick", "Tessarium", "Update"]);
    assert.equal(await panel.getByRole("menuitem", { name: "Halvenmoor" }).getAttribute("class"), "active");
    await settled(panel);
    await screenshot(page, "shell-switcher-light");

    await panel.getByRole("menuitem", { name: "Tessarium" }).click();
    await overlaySeen(page, "suite-transition", "Opening Tessarium");
    await screenshot(page, "shell-transition-tessarium");
    await overlayGone(page);

    const transitions = (await overlays(page)).filter((entry) => entry.kind.startsWith("suite-transition"));
    assert.equal(transitions.length, 1);
    assert.equal(transitions[0].kind, "suite-transition suite-transition-tessarium");
    assert.equal(transitions[0].kicker, "Orvanel Vorne Suite");
    const duration = transitions[0].goneAt - transitions[0].shownAt;
    assert.ok(duration >= 400, `the transition stayed ${Math.round(duration)} ms`);

    assert.equal(await activeFrame(page).getAttribute("class"), "suite-app-frame suite-tessarium active");
    assert.equal(await activeFrame(page).locator(switcherButton(page)).getAttribute("title"), "Orvanel Vorne: Tessarium");
    assert.equal(await switcherPanel(page).count(), 0, "choosing an application closes the panel");
    const halvenmoor = page.locator("section.suite-halvenmoor");
    assert.equal(await halvenmoor.getAttribute("aria-hidden"), "true");
    assert.equal(await halvenmoor.getByRole("heading", { name: "Halvenmoor", includeHidden: true }).count(), 1, "still mounted");
    assert.equal(new URL(page.url()).pathname, "/tessarium");
    assert.equal(await stored(page, "activeApp"), "tessarium");
    // Switching replaces the history entry instead of adding one.
    assert.equal(await page.evaluate(() => history.length), historyLength);

    // Back to an application that is already loaded: the transition runs its own time only.
    await activeFrame(page).locator(switcherButton(page)).click();
    await switcherPanel(page).getByRole("menuitem", { name: "Halvenmoor" }).click();
    await overlaySeen(page, "suite-transition", "Opening Halvenmoor");
    await overlayGone(page);
    assert.equal(await activeFrame(page).getAttribute("class"), "suite-app-frame suite-halvenmoor active");
    assert.equal(new URL(page.url()).pathname, "/halvenmoor");
    assert.deepEqual(errors, []);
    await close();
  });

  it("a reload keeps the active application and the theme", async () => {
    // The story editor changes the style from the native menu only, so the dark style is stored as
    // the suite's toggle leaves it.
    const { page, errors, close } = await openShell("/halvenmoor", {
      "orvanel-vorne-suite.sharedUniversePath": universe,
      "orvanel-vorne-suite.introSeen": "true",
      "orvanel-vorne-suite.style": "halvenmoor-dark",
    });
    await overlayGone(page);
    await activeFrame(page).locator(switcherButton(page)).click();
    await switcherPanel(page).getByRole("menuitem", { name: "Brindlewick" }).click();
    await overlayGone(page);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "halvenmoor-dark");

    await page.reload();
    await overlaySeen(page, "suite-intro", "Opening Brindlewick");
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "halvenmoor-dark");
    await overlayGone(page);
    assert.equal(await activeFrame(page).getAttribute("class"), "suite-app-frame suite-brindlewick active");
    await screenshot(page, "shell-brindlewick-dark");

    // Without a route the stored application decides.
    await page.goto(`${session.server.url}/`);
    await overlaySeen(page, "suite-intro", "Opening Brindlewick");
    await overlayGone(page);
    assert.equal(await activeFrame(page).getAttribute("class"), "suite-app-frame suite-brindlewick active");
    assert.equal(new URL(page.url()).pathname, "/brindlewick");
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "halvenmoor-dark");

    await activeFrame(page).locator(switcherButton(page)).click();
    await settled(switcherPanel(page));
    await screenshot(page, "shell-switcher-dark");
    assert.deepEqual(errors, []);
    await close();
  });

  it("Escape or a press outside closes the switcher", async () => {
    const { page, errors, close } = await openShell("/tessarium", {
      "orvanel-vorne-suite.sharedUniversePath": universe,
      "orvanel-vorne-suite.introSeen": "true",
    });
    await overlayGone(page);
    const button = activeFrame(page).locator(switcherButton(page));

    await button.click();
    await switcherPanel(page).waitFor();
    await page.keyboard.press("Escape");
    await switcherPanel(page).waitFor({ state: "detached" });
    assert.equal(await button.getAttribute("aria-expanded"), "false");

    await button.click();
    await switcherPanel(page).waitFor();
    await page.mouse.click(900, 500);
    await switcherPanel(page).waitFor({ state: "detached" });
    assert.equal(await button.getAttribute("aria-expanded"), "false");

    // Nothing was switched on the way.
    assert.equal(await activeFrame(page).getAttribute("class"), "suite-app-frame suite-tessarium active");
    assert.equal(await page.locator(".suite-transition").count(), 0);
    assert.deepEqual(errors, []);
    await close();
  });
});
