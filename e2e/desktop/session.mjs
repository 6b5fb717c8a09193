// Starts the real executable under WebKitWebDriver and opens a WebDriver session on its window.
// Each session gets its own HOME and XDG folders, so nothing leaks between tests or into the user's.
import WebDriver from "webdriver";
import { execFileSync, spawn } from "node:child_process";
import {
  chmodSync,
  existsSync,
  mkdtempSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const repoRoot = resolve(import.meta.dirname, "../..");
export const binary = resolve(
  repoRoot,
  process.env.BUILD_DIR ?? "build",
  "orvanel-vorne",
);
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

// The sockets listening on TCP `port` ("socket:[inode]", as a process's descriptors name them).
function listenersOn(port) {
  const hex = `:${port.toString(16).toUpperCase().padStart(4, "0")}`;
  const sockets = new Set();
  for (const table of ["/proc/net/tcp", "/proc/net/tcp6"]) {
    if (!existsSync(table)) continue;
    for (const line of readFileSync(table, "utf8").split("\n").slice(1)) {
      const fields = line.trim().split(/\s+/);
      if (fields[1]?.endsWith(hex) && fields[3] === "0A")
        sockets.add(`socket:[${fields[9]}]`);
    }
  }
  return sockets;
}

function descriptorsOf(pid) {
  try {
    return readdirSync(`/proc/${pid}/fd`).map((fd) => {
      try {
        return readlinkSync(`/proc/${pid}/fd/${fd}`);
      } catch {
        return "";
      }
    });
  } catch {
    return [];
  }
}

// Whether process `pid` itself listens on TCP `port`: a port found free a moment before may be
// held by another file's process by now, and its answers must not be taken for this one's.
function listensOn(pid, port) {
  const listeners = listenersOn(port);
  return descriptorsOf(pid).some((target) => listeners.has(target));
}

// Whether a process other than `pid` listens on TCP `port`.
function othersListenOn(pid, port) {
  const own = new Set(descriptorsOf(pid));
  return [...listenersOn(port)].some((socket) => !own.has(socket));
}

// Polls until `ready()` holds ("ready"), `lost()` holds ("lost": the port went to another process)
// or `exited` resolves ("ended"). The deadline only guards against a process that does none of these.
async function outcomeOf({ ready, lost, exited, what, deadline }) {
  let gone = false;
  exited.then(() => (gone = true));
  for (;;) {
    if (gone) return "ended";
    if (lost()) return "lost";
    try {
      if (await ready()) return "ready";
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`${what} did not start`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The driver reaches the window through the window's inspector server, on the port named in the
// window's environment. Left to the driver, that port is one found free and handed over unheld: on a
// busy machine another process (another file's window among them) could take it before the window
// bound it, and the driver then spoke to that process while the session hung. So the window is
// started here and seen to hold its port itself (another one is tried when it lost it) before the
// driver is pointed at it.
const INSPECTOR_NOT_STARTED = "Failed to start remote inspector server";
const WINDOW_STARTS = 10;

async function startWindow(executable, env) {
  for (let attempt = 1; attempt <= WINDOW_STARTS; attempt += 1) {
    const port = await freePort();
    // Its own process group: the application and its web processes end together.
    const window = spawn(executable, ["--automation"], {
      env: { ...env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}` },
      stdio: ["ignore", "ignore", "pipe"],
      detached: true,
    });
    const exited = new Promise((done) => window.once("exit", done));
    let errors = "";
    const collect = (chunk) => (errors = (errors + chunk).slice(-4000));
    window.stderr.on("data", collect);
    const outcome = await outcomeOf({
      ready: () => listensOn(window.pid, port),
      lost: () =>
        errors.includes(INSPECTOR_NOT_STARTED) ||
        othersListenOn(window.pid, port),
      exited,
      what: "the window's inspector server",
      deadline: Date.now() + SHORTEST_WAIT_MS,
    }).catch((error) => error);
    window.stderr.off("data", collect);
    window.stderr.resume();
    if (outcome === "ready") return { window, exited, port };
    endGroup(window.pid, "SIGKILL");
    await exited;
    if (outcome instanceof Error) throw outcome;
    if (outcome === "ended")
      throw new Error(`the window ended at start: ${errors.trim()}`);
  }
  throw new Error(
    `the window's inspector port was taken at ${WINDOW_STARTS} starts`,
  );
}

async function startDriver(inspectorPort) {
  // Another file's driver may take a port found free before this one binds it: the driver then
  // ends and another port is tried.
  for (let attempt = 1; attempt <= 5; attempt += 1) {
    const port = await freePort();
    const driver = spawn(
      "WebKitWebDriver",
      [`--port=${port}`, `--target=127.0.0.1:${inspectorPort}`],
      { stdio: "ignore", detached: true },
    );
    const exited = new Promise((done) => driver.once("exit", done));
    const outcome = await outcomeOf({
      ready: async () =>
        listensOn(driver.pid, port) &&
        (await fetch(`http://127.0.0.1:${port}/status`)).ok,
      lost: () => false,
      exited,
      what: "WebKitWebDriver",
      deadline: Date.now() + SHORTEST_WAIT_MS,
    }).catch((error) => error);
    if (outcome === "ready") return { driver, exited, port };
    endGroup(driver.pid, "SIGKILL");
    if (outcome instanceof Error) throw outcome;
  }
  throw new Error("WebKitWebDriver ended at start 5 times");
}

function endGroup(leader, signal) {
  try {
    process.kill(-leader, signal);
  } catch {
    // already gone
  }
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
      throw new Error(
        `no element ${css}; page: ${(await run("return document.body.innerText")).slice(0, 800)}`,
      );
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
    app.client.executeScript(
      `return document.querySelector(".halvenmoor-app")?.dataset.themeMode`,
      [],
    );
  const before = await mode();
  const answer = await app.invoke("automation:menu-activate", {
    id: "hm:view:toggle-light-dark",
  });
  if (!answer.ok || answer.value !== true)
    throw new Error(
      `the theme item was not activated: ${JSON.stringify(answer)}`,
    );
  await waitFor(async () => (await mode()) !== before);
  return mode();
}

export function makeHome() {
  const home = mkdtempSync(join(tmpdir(), "vorne-e2e-home-"));
  for (const sub of [".config", ".local/share", ".cache"])
    mkdirSync(join(home, sub), { recursive: true });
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
  const defaults = mimeTypes
    .map((type) => `${type}=vorne-${name}.desktop\n`)
    .join("");
  writeFileSync(
    join(home, ".config/mimeapps.list"),
    `[Default Applications]\n${defaults}`,
  );
  return record;
}

// `executable`: another copy of the program (by default the one built).
export async function startApp({
  home = makeHome(),
  extraEnv = {},
  executable = binary,
} = {}) {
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
  const {
    window,
    exited: windowExited,
    port: inspectorPort,
  } = await startWindow(executable, env);
  let driver;
  let driverExited;
  let client;
  const endAll = () => {
    endGroup(window.pid, "SIGKILL");
    if (driver) endGroup(driver.pid, "SIGKILL");
  };
  try {
    let port;
    ({ driver, exited: driverExited, port } = await startDriver(inspectorPort));
    client = await WebDriver.newSession({
      hostname: "127.0.0.1",
      port,
      logLevel: "silent",
      connectionRetryCount: 0,
      capabilities: {},
    });
    await waitFor(
      async () =>
        (await client.executeScript("return document.readyState", [])) ===
        "complete",
    );
  } catch (error) {
    endAll();
    throw error;
  }
  return {
    client,
    home,
    dialogAnswers: env.VORNE_DIALOG_ANSWERS,
    // The application and its web processes share this process group (the driver has its own).
    processGroup: window.pid,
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
      const png = await client
        .takeScreenshot()
        .finally(() =>
          client.executeScript(
            `document.getElementById("vorne-screenshot-tick")?.remove();`,
            [],
          ),
        );
      writeFileSync(join(artifacts, `${name}.png`), Buffer.from(png, "base64"));
    },
    async stop({ keepHome = false } = {}) {
      const settle = (promise, ms) =>
        Promise.race([promise, new Promise((done) => setTimeout(done, ms))]);
      // Closing its only window quits the application as a user's closing does (it saves what it
      // keeps across runs); the guards only bound a session or window that no longer answers.
      await settle(
        client
          .closeWindow()
          .catch(() => {})
          .then(() => client.deleteSession())
          .catch(() => {}),
        10000,
      );
      await settle(windowExited, 10000);
      endGroup(driver.pid, "SIGTERM");
      await settle(driverExited, 5000);
      // Whatever is left (a window that did not quit, a web process) is ended for good.
      endGroup(window.pid, "SIGKILL");
      endGroup(driver.pid, "SIGKILL");
      // The web process may still be flushing its caches for a moment; a leftover temporary
      // folder is no test failure.
      if (!keepHome) {
        try {
          rmSync(home, {
            recursive: true,
            force: true,
            maxRetries: 20,
            retryDelay: 100,
          });
        } catch {
          // left in the temporary folder
        }
      }
    },
  };
}

// Holds the pointer down on the element `css` finds (near its top, mid-width) for `ms` and lets go, as a
// user's long press does.
export async function holdPointer(app, css, ms = 1000) {
  const [x, y] = await app.client.executeScript(
    // A story node is pressed on its title: its top may hold controls (cover tools) that take the press.
    `const target = document.querySelector(arguments[0]);
     const title = target.querySelector(".node-title");
     const box = (title ?? target).getBoundingClientRect();
     return [Math.round(box.left + box.width / 2), Math.round(title ? box.top + box.height / 2 : box.top + 10)];`,
    [css],
  );
  await app.client.performActions([
    {
      type: "pointer",
      id: "mouse",
      parameters: { pointerType: "mouse" },
      actions: [
        { type: "pointerMove", origin: "viewport", x, y },
        { type: "pointerDown", button: 0 },
        { type: "pause", duration: ms },
        { type: "pointerUp", button: 0 },
      ],
    },
  ]);
  await app.client.releaseActions();
}

// Polls `check` until it holds. `timeout` only guards against waiting for ever: with several test
// files running at once a busy machine may take many times an idle one's time, so no guard is
// shorter than two minutes.
export const SHORTEST_WAIT_MS = 120000;
export async function waitFor(
  check,
  { timeout = SHORTEST_WAIT_MS, interval = 100 } = {},
) {
  const deadline = Date.now() + Math.max(timeout, SHORTEST_WAIT_MS);
  let lastError;
  while (Date.now() < deadline) {
    try {
      if (await check()) return;
    } catch (error) {
      lastError = error;
    }
    await new Promise((r) => setTimeout(r, interval));
  }
  throw new Error(
    `timed out waiting${lastError ? `: ${lastError.message}` : ""}`,
  );
}

const xdotool = (...args) =>
  execFileSync("xdotool", args, {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "pipe"],
  }).trim();

// Gives the application's window the keyboard focus. The window is looked up anew on every try: the
// one a search finds may be gone by the time it is focused (xdotool's BadWindow) while GTK maps and
// replaces its windows, and each file runs on a display of its own, so the title names ours.
export async function focusWindow() {
  await waitFor(() => {
    const window = xdotool(
      "search",
      "--onlyvisible",
      "--name",
      "^Orvanel Vorne$",
    )
      .split("\n")
      .pop();
    xdotool("windowfocus", "--sync", window);
    return true;
  });
}

// Presses each key combination (xdotool's names: "ctrl+s") in the focused window, as a keyboard does.
export async function pressKeys(...combos) {
  await focusWindow();
  for (const combo of combos) xdotool("key", "--clearmodifiers", combo);
}

// Types `text` into the focused window, as a keyboard does.
export async function typeKeys(text) {
  await focusWindow();
  xdotool("type", "--clearmodifiers", text);
}

// Grants `folder` to the page as the user does: the folder picker is answered with it (ahead of
// any answers a test has queued).
export async function chooseFolder(app, folder) {
  const queued = existsSync(app.dialogAnswers)
    ? JSON.parse(readFileSync(app.dialogAnswers, "utf8"))
    : [];
  writeFileSync(
    app.dialogAnswers,
    JSON.stringify([{ path: folder }, ...queued]),
  );
  const chosen = await app.invoke("open_vault_dialog");
  if (!chosen.ok || chosen.value !== folder)
    throw new Error(`the folder was not chosen: ${JSON.stringify(chosen)}`);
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
  await waitFor(
    async () =>
      (await run(
        `return window.__beforeReload === undefined && document.readyState === "complete"`,
      )) === true,
  );
}

// Resolves once the notes application reports it is ready and the suite's intro or app transition is gone.
// Opens `universe` in the story application as a returning writer: its tutorial and the universe's
// onboarding already dismissed, the suite's intro gone, then Ctrl+2 as the user presses it.
export async function openStoryApplication(app, universe) {
  const run = (script, ...args) => app.client.executeScript(script, args);
  await run(
    `localStorage.setItem("brindlewick.interactionTutorial.v1", "dismissed");
     localStorage.setItem("brindlewick.onboarding.v1:" + arguments[0], "dismissed");`,
    universe,
  );
  await reloadWithSharedUniverse(app, universe);
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".suite-intro, .suite-transition") === null`,
      )) === true,
  );
  await pressKeys("ctrl+2");
}

// A large universe (the benchmarks') may take longer than the default to be ready: `timeout` says how long.
export async function waitForNotesReady(app, { timeout = 30000 } = {}) {
  const run = (script) => app.client.executeScript(script, []);
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".halvenmoor-app")?.dataset.status`,
      )) === "ready",
    { timeout },
  );
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".suite-intro, .suite-transition") === null`,
      )) === true,
  );
}

// WebKit writes local storage to its database shortly after a change, in the order of the changes:
// resolves once a fresh marker written after everything the page stored so far is on disk.
export async function waitForStoredOnDisk(app) {
  const marker = `flushed-${Date.now()}-${Math.random().toString(36).slice(2)}`;
  await app.client.executeScript(
    "localStorage.setItem('vorne-e2e-flush', arguments[0])",
    [marker],
  );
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

// Presets the answers the application's native dialogs give, in order (`{ path }` for a folder
// picker), in `home`'s answer file; gives the environment that points the application at it. Call it
// again to preset the next answers of a running application.
export function answerDialogs(home, ...answers) {
  const file = join(home, "dialog-answers.json");
  writeFileSync(file, JSON.stringify(answers));
  return { VORNE_DIALOG_ANSWERS: file };
}

// From the suite home of a fresh start: opens an existing universe through the folder picker (its
// answer preset with `answerDialogs`), and resolves once the home and the intro are gone.
export async function openUniverseFromHome(app) {
  const run = (script) => app.client.executeScript(script, []);
  await waitFor(async () =>
    (await run("return document.body.textContent")).includes(
      "Choose a universe",
    ),
  );
  await waitFor(
    async () =>
      (await run("return document.querySelector('.suite-intro') === null")) ===
      true,
  );
  await run(
    `[...document.querySelectorAll(".suite-home-layer button")].find((b) => b.textContent.trim() === "Abrir universo existente").click()`,
  );
  await waitFor(
    async () =>
      (await run(
        "return document.querySelector('.suite-home-layer, .suite-intro') === null",
      )) === true,
  );
}

// Resolves once the notes application is ready with its explorer in front (no intro or transition over it).
export async function waitForExplorer(app) {
  await waitFor(
    async () =>
      (await app.client.executeScript(
        `return document.querySelector(".halvenmoor-app")?.dataset.status === "ready" &&
           document.querySelector(".hm-explorer-tree, .suite-intro, .suite-transition")?.classList.contains("hm-explorer-tree")`,
        [],
      )) === true,
    { timeout: 30000 },
  );
}

// Opens the note at `path` (relative to the universe) from the notes explorer, first unfolding the
// folders above it, and resolves once its text is the document shown.
export async function openNote(app, path) {
  const { run, click } = pageActions(() => app);
  const segments = path.split("/");
  for (let end = 1; end < segments.length; end += 1) {
    const folder = segments.slice(0, end).join("/");
    const expanded = await run(
      `return document.querySelector('.hm-explorer-tree [data-explorer-path="' + arguments[0] + '"]')?.getAttribute("aria-expanded")`,
      folder,
    );
    if (expanded !== "true")
      await click(`.hm-explorer-tree [data-explorer-path="${folder}"]`);
  }
  await click(`.hm-explorer-tree [data-explorer-path="${path}"]`);
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".hm-document-text:not([data-hidden] *)")?.dataset.documentPath`,
      )) === path,
  );
}
