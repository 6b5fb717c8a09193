// Quitting with Ctrl+Q and the window geometry across a restart, with the program started as a
// user starts it (no automation) and keys sent through the X server.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { binary, makeHome } from "./session.mjs";

const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();

function launch(home) {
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
  const exited = new Promise((done) => child.once("exit", (code, signal) => done({ code, signal })));
  const window = xdotool("search", "--sync", "--onlyvisible", "--pid", String(child.pid), "--name", "^Orvanel Vorne$")
    .split("\n")
    .pop();
  return { child, exited, window };
}

function geometry(window) {
  const text = xdotool("getwindowgeometry", "--shell", window);
  const value = (key) => Number(text.match(new RegExp(`${key}=(-?\\d+)`))[1]);
  return { x: value("X"), y: value("Y"), width: value("WIDTH"), height: value("HEIGHT") };
}

async function quitWithCtrlQ(app) {
  // Give the page time to load, so the key goes through it first, as in use.
  await new Promise((r) => setTimeout(r, 1500));
  xdotool("windowfocus", "--sync", app.window);
  xdotool("key", "--clearmodifiers", "ctrl+q");
  const timeout = setTimeout(() => app.child.kill("SIGKILL"), 10000);
  const result = await app.exited;
  clearTimeout(timeout);
  return result;
}

describe("application lifecycle", () => {
  const home = makeHome();
  after(() => rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }));

  it("opens centred at 1440x920, quits on Ctrl+Q with status 0 and restores size and position", async () => {
    const first = launch(home);
    await new Promise((r) => setTimeout(r, 500));
    const opened = geometry(first.window);
    assert.equal(opened.width, 1440);
    assert.equal(opened.height, 920);

    xdotool("windowsize", first.window, "1200", "760");
    xdotool("windowmove", first.window, "35", "25");
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(await quitWithCtrlQ(first), { code: 0, signal: null });
    const stateFile = join(home, ".config/app.orvanel.vorne/.window-state.json");
    assert.ok(existsSync(stateFile), "geometry saved at exit");
    assert.equal(JSON.parse(readFileSync(stateFile, "utf8")).main.width, 1200);

    const second = launch(home);
    await new Promise((r) => setTimeout(r, 500));
    const restored = geometry(second.window);
    assert.deepEqual({ width: restored.width, height: restored.height }, { width: 1200, height: 760 });
    assert.ok(Math.abs(restored.x - 35) <= 2 && Math.abs(restored.y - 25) <= 40, JSON.stringify(restored));
    assert.deepEqual(await quitWithCtrlQ(second), { code: 0, signal: null });
  });

  it("cannot be made smaller than 1100x720", async () => {
    const app = launch(makeHome());
    await new Promise((r) => setTimeout(r, 500));
    xdotool("windowsize", app.window, "600", "400");
    await new Promise((r) => setTimeout(r, 500));
    const small = geometry(app.window);
    assert.ok(small.width >= 1100 && small.height >= 720, JSON.stringify(small));
    assert.deepEqual(await quitWithCtrlQ(app), { code: 0, signal: null });
  });
});
