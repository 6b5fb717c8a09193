// Starts the real executable under WebKitWebDriver and opens a WebDriver session on its window.
// Each session gets its own HOME and XDG folders, so nothing leaks between tests or into the user's.
import WebDriver from "webdriver";
import { spawn } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const repoRoot = resolve(import.meta.dirname, "../..");
export const binary = resolve(repoRoot, process.env.BUILD_DIR ?? "build", "orvanel-vorne");
export const artifacts = resolve(repoRoot, "test-results/desktop");

function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.once("error", failed);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function waitForDriver(port, deadline) {
  while (Date.now() < deadline) {
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("WebKitWebDriver did not start");
}

// A temporary home with XDG folders inside it; `home` may be given to reuse one across restarts.
// The key under which WebDriver answers an element reference.
export const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// Scripts, element lookups and clicks on the page of `getApp()`, read when called (tests start the
// application in `before`). A lookup that finds nothing fails with the start of the page's text.
export function pageActions(getApp) {
  const run = (script, ...args) => getApp().client.executeScript(script, args);
  const find = async (css) => {
    const found = await getApp().client.findElement("css selector", css);
    if (!found?.[ELEMENT]) {
      throw new Error(`no element ${css}; page: ${(await run("return document.body.innerText")).slice(0, 800)}`);
    }
    return found[ELEMENT];
  };
  const click = async (css) => getApp().client.elementClick(await find(css));
  return { run, find, click };
}

// Switches the notes application between its light and dark theme through its menu item, and waits
// until the application shows the other mode; gives that mode.
export async function toggleNotesTheme(app) {
  const mode = () =>
    app.client.executeScript(`return document.querySelector(".halvenmoor-app")?.dataset.themeMode`, []);
  const before = await mode();
  const answer = await app.invoke("automation:menu-activate", { id: "hm:view:toggle-light-dark" });
  if (!answer.ok || answer.value !== true) throw new Error(`the theme item was not activated: ${JSON.stringify(answer)}`);
  await waitFor(async () => (await mode()) !== before);
  return mode();
}

export function makeHome() {
  const home = mkdtempSync(join(tmpdir(), "vorne-e2e-home-"));
  for (const sub of [".config", ".local/share", ".cache"]) mkdirSync(join(home, sub), { recursive: true });
  return home;
}

// A stand-in application made the default for `mimeTypes` in `home`, recording the argument it is
// started with (`field`: the desktop-entry code, "%u" for a URL, "%f" for a path). Returns the record file.
export function installRecordingHandler(home, name, mimeTypes, field) {
  const record = join(home, `${name}.txt`);
  const script = join(home, `record-${name}`);
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> "${record}"\n`);
  chmodSync(script, 0o755);
  const applications = join(home, ".local/share/applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, `vorne-${name}.desktop`),
    `[Desktop Entry]\nType=Application\nName=${name}\nExec=${script} ${field}\nMimeType=${mimeTypes.join(";")};\n`,
  );
  const defaults = mimeTypes.map((type) => `${type}=vorne-${name}.desktop\n`).join("");
  writeFileSync(join(home, ".config/mimeapps.list"), `[Default Applications]\n${defaults}`);
  return record;
}

// `executable`: another copy of the program (by default the one built).
export async function startApp({ home = makeHome(), extraEnv = {}, executable = binary } = {}) {
  const port = await freePort();
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    // Native dialogs answer from this file (every dialog cancels while it holds no answer).
    VORNE_DIALOG_ANSWERS: join(home, "dialog-answers.json"),
    ...extraEnv,
  };
  // Its own process group, so the driver, the application it starts and the application's web
  // processes can all be ended together.
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore", detached: true });
  const driverExited = new Promise((done) => driver.once("exit", done));
  const endGroup = (signal) => {
    try {
      process.kill(-driver.pid, signal);
    } catch {
      // already gone
    }
  };
  let client;
  try {
    await waitForDriver(port, Date.now() + 15000);
    client = await WebDriver.newSession({
      hostname: "127.0.0.1",
      port,
      logLevel: "silent",
      connectionRetryCount: 0,
      capabilities: {
        "webkitgtk:browserOptions": { binary: executable, args: ["--automation"] },
      },
    });
    await waitFor(async () => (await client.executeScript("return document.readyState", [])) === "complete");
  } catch (error) {
    endGroup("SIGKILL");
    throw error;
  }
  return {
    client,
    home,
    dialogAnswers: env.VORNE_DIALOG_ANSWERS,
    // The driver, the application and its web processes share this process group.
    processGroup: driver.pid,
    // Calls a bridge command from the page; resolves with {ok, value} or {ok: false, rejection}.
    // (A result with an "error" key would be taken for a WebDriver error by the client.)
    invoke: (command, args = {}) =>
      client.executeAsyncScript(
        `const [command, args, done] = arguments;
         window.__VORNE_IPC__.invoke(command, args).then(
           (value) => done({ ok: true, value }),
           (error) => done({ ok: false, rejection: String(error) }));`,
        [command, args],
      ),
    async screenshot(name) {
      mkdirSync(artifacts, { recursive: true });
      // Once its fonts are in and two frames have been painted, the page shows what it has rendered.
      await client.executeAsyncScript(
        "const done = arguments[0]; document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done())));",
        [],
      );
      // The driver takes its picture at the window's next drawing, and a page drawn directly (no
      // GPU) draws nothing while nothing changes: a dot too faint to see keeps changing meanwhile.
      await client.executeScript(
        `const dot = document.createElement("div");
         dot.id = "vorne-screenshot-tick";
         dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647;background:#000;opacity:0.004";
         document.documentElement.append(dot);
         const tick = () => {
           if (!dot.isConnected) return;
           dot.style.opacity = dot.style.opacity === "0.004" ? "0.003" : "0.004";
           requestAnimationFrame(tick);
         };
         requestAnimationFrame(tick);`,
        [],
      );
      const png = await client.takeScreenshot().finally(() =>
        client.executeScript(`document.getElementById("vorne-screenshot-tick")?.remove();`, []),
      );
      writeFileSync(join(artifacts, `${name}.png`), Buffer.from(png, "base64"));
    },
    async stop({ keepHome = false } = {}) {
      const settle = (promise, ms) => Promise.race([promise, new Promise((done) => setTimeout(done, ms))]);
      await settle(client.deleteSession().catch(() => {}), 10000);
      endGroup("SIGTERM");
      await settle(driverExited, 5000);
      // Whatever is left of the group (an application that did not quit) is ended for good.
      await new Promise((done) => setTimeout(done, 300));
      endGroup("SIGKILL");
      // The web process may still be flushing its caches for a moment; a leftover temporary
      // folder is no test failure.
      if (!keepHome) {
        try {
          rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
        } catch {
          // left in the temporary folder
        }
      }
    },
  };
}

export async function waitFor(check, { timeout = 15000, interval = 100 } = {}) {
  const deadline = Date.now() + timeout;
  let lastError;
  while (Date.now() < deadline) {
    try {
      if (await check()) return;
    } catch (error) {
      lastError = error;
    }
    await new Promise((r) => setTimeout(r, interval));
  }
  throw new Error(`timed out waiting${lastError ? `: ${lastError.message}` : ""}`);
}

// Grants `folder` to the page as the user does: the folder picker is answered with it (ahead of
// any answers a test has queued).
export async function chooseFolder(app, folder) {
  const queued = existsSync(app.dialogAnswers) ? JSON.parse(readFileSync(app.dialogAnswers, "utf8")) : [];
  writeFileSync(app.dialogAnswers, JSON.stringify([{ path: folder }, ...queued]));
  const chosen = await app.invoke("open_vault_dialog");
  if (!chosen.ok || chosen.value !== folder) throw new Error(`the folder was not chosen: ${JSON.stringify(chosen)}`);
}

// Makes `universe` the suite's shared universe (chosen by the user, intro already seen, the notes
// onboarding guide dismissed so it floats over nothing a test clicks) and reloads the page, as a
// user reopening the suite on it would; resolves once the reloaded page has loaded.
export async function reloadWithSharedUniverse(app, universe) {
  const run = (script, ...args) => app.client.executeScript(script, args);
  // The user opened it once (a missing one is left for the page to report).
  if (existsSync(universe)) await chooseFolder(app, universe);
  await run(
    `localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", arguments[0]);
     localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
     localStorage.setItem("halvenmoor.onboarding.v1:" + arguments[0], "dismissed");
     window.__beforeReload = true;
     setTimeout(() => location.reload(), 0);`,
    universe,
  );
  await waitFor(async () => (await run(`return window.__beforeReload === undefined && document.readyState === "complete"`)) === true);
}

// Resolves once the notes application reports it is ready and the suite's intro or app transition is gone.
export async function waitForNotesReady(app) {
  const run = (script) => app.client.executeScript(script, []);
  await waitFor(async () => (await run(`return document.querySelector(".halvenmoor-app")?.dataset.status`)) === "ready", {
    timeout: 30000,
  });
  await waitFor(async () => (await run(`return document.querySelector(".suite-intro, .suite-transition") === null`)) === true);
}

// WebKit writes local storage to its database shortly after a change, in the order of the changes:
// resolves once a fresh marker written after everything the page stored so far is on disk.
export async function waitForStoredOnDisk(app) {
  const marker = `flushed-${Date.now()}-${Math.random().toString(36).slice(2)}`;
  await app.client.executeScript("localStorage.setItem('vorne-e2e-flush', arguments[0])", [marker]);
  const wanted = [Buffer.from(marker, "utf8"), Buffer.from(marker, "utf16le")];
  const folder = join(app.home, ".local/share/app.orvanel.vorne/localstorage");
  await waitFor(
    () =>
      existsSync(folder) &&
      readdirSync(folder).some((name) => {
        const bytes = readFileSync(join(folder, name));
        return wanted.some((text) => bytes.includes(text));
      }),
  );
}
