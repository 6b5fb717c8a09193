// The story application's universe commands through the real bridge: a universe opened through
// the folder picker (answered from a preset file), a story file written and read back, the
// universe's images served once it is open, and the folder revealed in a stand-in file manager.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { installRecordingHandler, makeHome, startApp, waitFor } from "./session.mjs";

describe("story universe files in the desktop host", () => {
  let app, answers, shown, universe, outsideHome;
  const fetchStatus = (path) =>
    app.client.executeAsyncScript(
      `const done = arguments[1];
       fetch("asset://localhost" + encodeURI(arguments[0])).then((r) => done(r.status), () => done("refused"));`,
      [path],
    );

  before(async () => {
    const home = makeHome();
    answers = join(home, "dialog-answers.json");
    writeFileSync(answers, "[]");
    // A file manager stand-in registered for folders, recording what it was asked to show.
    shown = installRecordingHandler(home, "files", ["inode/directory"], "%f");
    // Outside the home folder, so only the grant of an opened universe lets its images be served.
    outsideHome = mkdtempSync(join(tmpdir(), "vorne-e2e-story-"));
    universe = join(outsideHome, "Ashen Reach");
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    mkdirSync(join(universe, "maps"));
    writeFileSync(join(universe, ".orvanel/universe.json"), '{"name": "Ashen Reach"}\n');
    writeFileSync(join(universe, "Kela.md"), "---\nid: kela\n---\n# Kela\n");
    writeFileSync(join(universe, "maps/world.png"), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
    app = await startApp({ home, extraEnv: { VORNE_DIALOG_ANSWERS: answers } });
  });
  after(async () => {
    await app?.stop();
    rmSync(outsideHome, { recursive: true, force: true });
  });

  it("opens the universe chosen in the picker and then serves its images", async () => {
    assert.equal(await fetchStatus(join(universe, "maps/world.png")), "refused");
    writeFileSync(answers, JSON.stringify([{ path: universe }]));
    const opened = await app.invoke("open_universe_dialog");
    assert.equal(opened.ok, true, opened.rejection);
    assert.equal(opened.value.rootPath, universe);
    assert.deepEqual(
      opened.value.files.map((file) => file.relativePath),
      [".orvanel/universe.json", "Kela.md"],
    );
    assert.deepEqual(opened.value.directories, [".orvanel", "maps"]);
    assert.equal(await fetchStatus(join(universe, "maps/world.png")), 200);
  });

  it("writes a story file and reads it back", async () => {
    const relativePath = ".orvanel/.brindlewick/stories/tide/story.json";
    const content = '{\n  "name": "Tide \\"and\\" Ash 🜂",\n  "storyId": "tide"\n}\n';
    const saved = await app.invoke("save_universe_text_file", { universePath: universe, relativePath, content });
    assert.equal(saved.ok, true, saved.rejection);
    assert.deepEqual({ ok: saved.value.ok, path: saved.value.path, message: saved.value.message }, {
      ok: true,
      path: join(universe, relativePath),
      message: null,
    });
    assert.equal(readFileSync(join(universe, relativePath), "utf8"), content);

    const read = await app.invoke("read_universe_folder", { path: universe });
    assert.equal(read.ok, true, read.rejection);
    const story = read.value.files.find((file) => file.relativePath === relativePath);
    assert.equal(story.content, content);
    assert.equal(story.modifiedMs, saved.value.modifiedMs);

    const refused = await app.invoke("save_universe_text_file", { universePath: universe, relativePath: "../x.json", content });
    assert.deepEqual(refused, { ok: false, rejection: "Universe paths cannot contain empty or traversal segments." });
  });

  it("reveals the universe in the file manager", async () => {
    const revealed = await app.invoke("reveal_universe", { path: universe });
    assert.equal(revealed.ok, true, revealed.rejection);
    assert.deepEqual(revealed.value, { ok: true, path: universe, modifiedMs: null, message: null });
    await waitFor(() => existsSync(shown) && readFileSync(shown, "utf8").includes("\n"));
    assert.equal(readFileSync(shown, "utf8"), `${universe}\n`);
  });
});
