// The advisor's child web view in the real window: it loads only web addresses, and a page shown in it can
// reach neither the command bridge nor the application's or the asset scheme, nor navigate to them.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { startApp, waitFor } from "./session.mjs";

const probe = `<!doctype html><title>probe</title><script>
(async () => {
  const tryFetch = async (url) => {
    try { const response = await fetch(url); return "read " + response.status; } catch { return "refused"; }
  };
  const report = {
    ipc: typeof window.__VORNE_IPC__,
    handler: typeof window.webkit?.messageHandlers?.vorne,
    app: await tryFetch("orvanel://localhost/index.html"),
    asset: await tryFetch("asset://localhost/" + encodeURIComponent("/etc/hostname")),
  };
  await fetch("/report", { method: "POST", body: JSON.stringify(report) });
  // A refused navigation leaves this page running: it keeps reporting where it is, so a navigation that was
  // only slow to happen would end the reports before the test has seen enough of them.
  location.href = "orvanel://localhost/index.html";
  let beat = 0;
  setInterval(() => fetch("/still-here/" + ++beat, { method: "POST", body: location.href }), 200);
})();
</script>`;

describe("the advisor's child web view", () => {
  const received = new Map();
  let server, base, app;
  const webview = (command, args) => app.invoke(`plugin:webview|${command}`, { label: "ai-advisor", ...args });

  before(async () => {
    server = createServer((request, response) => {
      let body = "";
      request.on("data", (chunk) => (body += chunk));
      request.on("end", () => {
        if (request.method === "POST") received.set(request.url, body);
        response.setHeader("content-type", "text/html");
        response.end(request.method === "GET" ? probe : "");
      });
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    base = `http://127.0.0.1:${server.address().port}`;
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
    await new Promise((done) => server?.close(done));
  });

  it("refuses other labels and any address that is not http(s)", async () => {
    for (const [args, refusal] of [
      [{ url: "orvanel://localhost/index.html" }, /not allowed on url/],
      [{ url: "file:///etc/passwd" }, /not allowed on url/],
      [{ url: "asset://localhost/%2Fetc%2Fhostname" }, /not allowed on url/],
      [{ label: "main", url: `${base}/` }, /no web view may be made with the label main/],
    ]) {
      const reply = await webview("create_webview", args);
      assert.equal(reply.ok, false, JSON.stringify(args));
      assert.match(reply.rejection, refusal);
    }
    const missing = await webview("webview_show", {});
    assert.match(missing.rejection, /no web view with the label ai-advisor/);
  });

  it("shows a loopback page that cannot reach the bridge or either scheme, nor navigate to them", async () => {
    assert.deepEqual(await webview("create_webview", { url: `${base}/probe.html` }), { ok: true, value: null });
    for (const [command, args] of [
      ["set_webview_position", { x: 40, y: 120 }],
      ["set_webview_size", { width: 600, height: 400 }],
      ["webview_show", {}],
    ])
      assert.deepEqual(await webview(command, args), { ok: true, value: null }, command);
    await waitFor(() => received.has("/report"), { timeout: 30000 });
    assert.deepEqual(JSON.parse(received.get("/report")), {
      ipc: "undefined",
      handler: "undefined",
      app: "refused",
      asset: "refused",
    });
    await waitFor(() => received.has("/still-here/5"), { timeout: 30000 });
    for (const beat of [1, 2, 3, 4, 5]) assert.equal(received.get(`/still-here/${beat}`), `${base}/probe.html`);

    assert.deepEqual(await webview("webview_close", {}), { ok: true, value: null });
    assert.match((await webview("set_webview_size", { width: 10, height: 10 })).rejection, /no web view/);
    // The application's own page still has its bridge.
    assert.equal((await app.invoke("plugin:app|name")).ok, true);
  });
});
