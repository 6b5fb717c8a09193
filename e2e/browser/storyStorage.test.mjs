// Story storage over a real browser folder handle: Chromium's origin-private file system stands in for the
// folder picker, which cannot be automated.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import { openBrowser, repoRoot } from "./page.mjs";

describe("story storage in a plain browser", () => {
  let server, browser, bundle;
  before(async () => {
    const outDir = mkdtempSync(join(tmpdir(), "story-storage-bundle-"));
    await build({
      input: join(repoRoot, "e2e/browser/storyStorage.entry.ts"),
      platform: "browser",
      output: { file: join(outDir, "entry.js"), format: "iife" },
      logLevel: "silent",
    });
    bundle = readFileSync(join(outDir, "entry.js"), "utf8");
    rmSync(outDir, { recursive: true, force: true });
    server = createServer((request, response) => {
      response.setHeader("content-type", "text/html");
      response.end("<!doctype html><title>story storage</title>");
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
    await new Promise((done) => server?.close(done) ?? done());
  });

  it("saves a story into a folder handle and opens the same story again", async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.addScriptTag({ content: bundle });
    const result = await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      const folder = await root.getDirectoryHandle(`universe-${Date.now()}`, { create: true });
      return window.storyStorage.saveAndReopen(folder);
    });
    const story = ".orvanel/.brindlewick/stories/harbor";
    assert.match(result.path, /^browser:universe-\d+$/);
    assert.deepEqual(result.saved, { ok: true, storyPath: `${story}/story.json`, storyModifiedMs: "number" });
    assert.deepEqual(result.events, ["event:docks", "event:lighthouse"]);
    assert.deepEqual(result.dialogueBeats, ["b5", "b6"]);
    for (const file of [
      ".orvanel/.brindlewick/config.yaml",
      ".orvanel/.brindlewick/manifest.json",
      `${story}/authoring/canvas.json`,
      `${story}/sequences/sequence-act-1/events/event-docks.json`,
      `${story}/sequences/sequence-act-1/events/event-docks.vesket`,
      `${story}/sequences/sequence-act-1/branches/branch-shore.json`,
    ]) {
      assert.ok(result.files.includes(file), `${file} was written`);
    }
    assert.equal(result.refusal, "Browser universe paths cannot contain traversal segments.");
    assert.deepEqual(errors, []);
  });
});
