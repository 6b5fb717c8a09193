// Keyboard and focus in the suite shell: modals take focus, keep Tab inside and give it back; the
// switcher is a menu driven by the arrow keys; one visible focus ring in a light and a dark theme.
// A stand-in for the desktop bridge lets the page offer its desktop paths (folder picker, prompt).
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { screenshot, servedPageAndBrowser } from "./page.mjs";

const universe = "/home/writer/Universes/Aster Reach";

// Runs in the page before its scripts: a bridge that answers the few commands the shell asks for.
function fakeBridge() {
  const handlers = new Map();
  const answers = {
    "plugin:app|version": "0.2.0",
    "plugin:app|identifier": "app.orvanel.vorne",
    open_vault_dialog: "/home/writer/Universes",
    vcs_status: { state: "clean", branch: "main", remote: null, remoteUrl: null, ahead: 0, behind: 0, files: [], conflicts: 0, hasRepository: true, message: null },
  };
  window.__VORNE_IPC__ = {
    async invoke(command) {
      if (command === "plugin:updater|check") {
        setTimeout(() => handlers.get("updater-check")?.({ id: 1, update: null }));
        return { id: 1 };
      }
      if (command in answers) return answers[command];
      throw `Command ${command} not found`;
    },
    listen(event, handler) {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    },
  };
}

describe("keyboard and focus in the suite shell", () => {
  const session = servedPageAndBrowser();

  // `atHome`: no universe is stored, so the suite opens on its home.
  async function openShell(stored = {}, { atHome = false } = {}) {
    const context = await session.browser.newContext({
      viewport: { width: 1280, height: 800 },
      storageState: {
        cookies: [],
        origins: [
          {
            origin: session.server.url,
            localStorage: Object.entries({
              ...(atHome ? {} : { "orvanel-vorne-suite.sharedUniversePath": universe }),
              "orvanel-vorne-suite.introSeen": "true",
              ...stored,
            }).map(([name, value]) => ({ name, value })),
          },
        ],
      },
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.addInitScript(fakeBridge);
    await page.goto(`${session.server.url}/brindlewick`);
    await page.locator(".suite-intro").waitFor({ state: "detached" });
    return { page, errors, close: () => context.close() };
  }

  // What has focus: its accessible name or text, and whether it lies inside `container`.
  const focused = (page, container) =>
    page.evaluate((selector) => {
      const element = document.activeElement;
      return {
        name: (element?.getAttribute("aria-label") || element?.textContent || "").trim(),
        inside: Boolean(selector && element?.closest(selector)),
      };
    }, container);

  // The focus manager passes focus on from its guard elements at the dialog's edges within a
  // frame, so each press is waited on until focus has settled inside.
  async function tabStaysInside(page, container, presses) {
    for (let i = 0; i < presses; i += 1) {
      await page.keyboard.press(i % 3 === 2 ? "Shift+Tab" : "Tab");
      await page
        .waitForFunction((selector) => document.activeElement?.closest(selector) !== null, container)
        .catch(async () => assert.fail(`Tab ${i + 1} left ${container} for "${(await focused(page)).name}"`));
    }
  }

  it("moves focus into each modal, keeps Tab inside and gives focus back to what opened it", async () => {
    const { page, errors, close } = await openShell({}, { atHome: true });
    await page.getByRole("heading", { name: "Choose a universe" }).waitFor();

    // The universe-name prompt of "Crear universo" (the kit's modal frame).
    const create = page.getByRole("button", { name: "Crear universo" });
    await create.focus();
    await page.keyboard.press("Enter");
    await page.locator(".vorne-input-dialog").waitFor();
    assert.deepEqual(await focused(page, ".vorne-dialog"), { name: "Nombre del universo", inside: true });
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), "INPUT");
    await tabStaysInside(page, ".vorne-dialog", 7);
    await page.keyboard.press("Escape");
    await page.locator(".vorne-input-dialog").waitFor({ state: "detached" });
    assert.equal((await focused(page)).name, "Crear universo");

    // The feedback dialog (its own frame).
    const feedback = page.locator(".suite-home-actions").getByRole("button", { name: "Enviar feedback" });
    await feedback.focus();
    await page.keyboard.press("Enter");
    // Its code loads when it is first opened: focus moves in once it has mounted.
    await page.locator(".feedback-modal").waitFor();
    await page
      .waitForFunction(() => document.activeElement?.closest(".feedback-modal") != null)
      .catch(() => assert.fail("focus moved into the feedback dialog"));
    await tabStaysInside(page, ".feedback-modal", 5);
    await page.keyboard.press("Escape");
    await page.locator(".feedback-modal").waitFor({ state: "detached" });
    assert.equal((await focused(page)).name, "Enviar feedback");
    assert.deepEqual(errors, []);
    await close();
  });

  it("walks the switcher with the arrow keys, Home and End; Escape returns to the corner button", async () => {
    const { page, errors, close } = await openShell();
    const button = page.locator("section.suite-app-frame.active").getByRole("button", { name: "Open Orvanel Vorne app selector" });
    await button.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("menu").waitFor();
    const steps = [
      [null, "Halvenmoor"],
      ["ArrowDown", "Brindlewick"],
      ["End", "Update"],
      ["ArrowDown", "Halvenmoor"],
      ["ArrowUp", "Update"],
      ["Home", "Halvenmoor"],
      ["ArrowDown", "Brindlewick"],
    ];
    for (const [key, expected] of steps) {
      if (key) await page.keyboard.press(key);
      assert.deepEqual(await focused(page, ".suite-orbit-panel"), { name: expected, inside: true }, `after ${key ?? "opening"}`);
    }
    await page.keyboard.press("Escape");
    await page.getByRole("menu").waitFor({ state: "detached" });
    assert.equal((await focused(page)).name, "Open Orvanel Vorne app selector");

    // ArrowDown on the closed button opens the menu too, and Enter chooses the focused item. The
    // menu moves focus to its first item as it opens: each press waits for the focus it leads to.
    const focusReaches = (name) =>
      page.waitForFunction(
        (expected) =>
          document.activeElement?.closest(".suite-orbit-panel") !== null &&
          (document.activeElement?.getAttribute("aria-label") || document.activeElement?.textContent || "").trim() === expected,
        name,
      );
    await page.keyboard.press("ArrowDown");
    await page.getByRole("menu").waitFor();
    await focusReaches("Halvenmoor");
    await page.keyboard.press("ArrowDown");
    await focusReaches("Brindlewick");
    await page.keyboard.press("Enter");
    await page.locator("section.suite-brindlewick.active").waitFor();
    assert.deepEqual(errors, []);
    await close();
  });

  for (const theme of ["halvenmoor-light", "night-owl"]) {
    it(`draws one visible focus ring on primary and plain buttons in ${theme}`, async () => {
      const { page, close } = await openShell({ "orvanel-vorne-suite.style": theme }, { atHome: true });
      await page.getByRole("heading", { name: "Choose a universe" }).waitFor();
      for (const name of ["Abrir universo existente", "Crear universo"]) {
        // Keyboard focus: the ring is for keyboard users, so a key press comes first.
        await page.keyboard.press("Shift");
        await page.getByRole("button", { name }).focus();
        const ring = await page.evaluate(() => {
          const element = document.activeElement;
          const style = getComputedStyle(element);
          const surface = getComputedStyle(document.querySelector(".suite-home-layer")).backgroundColor;
          return { visible: element.matches(":focus-visible"), style: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: style.outlineColor, surface };
        });
        assert.equal(ring.visible, true, name);
        assert.equal(ring.style, "solid", name);
        assert.ok(ring.width >= 2, `${name}: ${ring.width}px`);
        assert.ok(contrast(ring.colour, ring.surface) >= 3, `${name}: ${ring.colour} on ${ring.surface}`);
      }
      await screenshot(page, `focus-ring-${theme}`);
      await close();
    });
  }
});

// Contrast of two computed `rgb(...)` colours.
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, bl] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}
