// The native menu, its events, the opener and the grant, in the real window.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import {
  focusWindow,
  installRecordingHandler,
  makeHome,
  pressKeys,
  startApp,
  typeKeys,
  waitFor,
} from "./session.mjs";

describe("native menu and shell services", () => {
  let app, record;
  before(async () => {
    const home = makeHome();
    // A browser stand-in registered for web links, recording what it was asked to open.
    record = installRecordingHandler(
      home,
      "browser",
      ["x-scheme-handler/https", "x-scheme-handler/http"],
      "%u",
    );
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
    const file = menus[1].items.map((item) =>
      item.separator ? "---" : `${item.id} ${item.title}`,
    );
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
    assert.deepEqual(
      await app.invoke("automation:menu-activate", { id: "hm:file:save" }),
      { ok: true, value: true },
    );
    await waitFor(
      async () =>
        (await app.client.executeScript(
          "return window.__menuEvents.length",
          [],
        )) > 0,
    );
    // A bridge reply travels behind every event the host sent before it: once it is back, a
    // duplicate would have arrived.
    await app.invoke("path_exists", { path: "/" });
    assert.deepEqual(
      await app.client.executeScript("return window.__menuEvents", []),
      [["halvenmoor-menu", "hm:file:save"]],
    );
  });

  it("gives the page the first chance at a key; a shortcut fires only for a key it left alone", async () => {
    const script = (body) => app.client.executeScript(body, []);
    // The intro's end moves the focus to the home page: the editor takes it once the intro is gone.
    await waitFor(
      async () =>
        (await script(
          `return document.querySelector(".suite-intro, .suite-transition") === null`,
        )) === true,
    );
    await script(
      `window.__menuEvents = [];
       window.__pageKeys = [];
       const editor = document.createElement("textarea");
       window.__editor = editor;
       document.body.appendChild(editor);
       editor.addEventListener("keydown", (event) => {
         if (event.ctrlKey && event.key === "b") {
           event.preventDefault();
           window.__pageKeys.push("ctrl+b");
         }
       });`,
    );
    const editorHasTheKeys = async () => {
      await focusWindow();
      return script(
        "window.__editor.focus(); return document.hasFocus() && document.activeElement === window.__editor",
      );
    };
    await waitFor(editorHasTheKeys);
    await pressKeys("ctrl+b");
    await waitFor(
      async () => (await script("return window.__pageKeys.length")) > 0,
    );
    await pressKeys("ctrl+s");
    await waitFor(
      async () => (await script("return window.__menuEvents.length")) > 0,
    );
    // Keys reach the page one after another: once the marker key is in the editor, Ctrl+S has been
    // handled whole, so a second delivery of it would be among the menu's events by now.
    await waitFor(editorHasTheKeys);
    await typeKeys("z");
    await waitFor(
      async () => (await script("return window.__editor.value")) === "z",
    );
    await app.invoke("path_exists", { path: "/" });
    assert.deepEqual(await script("return window.__pageKeys"), ["ctrl+b"]);
    assert.deepEqual(await script("return window.__menuEvents"), [
      ["halvenmoor-menu", "hm:file:save"],
    ]);
  });

  it("opens web links through the desktop's browser and refuses other schemes", async () => {
    assert.deepEqual(
      await app.invoke("plugin:opener|open_url", {
        url: "https://example.org/guide?x=1",
      }),
      {
        ok: true,
        value: null,
      },
    );
    await waitFor(() => existsSync(record));
    assert.equal(
      readFileSync(record, "utf8").trim(),
      "https://example.org/guide?x=1",
    );
    for (const url of ["file:///etc/passwd", "javascript:alert(1)"]) {
      const refused = await app.invoke("plugin:opener|open_url", { url });
      assert.equal(refused.ok, false, url);
      assert.match(refused.rejection, /plugin:opener\|open_url/);
    }
  });

  it("lets the page read but not change the window", async () => {
    assert.deepEqual(await app.invoke("plugin:window|title"), {
      ok: true,
      value: "Orvanel Vorne",
    });
    for (const command of ["set_size", "set_position", "close", "create"]) {
      const refused = await app.invoke(`plugin:window|${command}`, {});
      assert.equal(refused.ok, false, command);
      assert.equal(refused.rejection, `plugin:window|${command} not allowed`);
    }
    assert.equal(
      (await app.invoke("plugin:dialog|ask", { message: "?" })).ok,
      false,
    );
    assert.equal(
      (await app.invoke("plugin:opener|open_path", { path: "/" })).ok,
      false,
    );
  });
});
