// The real window, driven through WebDriver: page served from the embedded files, the bridge,
// and its origin gate.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { chooseFolder, startApp, waitFor } from "./session.mjs";
import { existsSync, mkdirSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createServer } from "node:http";

describe("desktop host", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  it("opens the window with the page and its globals", async () => {
    assert.equal(await app.client.getTitle(), "Orvanel Vorne");
    assert.equal(await app.client.executeScript("return window.__ORVANEL_VORNE_HOST_APP__", []), "vorne-suite");
    assert.equal(await app.client.executeScript("return location.origin", []), "orvanel://localhost");
    await waitFor(async () => (await app.client.executeScript("return document.getElementById('root').childElementCount", [])) > 0);
    await app.screenshot("main-window");
  });

  it("answers page routes with the page and assets with their content type", async () => {
    const result = await app.client.executeAsyncScript(
      `const done = arguments[0];
       (async () => {
         const route = await fetch("/halvenmoor");
         const page = await fetch("/index.html");
         const script = document.querySelector("script[type=module]").getAttribute("src");
         const asset = await fetch(script);
         done({ route: await route.text(), page: await page.text(), type: asset.headers.get("content-type"), status: asset.status });
       })().catch((e) => done({ failure: String(e) }));`,
      [],
    );
    assert.equal(result.failure, undefined);
    assert.equal(result.route, result.page);
    assert.match(result.route, /<div id="root">/);
    assert.equal(result.status, 200);
    assert.match(result.type, /^text\/javascript/);
  });

  it("dispatches commands and rejects unknown ones", async () => {
    const folder = join(app.home, "universe");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "note.md"), "# note");
    symlinkSync(join(app.home, "nowhere"), join(app.home, "dangling"));
    assert.deepEqual(await app.invoke("path_exists", { path: join(folder, "note.md") }), { ok: true, value: true });
    assert.deepEqual(await app.invoke("path_exists", { path: folder }), { ok: true, value: true });
    assert.deepEqual(await app.invoke("path_exists", { path: join(app.home, "dangling") }), { ok: true, value: false });
    assert.deepEqual(await app.invoke("nope_nope", {}), { ok: false, rejection: "Command nope_nope not found" });
    assert.deepEqual(await app.invoke("path_exists", {}), {
      ok: false,
      rejection: "command path_exists missing required key path",
    });
  });

  it("reports the version and refuses ungranted shell services", async () => {
    assert.deepEqual(await app.invoke("plugin:app|version"), { ok: true, value: "0.2.0" });
    const refused = await app.invoke("plugin:window|set_size", { width: 10, height: 10 });
    assert.equal(refused.ok, false);
    assert.match(refused.rejection, /plugin:window\|set_size/);
  });

  it("serves files inside the home folder by the asset scheme, with byte ranges, and nothing hidden", async () => {
    const media = join(app.home, "universe", ".orvanel", "assets");
    mkdirSync(media, { recursive: true });
    writeFileSync(join(media, "clip.txt"), "0123456789");
    mkdirSync(join(app.home, ".secret"), { recursive: true });
    writeFileSync(join(app.home, ".secret", "key.txt"), "secret");
    const result = await app.client.executeAsyncScript(
      `const [media, secret, done] = arguments;
       (async () => {
         const whole = await fetch("asset://localhost" + encodeURI(media));
         const part = await fetch("asset://localhost" + encodeURI(media), { headers: { Range: "bytes=2-4" } });
         let hidden = "served";
         try { await fetch("asset://localhost" + encodeURI(secret)); } catch { hidden = "refused"; }
         done({ whole: await whole.text(), partStatus: part.status, part: await part.text(), hidden });
       })().catch((e) => done({ failure: String(e) }));`,
      [join(media, "clip.txt"), join(app.home, ".secret", "key.txt")],
    );
    assert.deepEqual(result, { whole: "0123456789", partStatus: 206, part: "234", hidden: "refused" });
  });

  it("refuses bridge calls from a cross-origin frame, and its malformed messages leave the window answering", async () => {
    const server = createServer((request, response) => {
      response.setHeader("content-type", "text/html");
      response.end(`<script>
        const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorne;
        const report = (value) => parent.postMessage(value, "*");
        if (window.__VORNE_IPC__) report(["ipc-visible"]);
        else if (!handler) report(["no-handler"]);
        else {
          const deep = "[".repeat(70000) + "]".repeat(70000);
          const messages = [
            JSON.stringify({ token: "guess", command: "path_exists", args: { path: "/" } }),
            JSON.stringify({ token: 5 }), "null", "{}", "[]", '{"token":',
            '{"token":"guess","command":"path_exists","args":{"unused":' + deep + '}}',
          ];
          Promise.all(messages.map((m) => handler.postMessage(m).then((reply) => String(reply), (error) => "rejected:" + error)))
            .then(report);
        }
      </script>`);
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    const url = `http://127.0.0.1:${server.address().port}/frame`;
    try {
      const outcome = await app.client.executeAsyncScript(
        `const [url, done] = arguments;
         window.addEventListener("message", (event) => done(event.data), { once: true });
         const frame = document.createElement("iframe");
         frame.src = url;
         document.body.appendChild(frame);`,
        [url],
      );
      // The frame sees the message handler (WebKit exposes it to every frame) but not the bridge;
      // each of its messages is answered with a refusal, and none ends the program.
      assert.equal(outcome.length, 7, JSON.stringify(outcome).slice(0, 300));
      assert.match(outcome[0], /Calls are only answered for the application's own pages\./);
      for (const reply of outcome.slice(1, 5)) assert.match(reply, /Calls are only answered for the application's own pages\./);
      assert.match(outcome[5], /The call could not be read: /);
      assert.match(outcome[6], /The call could not be read: it is nested deeper than 512 levels\./);
      assert.deepEqual(await app.invoke("path_exists", { path: app.home }), { ok: true, value: true });
    } finally {
      server.close();
    }
  });

  it("saves a note cut in the middle of an emoji with U+FFFD, and says when a call cannot be read", async () => {
    // Saves by absolute path reach only universe folders the user chose: choose one first.
    const folder = join(app.home, "universe");
    mkdirSync(join(folder, ".orvanel"), { recursive: true });
    const note = join(folder, "half.md");
    await chooseFolder(app, folder);
    const saved = await app.client.executeAsyncScript(
      `const [path, done] = arguments;
       window.__VORNE_IPC__.invoke("save_file", { path, content: "Ada \ud83d" })
         .then((value) => done({ ok: value.ok }), (error) => done({ rejection: String(error) }));`,
      [note],
    );
    assert.deepEqual(saved, { ok: true });
    assert.equal(readFileSync(note, "utf8"), "Ada \uFFFD");
    // Sent past the bridge's own encoding, the same text is named as unreadable, not as foreign.
    const raw = await app.client.executeAsyncScript(
      `const done = arguments[0];
       const text = '{"command":"save_file","args":{"content":' + JSON.stringify("\ud83d") + '}}';
       window.webkit.messageHandlers.vorne.postMessage(text)
         .then((reply) => done(String(reply)), (error) => done("rejected:" + error));`,
      [],
    );
    assert.match(raw, /The call could not be read: .*surrogate/);
  });

  // How fast it answers is measured in bench/index-vault (page.mjs): here only that it answers at all.
  it("answers a cheap command while a large scan runs", async () => {
    const vault = join(app.home, "large-vault");
    for (let folder = 0; folder < 100; folder += 1) {
      const dir = join(vault, `folder-${folder}`);
      mkdirSync(dir, { recursive: true });
      for (let note = 0; note < 100; note += 1) {
        writeFileSync(join(dir, `note-${note}.md`), `---\nid: n${folder}-${note}\ntype: character\n---\n# Note ${note}\n\n${"Text. ".repeat(40)}\n`);
      }
    }
    await chooseFolder(app, vault);
    const outcome = await app.client.executeAsyncScript(
      `const [vault, done] = arguments;
       (async () => {
         let scanned = false;
         const scan = window.__VORNE_IPC__.invoke("index_vault", { path: vault }).then(() => { scanned = true; });
         // A window the scan blocks answers the cheap call only after the scan.
         await window.__VORNE_IPC__.invoke("path_exists", { path: vault });
         const answeredDuringScan = !scanned;
         await scan;
         done({ answeredDuringScan });
       })().catch((error) => done({ failure: String(error) }));`,
      [vault],
    );
    assert.equal(outcome.failure, undefined);
    assert.equal(outcome.answeredDuringScan, true, "the cheap call was answered only after the scan");
  });
});

describe("page storage", () => {
  it("keeps local storage across restarts", async () => {
    const first = await startApp();
    await first.client.executeScript("localStorage.setItem('vorne-e2e', 'kept')", []);
    // WebKit writes local storage to its database shortly after a change, not at once.
    const folder = join(first.home, ".local/share/app.orvanel.vorne/localstorage");
    const onDisk = () =>
      existsSync(folder) && readdirSync(folder).some((name) => readFileSync(join(folder, name)).includes("vorne-e2e"));
    await waitFor(onDisk);
    await first.stop({ keepHome: true });
    const second = await startApp({ home: first.home });
    try {
      assert.equal(await second.client.executeScript("return localStorage.getItem('vorne-e2e')", []), "kept");
    } finally {
      await second.stop();
    }
  });
});
