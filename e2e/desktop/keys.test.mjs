// Keys in the real window, sent through the X server as a user's are: one press is one keydown in
// the page, the window is idle again afterwards, and a key the page leaves alone reaches the menu.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { makeHome, pressKeys, startApp, waitFor } from "./session.mjs";

const clockTicks = Number(
  execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim(),
);

// Every process's parent, command name and CPU time so far (user and system, in clock ticks).
function processTable() {
  const table = new Map();
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      // The command name may hold spaces and parentheses; the fields after it are plain numbers.
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      table.set(Number(pid), {
        parent: Number(fields[1]),
        name,
        ticks: Number(fields[11]) + Number(fields[12]),
      });
    } catch {
      // gone meanwhile
    }
  }
  return table;
}

// `root` and every process started under it: the driver, the application and its web processes.
function processTree(root) {
  const table = processTable();
  const tree = new Map([[root, table.get(root)]].filter(([, entry]) => entry));
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, entry] of table) {
      if (!tree.has(pid) && tree.has(entry.parent)) {
        tree.set(pid, entry);
        grown = true;
      }
    }
  }
  return tree;
}

// The share of one core the tree used over `seconds` (a measuring window, not a wait for a state).
async function cpuShareOfTree(root, seconds) {
  const ticks = () =>
    [...processTree(root).values()].reduce(
      (sum, entry) => sum + entry.ticks,
      0,
    );
  const before = ticks();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  return (ticks() - before) / clockTicks / seconds;
}

describe("keys in the desktop window", () => {
  let app;
  const script = (body, args = []) => app.client.executeScript(body, args);

  before(async () => {
    app = await startApp({ home: makeHome() });
    await waitFor(async () =>
      (await script("return document.body.textContent")).includes(
        "Choose a universe",
      ),
    );
    await waitFor(
      async () =>
        (await script(
          "return document.querySelector('.suite-intro') === null",
        )) === true,
    );
    await script(
      `window.__keydowns = [];
       window.addEventListener("keydown", (event) => window.__keydowns.push(event.key), true);`,
    );
  });
  after(async () => {
    await app?.stop();
  });

  it("gives the page one keydown per press of a key it leaves alone, and idles afterwards", async () => {
    for (const [key, name] of [
      ["shift", "Shift"],
      ["a", "a"],
    ]) {
      await script("window.__keydowns = []");
      await pressKeys(key);
      await waitFor(
        async () => (await script("return window.__keydowns.length")) > 0,
      );
      // The page's "not handled" answer reaches the window before a bridge call made after it, and
      // a key the window handed back would reach the page before that call's reply.
      await app.invoke("path_exists", { path: "/" });
      await app.invoke("path_exists", { path: "/" });
      assert.deepEqual(
        await script("return window.__keydowns.slice(0, 5)"),
        [name],
        `after ${key}`,
      );
    }
    const share = await cpuShareOfTree(app.processGroup, 3);
    assert.ok(
      share < 0.3,
      `the idle window and its processes used ${Math.round(share * 100)} % of a core`,
    );
  });

  it("quits on Ctrl+Q from the home, where no tab holds changes", async () => {
    const program = [...processTree(app.processGroup)].find(
      ([, entry]) => entry.name === "orvanel-vorne",
    )?.[0];
    assert.ok(program, "the application runs under the driver");
    // Right after a key for the page, so the shortcut travels the page-first route.
    await pressKeys("a");
    await pressKeys("ctrl+q");
    await waitFor(() => {
      try {
        return readFileSync(`/proc/${program}/stat`, "utf8")
          .split(") ")[1]
          .startsWith("Z");
      } catch {
        return true; // reaped
      }
    });
  });
});
