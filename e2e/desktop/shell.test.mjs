// The native menu, its events, the opener and the grant, in the real window.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { installRecordingHandler, makeHome, startApp, waitFor } from "./session.mjs";

describe("native menu and shell services", () => {
  let app, record;
  before(async () => {
    const home = makeHome();
    // A browser stand-in registered for web links, recording what it was asked to open.
    record = installRecordingHandler(home, "browser", ["x-scheme-handler/https", "x-scheme-handler/http"], "%u");
    app = await startApp({ home });
  });
  after(async () => {
    await app?.stop();
  });

  it("shows the menu bar with its menus and File entries", async () => {
    const { value: menus } = await app.invoke("automation:menu");
    assert.deepEqual(
      menus.map((menu) => menu.title),
      ["Orvanel Vorne", "File", "Edit", "View", "Window", "Help"],
    );
    const file = menus[1].items.map((item) => (item.separator ? "---" : `${item.id} ${item.title}`));
    assert.deepEqual(file, [
      "hm:file:new-note Halvenmoor: New Note",
      "hm:file:open-universe Halvenmoor: Open Universe...",
      "hm:file:save Halvenmoor: Save",
      "---",
      "bw:file:open Brindlewick: Open Universe...",
      "bw:file:save Brindlewick: Save Event Edits",
      "bw:file:export-runtime Brindlewick: Export Runtime Package...",
    ]);
  });

  it("delivers exactly one event with the item's id to the page", async () => {
    await app.client.executeScript(
      `window.__menuEvents = [];
       for (const name of ["suite-menu", "halvenmoor-menu", "brindlewick-menu"]) {
         window.__VORNE_IPC__.listen(name, (payload) => window.__menuEvents.push([name, payload]));
       }`,
      [],
    );
    assert.deepEqual(await app.invoke("automation:menu-activate", { id: "hm:file:save" }), { ok: true, value: true });
    await waitFor(async () => (await app.client.executeScript("return window.__menuEvents.length", [])) > 0);
    await new Promise((r) => setTimeout(r, 300)); // room for a duplicate to show up
    assert.deepEqual(await app.client.executeScript("return window.__menuEvents", []), [
      ["halvenmoor-menu", "hm:file:save"],
    ]);
  });

  it("gives the page the first chance at a key; a shortcut fires only for a key it left alone", async () => {
    await app.client.executeScript(
      `window.__menuEvents = [];
       window.__pageKeys = [];
       const editor = document.createElement("textarea");
       document.body.appendChild(editor);
       editor.focus();
       editor.addEventListener("keydown", (event) => {
         if (event.ctrlKey && event.key === "b") {
           event.preventDefault();
           window.__pageKeys.push("ctrl+b");
         }
       });`,
      [],
    );
    const window = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Orvanel Vorne$"], { encoding: "utf8" })
      .trim()
      .split("\n")
      .pop();
    execFileSync("xdotool", ["windowfocus", "--sync", window]);
    execFileSync("xdotool", ["key", "--clearmodifiers", "ctrl+b"]);
    execFileSync("xdotool", ["key", "--clearmodifiers", "ctrl+s"]);
    await waitFor(async () => (await app.client.executeScript("return window.__menuEvents.length", [])) > 0);
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(await app.client.executeScript("return window.__pageKeys", []), ["ctrl+b"]);
    assert.deepEqual(await app.client.executeScript("return window.__menuEvents", []), [
      ["halvenmoor-menu", "hm:file:save"],
    ]);
  });

  it("opens web links through the desktop's browser and refuses other schemes", async () => {
    assert.deepEqual(await app.invoke("plugin:opener|open_url", { url: "https://example.org/guide?x=1" }), {
      ok: true,
      value: null,
    });
    await waitFor(() => existsSync(record));
    assert.equal(readFileSync(record, "utf8").trim(), "https://example.org/guide?x=1");
    for (const url of ["file:///etc/passwd", "javascript:alert(1)"]) {
      const refused = await app.invoke("plugin:opener|open_url", { url });
      assert.equal(refused.ok, false, url);
      assert.match(refused.rejection, /plugin:opener\|open_url/);
    }
  });

  it("lets the page read but not change the window", async () => {
    assert.deepEqual(await app.invoke("plugin:window|title"), { ok: true, value: "Orvanel Vorne" });
    for (const command of ["set_size", "set_position", "close", "create"]) {
      const refused = await app.invoke(`plugin:window|${command}`, {});
      assert.equal(refused.ok, false, command);
      assert.equal(refused.rejection, `plugin:window|${command} not allowed`);
    }
    assert.equal((await app.invoke("plugin:dialog|ask", { message: "?" })).ok, false);
    assert.equal((await app.invoke("plugin:opener|open_path", { path: "/" })).ok, false);
  });
});
