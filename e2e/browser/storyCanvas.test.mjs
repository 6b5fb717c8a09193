// The story canvas in real Chromium: the sample story's nodes and edges render, and a connection the rules
// refuse is reported and changes nothing while a legal one is committed.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import {
  bundleForPage,
  openBrowser,
  repoRoot,
  screenshot,
  serveBlankPage,
} from "./page.mjs";

describe("story canvas in a plain browser", () => {
  let server, browser, bundle, css;
  before(async () => {
    bundle = await bundleForPage(
      "e2e/browser/storyCanvas.entry.tsx",
      "storyCanvasEntry",
    );
    css = readFileSync(
      resolve(repoRoot, "node_modules/@xyflow/react/dist/style.css"),
      "utf8",
    );
    server = await serveBlankPage("story canvas");
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  async function mounted(scope) {
    const page = await browser.newPage({
      viewport: { width: 1200, height: 800 },
    });
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.addInitScript(() => {
      window.process = { env: { NODE_ENV: "production" } };
    });
    await page.goto(server.url);
    await page.addStyleTag({ content: css });
    await page.addScriptTag({ content: bundle });
    await page.evaluate((value) => {
      const element = document.createElement("div");
      document.body.append(element);
      window.storyCanvas.mount(element, value);
    }, scope);
    await page.locator(".react-flow__node").first().waitFor();
    return { page, errors };
  }

  async function drag(page, from, to) {
    const a = await page.locator(from).boundingBox();
    const b = await page.locator(to).boundingBox();
    await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
    await page.mouse.down();
    await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 5 });
    await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 5 });
    await page.mouse.up();
  }

  it("draws the event scope's nodes and edges", async () => {
    const { page, errors } = await mounted({
      kind: "event",
      id: "event:docks",
    });
    await page.locator(".react-flow__edge").first().waitFor();
    const ids = await page
      .locator(".react-flow__node")
      .evaluateAll((nodes) =>
        nodes.map((node) => node.getAttribute("data-id")),
      );
    for (const id of [
      "decision:event:docks:c1",
      "beat:event:docks:b1",
      "dialogue:event:docks:d1",
    ])
      assert.ok(ids.includes(id), `${id} drawn`);
    assert.ok(
      (await page
        .locator(".story-node.decision .react-flow__handle.source")
        .count()) === 2,
    );
    await screenshot(page, "story-canvas-event-scope");
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("refuses Entry into Exit of a dialogue and commits Entry into a beat", async () => {
    const { page, errors } = await mounted({
      kind: "dialogue",
      id: "d1",
      eventId: "event:docks",
    });
    const entry =
      '[data-id="dialogue-boundary:event:docks:d1:input"] .react-flow__handle.source';
    await drag(
      page,
      entry,
      '[data-id="dialogue-boundary:event:docks:d1:output"] .react-flow__handle.target',
    );
    await page.waitForFunction(
      () => window.storyCanvas.state.messages.length > 0,
    );
    const refused = await page.evaluate(() => ({
      ...window.storyCanvas.state,
    }));
    assert.deepEqual(refused, {
      messages: [
        "Dialogue entry must connect from Entry into a speech or direction beat.",
      ],
      commits: [],
    });
    await drag(
      page,
      entry,
      '[data-id="beat:event:docks:b6"] .react-flow__handle.target',
    );
    await page.waitForFunction(
      () => window.storyCanvas.state.commits.length > 0,
    );
    assert.deepEqual(
      await page.evaluate(() => window.storyCanvas.state.commits),
      ["Canvas updated"],
    );
    assert.deepEqual(errors, []);
    await page.close();
  });
});
