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

// Whether process `pid` itself listens on TCP `port`: another file's driver may hold a port that was
// free a moment before, and its answers must not be taken for this driver's.
function listensOn(pid, port) {
  const hex = `:${port.toString(16).toUpperCase().padStart(4, "0")}`;
  const inodes = new Set();
  for (const table of ["/proc/net/tcp", "/proc/net/tcp6"]) {
    if (!existsSync(table)) continue;
    for (const line of readFileSync(table, "utf8").split("\n").slice(1)) {
      const fields = line.trim().split(/\s+/);
      if (fields[1]?.endsWith(hex) && fields[3] === "0A")
        inodes.add(`socket:[${fields[9]}]`);
    }
  }
  try {
    return readdirSync(`/proc/${pid}/fd`).some((fd) => {
      try {
        return inodes.has(readlinkSync(`/proc/${pid}/fd/${fd}`));
      } catch {
        return false;
      }
    });
  } catch {
    return false;
  }
}

// Resolves true once the driver started as `driver` answers on `port`, false if it ended first.
async function driverAnswers(driver, port, exited, deadline) {
  let gone = false;
  exited.then(() => (gone = true));
  while (!gone) {
    if (Date.now() > deadline) throw new Error("WebKitWebDriver did not start");
    try {
      if (
        listensOn(driver.pid, port) &&
        (await fetch(`http://127.0.0.1:${port}/status`)).ok
      )
        return true;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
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
  // Its own process group, so the driver, the application it starts and the application's web
  // processes can all be ended together. Test files run side by side: a port found free may be
  // taken before the driver binds it; the driver then ends and another port is tried.
  let driver;
  let driverExited;
  let port;
  const endGroup = (signal) => {
    try {
      process.kill(-driver.pid, signal);
    } catch {
      // already gone
    }
  };
  for (let attempt = 1; ; attempt += 1) {
    port = await freePort();
    driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      env,
      stdio: "ignore",
      detached: true,
    });
    driverExited = new Promise((done) => driver.once("exit", done));
    try {
      // The deadline only guards against a driver that neither answers nor ends.
      if (await driverAnswers(driver, port, driverExited, Date.now() + 120000))
        break;
    } catch (error) {
      endGroup("SIGKILL");
      throw error;
    }
    if (attempt === 5)
      throw new Error(`WebKitWebDriver ended at start ${attempt} times`);
  }
  let client;
  try {
    client = await WebDriver.newSession({
      hostname: "127.0.0.1",
      port,
      logLevel: "silent",
      connectionRetryCount: 0,
      capabilities: {
        "webkitgtk:browserOptions": {
          binary: executable,
          args: ["--automation"],
        },
      },
    });
    await waitFor(
      async () =>
        (await client.executeScript("return document.readyState", [])) ===
        "complete",
    );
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
      await settle(
        client.deleteSession().catch(() => {}),
        10000,
      );
      endGroup("SIGTERM");
      await settle(driverExited, 5000);
      // Whatever is left of the group (an application that did not quit) is ended for good.
      await new Promise((done) => setTimeout(done, 300));
      endGroup("SIGKILL");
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
