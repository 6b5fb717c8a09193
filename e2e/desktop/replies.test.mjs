// Snapshots of ordinary universes through the real window, at sizes around the large-reply route's
// threshold and its cut into lines: each arrives whole on each carrier, the memory files of the
// host's module in the web process (with the engine's synchronous collection, and with the public
// hint it falls back to) and the application's scheme (a program without its module).
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { binary, makeHome, startApp } from "./session.mjs";

// Shapes the story application failed to open, and shapes on either side of the route's limits.
const shapes = [
  { name: "20 notes of 1,000 bytes", notes: 20, bytes: 1000 },
  { name: "100 notes of 2,600 bytes", notes: 100, bytes: 2600 },
  { name: "150 notes of 1,800 bytes", notes: 150, bytes: 1800 },
  {
    name: "150 notes of 1,800 bytes outside ASCII",
    notes: 150,
    bytes: 1800,
    wide: true,
  },
  { name: "300 notes of 1,000 bytes", notes: 300, bytes: 1000 },
  {
    name: "400 notes of 1,800 bytes outside ASCII",
    notes: 400,
    bytes: 1800,
    wide: true,
  },
  { name: "65 notes of 4,500 bytes", notes: 65, bytes: 4500 },
  { name: "256 notes of 2,600 bytes", notes: 256, bytes: 2600 },
  { name: "257 notes of 2,600 bytes", notes: 257, bytes: 2600 },
  { name: "2,000 notes of 200 bytes", notes: 2000, bytes: 200 },
  { name: "one note of 300 KB", notes: 1, bytes: 300 * 1024 },
];

function noteText(index, bytes, wide) {
  const piece = wide ? "Kéla 東門 🜂 " : "ledger line ";
  let text = `---\nname: Note ${index}\n---\n"Quoted" \\ tab\there\n`;
  while (Buffer.byteLength(text) + Buffer.byteLength(piece) <= bytes)
    text += piece;
  return text + "x".repeat(bytes - Buffer.byteLength(text));
}

let worlds;
const universes = new Map();

before(() => {
  worlds = mkdtempSync(join(tmpdir(), "vorne-e2e-replies-"));
  for (const shape of shapes) {
    const root = join(worlds, shape.name.replaceAll(/[^a-z0-9]+/gi, "-"));
    mkdirSync(join(root, "notes"), { recursive: true });
    const texts = new Map();
    for (let i = 0; i < shape.notes; i += 1) {
      const relative = `notes/n-${String(i).padStart(5, "0")}.md`;
      const text = noteText(i, shape.bytes, shape.wide);
      writeFileSync(join(root, relative), text);
      texts.set(relative, text);
    }
    universes.set(shape.name, { root, texts });
  }
});
after(() => rmSync(worlds, { recursive: true, force: true }));

// Every shape through both snapshot commands; what came back compared with the files on disk.
async function expectWholeSnapshots(app) {
  for (const shape of shapes) {
    const { root, texts } = universes.get(shape.name);
    for (const command of ["read_universe_folder", "index_vault"]) {
      const answer = await app.invoke(command, { path: root });
      assert.equal(
        answer.ok,
        true,
        `${command} on ${shape.name}: ${answer.rejection}`,
      );
      assert.equal(answer.value.rootPath, root);
      assert.deepEqual(answer.value.errors, [], `${command} on ${shape.name}`);
      const read = new Map(
        answer.value.files.map((file) => [file.relativePath, file.content]),
      );
      assert.equal(read.size, texts.size, `${command} on ${shape.name}`);
      for (const [relative, text] of texts) {
        assert.ok(
          read.get(relative) === text,
          `${command} on ${shape.name}: ${relative} differs`,
        );
      }
    }
  }
}

const carriers = [
  {
    name: "memory files with the synchronous collection",
    env: {},
    module: true,
  },
  {
    name: "memory files with the public collection hint",
    env: { VORNE_SYNCHRONOUS_COLLECTION: "0" },
    module: true,
  },
  {
    name: "the scheme, in a program without its module",
    env: {},
    module: false,
  },
];

for (const carrier of carriers) {
  describe(`large replies through ${carrier.name}`, () => {
    let app, alone;
    before(async () => {
      const home = makeHome();
      const answers = join(home, "dialog-answers.json");
      writeFileSync(answers, JSON.stringify([{ path: worlds }]));
      let executable = binary;
      if (!carrier.module) {
        // The module is looked for beside the program: a copy elsewhere runs without it.
        alone = mkdtempSync(join(tmpdir(), "vorne-e2e-alone-"));
        executable = join(alone, "orvanel-vorne");
        copyFileSync(binary, executable);
        assert.deepEqual(readdirSync(alone), ["orvanel-vorne"]);
      }
      app = await startApp({
        home,
        executable,
        extraEnv: { VORNE_DIALOG_ANSWERS: answers, ...carrier.env },
      });
      assert.equal((await app.invoke("open_vault_dialog")).value, worlds);
    });
    after(async () => {
      await app?.stop();
      if (alone) rmSync(alone, { recursive: true, force: true });
    });

    it("reads every universe whole with read_universe_folder and index_vault", async () => {
      await expectWholeSnapshots(app);
      // The module answers in the page's process exactly when it was there to load.
      const moduleRuns = await app.client.executeScript(
        "return typeof window.__VORNE_UTF16__ === 'function'",
        [],
      );
      assert.equal(moduleRuns, carrier.module);
      // A second round reuses what the first let go (the collection's whole point) and still reads whole.
      await expectWholeSnapshots(app);
    });

    it("reads a large reply leaving each note's text as bytes: it is made when it is first read", async () => {
      // Without the module, text outside ASCII comes as UTF-8 whose byte lengths the reply does not
      // give: the reader makes those texts at once.
      for (const [shape, relative, lazy] of [
        ["256 notes of 2,600 bytes", "notes/n-00123.md", true],
        [
          "400 notes of 1,800 bytes outside ASCII",
          "notes/n-00300.md",
          carrier.module,
        ],
      ]) {
        const { root, texts } = universes.get(shape);
        const seen = await app.client.executeAsyncScript(
          `const [path, relative, done] = arguments;
           window.__VORNE_IPC__.invoke("index_vault", { path }).then((snapshot) => {
             const file = snapshot.files.find((each) => each.relativePath === relative);
             const made = typeof Object.getOwnPropertyDescriptor(file, "content").get !== "function";
             done({ made, content: file.content });
           }, (error) => done({ failed: String(error) }));`,
          [root, relative],
        );
        assert.deepEqual(
          seen,
          { made: !lazy, content: texts.get(relative) },
          shape,
        );
      }
    });
  });
}
