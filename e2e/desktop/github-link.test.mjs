// The GitHub link of the version-control dialog in the real window, against a loopback HTTPS
// stand-in for GitHub's web and API endpoints, signed by a test authority the application is told
// to trust. The token is kept by a private Secret Service, never in the universe.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:https";
import { join } from "node:path";
import { answerDialogs, installRecordingHandler, makeHome, openUniverseFromHome, startApp, waitFor } from "./session.mjs";
import { makeTestAuthority } from "./testAuthority.mjs";

const TOKEN = "gho_loopbackToken123";

// A session bus of the test's own with a keyring daemon on it, kept under `home`.
function privateSecretService(home) {
  const bus = execFileSync("dbus-daemon", ["--session", "--fork", "--print-address=1", "--print-pid=1"], { encoding: "utf8" });
  const [address, pid] = bus.trim().split("\n");
  execFileSync("gnome-keyring-daemon", ["--unlock", "--components=secrets", `--control-directory=${home}`], {
    input: "vorne-test",
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, ".local/share"), DBUS_SESSION_BUS_ADDRESS: address },
    stdio: ["pipe", "ignore", "ignore"],
  });
  return { address, stop: () => process.kill(Number(pid), "SIGTERM") };
}

// Every file under `folder`, read as text.
function allText(folder) {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => readFileSync(join(entry.parentPath ?? entry.path, entry.name), "latin1"))
    .join("\n");
}

describe("GitHub link in the desktop host", () => {
  let app, home, universe, server, base, secrets, browserRecord;
  const seen = { authorized: false, authorizations: [], created: [] };
  const script = (body, args = []) => app.client.executeScript(body, args);
  const dialogText = () => script("return document.querySelector('.suite-vcs-dialog')?.textContent ?? ''");
  const waitForText = (text) =>
    waitFor(async () => (await dialogText()).includes(text), { timeout: 20000 }).catch(async (error) => {
      throw new Error(`${error.message}: "${text}" not in "${(await dialogText()).slice(0, 400)}"`);
    });
  const press = (name) =>
    script(
      `const button = [...document.querySelectorAll(".suite-vcs-dialog button")].find((b) => b.textContent.trim() === arguments[0]);
       if (!button) throw new Error("no button " + arguments[0]);
       if (button.disabled) throw new Error("disabled: " + arguments[0]);
       button.click();`,
      [name],
    );
  const repository = (name, isPrivate) => ({
    id: name.length,
    name,
    full_name: `ada/${name}`,
    private: isPrivate,
    clone_url: `${base}/ada/${name}.git`,
    html_url: `${base}/ada/${name}`,
  });

  before(async () => {
    home = makeHome();
    writeFileSync(join(home, ".gitconfig"), "[user]\n\tname = Ada Writer\n\temail = ada@example.org\n[init]\n\tdefaultBranch = main\n");
    universe = join(home, "Aldemar");
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    writeFileSync(join(universe, "Ada.md"), "---\nid: ada\nname: Ada\n---\nFirst line.\n");
    execFileSync("git", ["init", "-q", "-b", "main", universe]);
    browserRecord = installRecordingHandler(home, "browser", ["x-scheme-handler/https", "x-scheme-handler/http"], "%u");

    const authority = makeTestAuthority(home);
    server = createServer(authority.serverOptions, (request, response) => {
      let body = "";
      request.on("data", (chunk) => (body += chunk));
      request.on("end", () => {
        const answer = (status, value) => {
          response.statusCode = status;
          response.setHeader("content-type", "application/json");
          response.end(JSON.stringify(value));
        };
        const form = new URLSearchParams(body);
        if (request.method === "POST" && request.url === "/login/device/code") {
          if (form.get("client_id") !== "loopback-client") return answer(400, { error: "incorrect_client_credentials" });
          return answer(200, { device_code: "device-1", user_code: "WDJB-MJHT", verification_uri: `${base}/login/device`, expires_in: 900, interval: 5 });
        }
        if (request.method === "POST" && request.url === "/login/oauth/access_token") {
          if (form.get("device_code") !== "device-1") return answer(400, { error: "bad_verification_code" });
          if (!seen.authorized) return answer(200, { error: "authorization_pending", error_description: "The user has not yet entered the code." });
          return answer(200, { access_token: TOKEN, token_type: "bearer", scope: "repo" });
        }
        if (request.url?.startsWith("/user/repos")) {
          seen.authorizations.push(request.headers.authorization ?? "");
          if (request.method === "GET") return answer(200, [repository("old-canon", false)]);
          if (request.method === "POST") {
            const asked = JSON.parse(body);
            seen.created.push(asked);
            return answer(201, repository(asked.name, asked.private));
          }
        }
        answer(404, { message: "Not Found" });
      });
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    base = `https://127.0.0.1:${server.address().port}`;
    secrets = privateSecretService(home);

    app = await startApp({
      home,
      extraEnv: {
        ...answerDialogs(home, { path: universe }),
        VORNE_GITHUB_WEB_URL: base,
        VORNE_GITHUB_API_URL: base,
        VORNE_GITHUB_CA_FILE: authority.caFile,
        DBUS_SESSION_BUS_ADDRESS: secrets.address,
      },
    });
    await openUniverseFromHome(app);
    // The OAuth application is a page setting; this build has none of its own.
    await script(`localStorage.setItem("orvanel-vorne-suite.githubOAuthClientId", "loopback-client")`);
  });
  after(async () => {
    await app?.stop();
    secrets?.stop();
    await new Promise((done) => server?.close(done));
  });

  it("shows the device code, waits for authorization, then links a chosen and a created repository", async () => {
    await script(`window.__VORNE_IPC__._emit("suite-menu", "suite:version-control:open")`);
    await waitForText("Connect GitHub");
    await press("Connect GitHub");
    await waitForText("WDJB-MJHT");
    await waitForText(`Authorize at ${base}/login/device`);
    await waitFor(() => readFileSync(browserRecord, "utf8").includes(`${base}/login/device`), { timeout: 10000 });

    await press("Check authorization");
    await waitForText("The user has not yet entered the code.");
    seen.authorized = true;
    await press("Check authorization");
    await waitForText("GitHub connected.");
    await waitForText("ada/old-canon");
    assert.deepEqual(seen.authorizations, [`Bearer ${TOKEN}`]);
    await app.screenshot("github-link-connected-light");

    // An existing repository chosen from the list becomes the universe's remote.
    await script(`[...document.querySelectorAll(".suite-vcs-repositories button")].find((b) => b.textContent.includes("ada/old-canon")).click()`);
    await waitFor(() => execFileSync("git", ["-C", universe, "remote", "get-url", "origin"], { encoding: "utf8" }).trim() === `${base}/ada/old-canon.git`, { timeout: 20000 });

    // A new one is created with the name and visibility asked for (private by default; made public here), then linked.
    const field = Object.values(await app.client.findElement("css selector", "input[aria-label='New GitHub repository name']"))[0];
    await app.client.elementSendKeys(field, "aldemar-canon");
    await script(`document.querySelector(".suite-vcs-create input[type='checkbox']").click()`);
    await waitFor(async () => (await script("return document.querySelector(\"input[aria-label='New GitHub repository name']\").value")) === "aldemar-canon");
    assert.equal(await script(`return document.querySelector(".suite-vcs-create input[type='checkbox']").checked`), false);
    await press("Create and link");
    await waitFor(() => execFileSync("git", ["-C", universe, "remote", "get-url", "origin"], { encoding: "utf8" }).trim() === `${base}/ada/aldemar-canon.git`, { timeout: 20000 });
    assert.deepEqual(seen.created.map(({ name, private: isPrivate }) => ({ name, private: isPrivate })), [{ name: "aldemar-canon", private: false }]);
    assert.equal(seen.authorizations.at(-1), `Bearer ${TOKEN}`);
    await waitFor(() => JSON.parse(readFileSync(join(universe, ".orvanel/version-control.json"), "utf8")).provider === "github", { timeout: 10000 });

    // The token lives in the keyring only: nothing in the universe or the application's files holds it.
    assert.ok(!allText(universe).includes(TOKEN), "no token in the universe");
    assert.ok(!allText(join(home, ".config")).includes(TOKEN), "no token in the configuration");
  });
});
