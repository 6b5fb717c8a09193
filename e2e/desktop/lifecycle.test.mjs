// Quitting with Ctrl+Q and the window geometry across a restart, with the program started as a
// user starts it (no automation) and keys sent through the X server.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { binary, makeHome, waitFor } from "./session.mjs";

const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();

// Programs still running when a test has failed midway, ended after the tests.
const running = new Set();

async function launch(home) {
  const child = spawn(binary, [], {
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: join(home, ".config"),
      XDG_DATA_HOME: join(home, ".local/share"),
      XDG_CACHE_HOME: join(home, ".cache"),
    },
    stdio: "ignore",
  });
  running.add(child);
  const exited = new Promise((done) =>
    child.once("exit", (code, signal) => {
      running.delete(child);
      done({ code, signal });
    }),
  );
  // A search fails outright when a short-lived window of the program goes while it looks: look again.
  let window;
  await waitFor(
    () =>
      (window = xdotool("search", "--sync", "--onlyvisible", "--pid", String(child.pid), "--name", "^Orvanel Vorne$")
        .split("\n")
        .pop()),
    { timeout: 120000 },
  );
  return { child, exited, window };
}

function geometry(window) {
  const text = xdotool("getwindowgeometry", "--shell", window);
  const value = (key) => Number(text.match(new RegExp(`${key}=(-?\\d+)`))[1]);
  return { x: value("X"), y: value("Y"), width: value("WIDTH"), height: value("HEIGHT") };
}

// Waits until the window reports the geometry `wanted` accepts; answers the last one seen.
async function geometryWhen(window, wanted) {
  let last;
  await waitFor(() => wanted((last = geometry(window)))).catch((error) => {
    throw new Error(`${error.message}; window at ${JSON.stringify(last)}`);
  });
  return last;
}

// The key goes through the page first whenever it has loaded (the shell test shows that path);
// Ctrl+Q quits either way.
async function quitWithCtrlQ(app) {
  xdotool("windowfocus", "--sync", app.window);
  xdotool("key", "--clearmodifiers", "ctrl+q");
  // Only a guard against waiting for ever: a busy machine may take its time to quit.
  const timeout = setTimeout(() => app.child.kill("SIGKILL"), 120000);
  const result = await app.exited;
  clearTimeout(timeout);
  return result;
}

describe("application lifecycle", () => {
  const home = makeHome();
  after(() => {
    for (const child of running) child.kill("SIGKILL");
    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });

  it("opens centred at 1440x920, quits on Ctrl+Q with status 0 and restores size and position", async () => {
    const first = await launch(home);
    await geometryWhen(first.window, ({ width, height }) => width === 1440 && height === 920);

    xdotool("windowsize", first.window, "1200", "760");
    xdotool("windowmove", first.window, "35", "25");
    await geometryWhen(first.window, ({ x, y, width, height }) => width === 1200 && height === 760 && Math.abs(x - 35) <= 2);
    assert.deepEqual(await quitWithCtrlQ(first), { code: 0, signal: null });
    const stateFile = join(home, ".config/app.orvanel.vorne/.window-state.json");
    assert.ok(existsSync(stateFile), "geometry saved at exit");
    assert.equal(JSON.parse(readFileSync(stateFile, "utf8")).main.width, 1200);

    const second = await launch(home);
    const restored = await geometryWhen(second.window, ({ width, height }) => width === 1200 && height === 760);
    assert.ok(Math.abs(restored.x - 35) <= 2 && Math.abs(restored.y - 25) <= 40, JSON.stringify(restored));
    assert.deepEqual(await quitWithCtrlQ(second), { code: 0, signal: null });
  });

  it("cannot be made smaller than 1100x720", async () => {
    const app = await launch(makeHome());
    const opened = await geometryWhen(app.window, ({ width }) => width === 1440);
    // The move after the resize is the marker: once it shows, the resize request was handled too.
    xdotool("windowsize", app.window, "600", "400");
    xdotool("windowmove", app.window, String(opened.x + 40), String(opened.y));
    await geometryWhen(app.window, ({ x }) => Math.abs(x - (opened.x + 40)) <= 2);
    // Without a window manager the X server applies the smaller size first and the window then sizes
    // itself back to its minimum; on a loaded machine that can come after the move.
    await geometryWhen(app.window, ({ width, height }) => width >= 1100 && height >= 720);
    assert.deepEqual(await quitWithCtrlQ(app), { code: 0, signal: null });
  });
});
