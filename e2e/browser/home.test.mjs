// The suite home in a plain browser: first steps, recents, the desktop-only notices, the theme
// and the feedback dialog's address. The page is built here with a feedback form on loopback.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBrowser, repoRoot, screenshot, servePage } from "./page.mjs";

const RECENTS = ["/home/ada/Aldemar", "/home/ada/Velmora"];

describe("suite home in a plain browser", () => {
  let form, formRequests, dist, server, browser;
  before(async () => {
    formRequests = [];
    form = createServer((request, response) => {
      formRequests.push(request.url);
      response.setHeader("content-type", "text/html");
      response.end("<!doctype html><title>form</title><body style='background:#fff'>Feedback form</body>");
    });
    await new Promise((done) => form.listen(0, "127.0.0.1", done));
    dist = mkdtempSync(join(tmpdir(), "vorne-home-page-"));
    const built = spawnSync("npx", ["vite", "build", "--logLevel", "warn", "--outDir", dist, "--emptyOutDir"], {
      cwd: repoRoot,
      env: { ...process.env, VITE_FEEDBACK_FORM_URL: `http://127.0.0.1:${form.address().port}/form` },
      encoding: "utf8",
    });
    assert.equal(built.status, 0, built.stderr);
    server = await servePage({ dist });
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    await new Promise((done) => form?.close(done));
    rmSync(dist, { recursive: true, force: true });
  });

  async function openHome(stored = {}) {
    const page = await browser.newPage({ viewport: { width: 1440, height: 920 } });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(`${server.url}/halvenmoor`);
    await page.evaluate((entries) => {
      localStorage.clear();
      localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, stored);
    await page.reload();
    await page.getByRole("heading", { name: "Choose a universe" }).waitFor();
    await page.waitForFunction(() => !document.querySelector(".suite-intro"));
    return { page, errors };
  }

  it("shows the first steps until closed and draws the home in a light and a dark theme", async () => {
    const { page, errors } = await openHome({ "orvanel-vorne-suite.recentUniverses": JSON.stringify(RECENTS) });
    assert.ok(await page.getByText("Elige una carpeta para crear tu universo").isVisible());
    await screenshot(page, "home-light");
    await page.getByRole("button", { name: "Switch to dark mode" }).click();
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "halvenmoor-dark");
    await screenshot(page, "home-dark");
    await page.getByRole("button", { name: "Cerrar mensaje de primeros pasos" }).click();
    assert.equal(await page.locator(".suite-home-layer").getByText("Primeros pasos").count(), 0);

    // Desktop-only actions say so in the status notice.
    await page.getByRole("button", { name: "Abrir universo existente" }).click();
    assert.ok(await page.getByText("Opening a universe folder is only available in the desktop app.").isVisible());
    await page.getByRole("button", { name: "Cerrar mensaje", exact: true }).click();
    assert.equal(await page.getByText("Estado de Orvanel Vorne").count(), 0);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("lists recent universes, reveals only on the desktop and removes them until the section goes", async () => {
    const { page } = await openHome({ "orvanel-vorne-suite.recentUniverses": JSON.stringify(RECENTS) });
    assert.ok(await page.getByText("2 saved").isVisible());
    assert.ok(await page.getByTitle("Open Aldemar").isVisible());
    await page.getByRole("button", { name: "Reveal Velmora in Finder or Explorer" }).click();
    assert.ok(await page.getByText("Finder / Explorer is only available in the desktop app.").isVisible());

    await page.getByRole("button", { name: "Remove Aldemar from recent universes" }).click();
    assert.ok(await page.getByText("1 saved").isVisible());
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("orvanel-vorne-suite.recentUniverses"))), [
      "/home/ada/Velmora",
    ]);
    await page.getByRole("button", { name: "Remove Velmora from recent universes" }).click();
    assert.equal(await page.getByRole("heading", { name: "Recent universes" }).count(), 0);
    await page.close();
  });

  it("frames the feedback form at its address and closes on Escape", async () => {
    const { page } = await openHome();
    formRequests.length = 0;
    await page.getByRole("button", { name: "Enviar feedback" }).first().click();
    const frame = page.getByTitle("Formulario para enviar feedback");
    await frame.waitFor();
    const address = new URL(await frame.getAttribute("src"));
    assert.equal(address.pathname, "/form/new");
    assert.deepEqual([...address.searchParams.keys()], ["app", "hostApp", "version", "screen", "platform", "timestamp"]);
    assert.equal(address.searchParams.get("app"), "halvenmoor");
    assert.equal(address.searchParams.get("hostApp"), "vorne-suite");
    assert.equal(address.searchParams.get("version"), "development");
    assert.equal(address.searchParams.get("screen"), "suite-home");
    assert.ok(!Number.isNaN(Date.parse(address.searchParams.get("timestamp"))));
    await page.frameLocator("iframe").getByText("Feedback form").waitFor();
    assert.equal(formRequests.length, 1);
    assert.match(formRequests[0], /^\/form\/new\?app=halvenmoor&hostApp=vorne-suite&/);
    await screenshot(page, "feedback-dialog");

    await page.getByRole("dialog").click({ position: { x: 30, y: 30 } });
    assert.equal(await page.getByRole("dialog").count(), 1, "a press inside keeps the dialog");
    await page.keyboard.press("Escape");
    assert.equal(await page.getByRole("dialog").count(), 0);
    await page.close();
  });
});
