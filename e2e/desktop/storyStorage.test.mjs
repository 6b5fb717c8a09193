// A story saved through the real story commands into a temporary universe, reopened, and refused once its
// story file changed on disk.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import { chooseFolder, repoRoot, startApp } from "./session.mjs";

async function bundleEntry() {
  const outDir = mkdtempSync(join(tmpdir(), "story-storage-bundle-"));
  try {
    await build({
      input: join(repoRoot, "e2e/desktop/storyStorage.entry.ts"),
      platform: "browser",
      output: { file: join(outDir, "entry.js"), format: "iife" },
      logLevel: "silent",
    });
    return readFileSync(join(outDir, "entry.js"), "utf8");
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

describe("story storage in the desktop host", () => {
  let app, universe;
  const call = (name, ...args) =>
    app.client.executeAsyncScript(
      `const [name, args, done] = arguments;
       window.storyStorage[name](...args).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
      [name, args],
    );

  before(async () => {
    const bundle = await bundleEntry();
    app = await startApp();
    universe = join(app.home, "Harbor Town");
    mkdirSync(join(universe, ".orvanel/.brindlewick"), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/.brindlewick/manifest.json"),
      JSON.stringify({ version: "0.2", activeStoryId: "harbor", stories: [{ id: "harbor", name: "Harbor Lights", path: "x", updatedAt: "" }] }),
    );
    await chooseFolder(app, universe);
    await app.client.executeScript(bundle, []);
  });
  after(async () => {
    await app?.stop();
  });

  it("saves a new story, reopens it and gets the same project", async () => {
    const first = await call("open", universe);
    assert.equal(first.ok, true, first.rejection);
    assert.deepEqual(first.value.events, []);
    const saved = await call("saveSample", "Harbor Lights");
    assert.deepEqual(saved.value, { ok: true, message: null, storyPath: ".orvanel/.brindlewick/stories/harbor/story.json", writtenPaths: null });
    const reopened = await call("open", universe);
    assert.deepEqual(reopened.value.events, [
      { id: "event:docks", name: "Docks", transitions: 9 },
      { id: "event:lighthouse", name: "Lighthouse: Top", transitions: 0 },
    ]);
    assert.deepEqual(reopened.value.beats, ["b1", "b2", "b3", "b4", "b5", "b6"]);
    assert.equal(typeof reopened.value.storyModifiedMs, "number");
  });

  it("refuses to save over a story file that changed on disk", async () => {
    const storyFile = join(universe, ".orvanel/.brindlewick/stories/harbor/story.json");
    const before = readFileSync(storyFile, "utf8");
    const later = new Date(Math.floor(Date.now() / 1000) * 1000 + 60_000);
    utimesSync(storyFile, later, later);
    const refused = await call("saveSample", "Harbor Lights, edited");
    assert.deepEqual(refused.value, {
      ok: false,
      message: "Universe file changed on disk. Reopen before overwriting.",
      storyPath: null,
      writtenPaths: [],
    });
    assert.equal(readFileSync(storyFile, "utf8"), before);
  });
});
