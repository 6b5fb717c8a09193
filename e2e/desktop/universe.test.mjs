// Universe files through the real bridge: a new universe, its snapshot, and a save refused
// because the note changed on disk since it was read.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, makeHome, startApp } from "./session.mjs";

describe("universe files", () => {
  let app, worlds, universe;
  before(async () => {
    const home = makeHome();
    worlds = join(home, "worlds");
    mkdirSync(worlds);
    universe = join(worlds, "Ashen Reach");
    // The parent folder is chosen in the folder dialog first, as the home does before creating.
    app = await startApp({ home, extraEnv: answerDialogs(home, { path: worlds }) });
    assert.equal((await app.invoke("open_vault_dialog")).value, worlds);
  });
  after(async () => {
    await app?.stop();
  });

  it("creates a universe with its data folder and root note", async () => {
    const created = await app.invoke("create_universe", { vaultPath: worlds, name: "Ashen Reach" });
    assert.equal(created.ok, true, created.rejection);
    assert.equal(created.value.ok, true);
    assert.equal(created.value.path, universe);
    assert.equal(created.value.message, null);
    for (const file of [".orvanel/universe.json", ".orvanel/taxonomy.yaml", ".orvanel/templates/concept.md", "Ashen Reach.md"]) {
      assert.ok(existsSync(join(universe, file)), file);
    }

    const again = await app.invoke("create_universe", { vaultPath: worlds, name: "Ashen Reach" });
    assert.deepEqual(
      { ok: again.value.ok, message: again.value.message },
      { ok: false, message: "Universe folder already exists and is not empty." },
    );
  });

  it("indexes the universe with note texts intact", async () => {
    // Quotes, back slashes, tabs, line ends and characters outside the Basic Multilingual Plane
    // all travel inside the reply's JSON text.
    const text = '---\nname: "Kéla \\"the Ash\\""\n---\n\n\tLine one\r\nline two 🜂 東門 \\path\n';
    mkdirSync(join(universe, "people"));
    writeFileSync(join(universe, "people/kela.md"), text);
    writeFileSync(join(universe, "people/portrait.png"), Buffer.from([0x89, 0x50, 0x4e, 0x47]));

    const snapshot = await app.invoke("index_vault", { path: universe });
    assert.equal(snapshot.ok, true, snapshot.rejection);
    assert.equal(snapshot.value.rootPath, universe);
    assert.deepEqual(snapshot.value.directories, [".orvanel", ".orvanel/templates", "people"]);
    assert.deepEqual(snapshot.value.errors, []);
    assert.deepEqual(
      snapshot.value.files.map((file) => [file.relativePath, file.binary]),
      [
        [".orvanel/taxonomy.yaml", false],
        [".orvanel/templates/concept.md", false],
        [".orvanel/universe.json", false],
        ["Ashen Reach.md", false],
        ["people/kela.md", false],
        ["people/portrait.png", true],
      ],
    );
    const note = snapshot.value.files.find((file) => file.relativePath === "people/kela.md");
    assert.equal(note.content, text);
    assert.equal(note.absolutePath, join(universe, "people/kela.md"));
    assert.equal(note.modifiedMs, Number(statSync(note.absolutePath, { bigint: true }).mtimeNs / 1000000n));

    const missing = await app.invoke("index_vault", { path: join(worlds, "Nowhere") });
    assert.deepEqual(missing, { ok: false, rejection: `Vault path does not exist: ${join(worlds, "Nowhere")}` });
  });

  it("returns a snapshot larger than one message whole, on every call", async () => {
    // Well over the size the host hands to the page by a one-time fetch instead of the message.
    const line = 'Ledger "Kéla" \\ tab\there 🜂 東門\r\n';
    const text = `# Chronicle\n\n${line.repeat(20000)}`;
    const path = join(universe, "people/chronicle.md");
    writeFileSync(path, text);
    // Many notes to a line of the reply, long and short, ASCII and not, characters of every width at
    // their ends: each must come back exactly, not shifted into its neighbour. Enough of them that the
    // host writes the lines on several threads, in several memory files.
    const ledger = join(universe, "ledger");
    mkdirSync(ledger);
    const entries = new Map();
    for (let i = 0; i < 1200; i += 1) {
      const body = i % 3 === 0 ? "plain ascii entry ".repeat(20 + i) : `🜂 Kéla 東門 ${"é".repeat(i)}${"line\n".repeat(i % 50)}🜂`;
      const entry = i % 7 === 0 ? `short ${i}` : `${body}${i}`;
      entries.set(`ledger/entry-${String(i).padStart(4, "0")}.md`, entry);
      writeFileSync(join(universe, `ledger/entry-${String(i).padStart(4, "0")}.md`), entry);
    }
    try {
      for (let call = 0; call < 2; call += 1) {
        const snapshot = await app.invoke("index_vault", { path: universe });
        assert.equal(snapshot.ok, true, snapshot.rejection);
        assert.equal(snapshot.value.rootPath, universe);
        assert.deepEqual(snapshot.value.errors, []);
        assert.equal(snapshot.value.files.find((file) => file.relativePath === "people/chronicle.md").content, text);
        assert.equal(snapshot.value.files.find((file) => file.relativePath === "people/kela.md").binary, false);
        const read = snapshot.value.files.filter((file) => file.relativePath.startsWith("ledger/"));
        assert.deepEqual(new Map(read.map((file) => [file.relativePath, file.content])), entries);
        // Texts outside ASCII were made strings by the host's module in the page's process.
        assert.equal(await app.client.executeScript("return typeof window.__VORNE_UTF16__", []), "function");
      }
    } finally {
      rmSync(path);
      rmSync(ledger, { recursive: true });
    }
  });

  it("saves a note read at its current time and refuses a save from a stale read", async () => {
    const path = join(universe, "Ashen Reach.md");
    const snapshot = await app.invoke("index_vault", { path: universe });
    const read = snapshot.value.files.find((file) => file.relativePath === "Ashen Reach.md");

    const saved = await app.invoke("save_file", { path, content: "# Ashen Reach\n\nFirst edit.\n", expectedModifiedMs: read.modifiedMs });
    assert.equal(saved.ok, true, saved.rejection);
    assert.equal(saved.value.ok, true);
    assert.equal(saved.value.message, null);
    assert.equal(readFileSync(path, "utf8"), "# Ashen Reach\n\nFirst edit.\n");

    // The file on disk moves on (another editor); a save still based on the first read is refused.
    // Whole seconds: a time given to utimes in fractions of a second may come back rounded.
    const later = new Date((Math.floor(statSync(path).mtimeMs / 1000) + 5) * 1000);
    writeFileSync(path, "# Ashen Reach\n\nEdited elsewhere.\n");
    utimesSync(path, later, later);
    const stale = await app.invoke("save_file", { path, content: "# Ashen Reach\n\nSecond edit.\n", expectedModifiedMs: saved.value.modifiedMs });
    assert.equal(stale.ok, true, stale.rejection);
    assert.deepEqual(stale.value, {
      ok: false,
      path,
      modifiedMs: later.getTime(),
      message: "File changed externally. Reload before saving.",
    });
    assert.equal(readFileSync(path, "utf8"), "# Ashen Reach\n\nEdited elsewhere.\n");
  });
});
