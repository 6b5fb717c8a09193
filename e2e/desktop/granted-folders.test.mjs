// The host's grants across real runs: a plain Markdown folder (no data folder) picked in one run is
// writable again after it is reopened in the next, while a folder the page merely names is read but
// never written, whichever command names it.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, makeHome, startApp } from "./session.mjs";

const NOT_GRANTED = "Path is outside the universe folders opened in this session.";

describe("folders granted to the page", () => {
  let app;
  after(async () => {
    await app?.stop();
  });

  it("reopens a plain folder picked in an earlier run for saving, and refuses one never picked", async () => {
    const home = makeHome();
    const plain = join(home, "Plain Notes");
    const named = join(home, "Named Only");
    for (const folder of [plain, named]) {
      mkdirSync(folder);
      writeFileSync(join(folder, "Kela.md"), "# Kela\n");
    }

    app = await startApp({ home, extraEnv: answerDialogs(home, { path: plain }) });
    assert.deepEqual(await app.invoke("open_vault_dialog"), { ok: true, value: plain });
    await app.stop({ keepHome: true });

    app = await startApp({ home });
    const save = (folder, content) =>
      app.invoke("save_file", { path: join(folder, "Kela.md"), content, expectedModifiedMs: null });
    // Nothing is granted before the page reopens the folder in this run.
    assert.equal((await save(plain, "early\n")).rejection, NOT_GRANTED);
    const reopened = await app.invoke("index_vault", { path: plain });
    assert.equal(reopened.ok, true, JSON.stringify(reopened).slice(0, 300));
    const saved = await save(plain, "# Kela\n\nTyped after a restart.\n");
    assert.equal(saved.ok && saved.value.ok, true, JSON.stringify(saved));
    assert.equal(readFileSync(join(plain, "Kela.md"), "utf8"), "# Kela\n\nTyped after a restart.\n");

    assert.equal((await app.invoke("index_vault", { path: named })).ok, true);
    assert.equal((await save(named, "x\n")).rejection, NOT_GRANTED);
    assert.equal(
      (await app.invoke("create_folder", { vaultPath: named, relativePath: "Places" })).rejection,
      NOT_GRANTED,
    );
    assert.equal(readFileSync(join(named, "Kela.md"), "utf8"), "# Kela\n");
    assert.equal(existsSync(join(named, "Places")), false);
  });
});
