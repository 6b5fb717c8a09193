// The story canvas in the real window, on the sample story: its nodes and edges drawn, a node made from the
// context menu, a connection made and one refused, copy and paste under new ids, delete and undo, the
// findings control locating a finding, and the story file on disk after each commit.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import {
  makeHome,
  pageActions,
  reloadWithSharedUniverse,
  repoRoot,
  startApp,
  waitFor,
} from "./session.mjs";

const xdotool = (...args) =>
  execFileSync("xdotool", args, { encoding: "utf8" }).trim();

async function writeSampleStory(universe) {
  const outDir = mkdtempSync(join(tmpdir(), "story-canvas-files-"));
  try {
    const file = join(outDir, "write.mjs");
    await build({
      input: join(repoRoot, "e2e/desktop/storyCanvasFiles.entry.ts"),
      platform: "node",
      output: { file, format: "esm" },
      logLevel: "silent",
    });
    execFileSync(process.execPath, [file, universe]);
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

describe("the story canvas in the desktop window", () => {
  let app, outside, universe;
  const { run } = pageActions(() => app);
  const story = () =>
    JSON.parse(
      readFileSync(
        join(universe, ".orvanel/.brindlewick/stories/harbor/story.json"),
        "utf8",
      ),
    );
  const eventIds = () => story().events.map((event) => event.id);
  const statusText = () =>
    run(
      `return document.querySelector("section.active .story-status")?.textContent ?? ""`,
    );
  const waitForStatus = (text) =>
    waitFor(async () => (await statusText()).includes(text)).catch(
      async (error) => {
        throw new Error(`${error.message}; status "${await statusText()}"`);
      },
    );
  const nodeIds = () =>
    run(
      `return [...document.querySelectorAll("section.active .react-flow__node")].map((node) => node.dataset.id)`,
    );
  const focusWindow = () =>
    xdotool(
      "windowfocus",
      "--sync",
      xdotool("search", "--onlyvisible", "--name", "^Orvanel Vorne$")
        .split("\n")
        .pop(),
    );
  const key = (combo) => {
    focusWindow();
    xdotool("key", "--clearmodifiers", combo);
  };
  // A real click in the window on the centre of the element (xdotool goes through X like a user).
  async function clickNode(id) {
    const box = await run(
      `const node = document.querySelector('section.active .react-flow__node[data-id="' + arguments[0] + '"]');
       node.scrollIntoView?.({ block: "nearest" });
       const r = node.getBoundingClientRect();
       return { x: Math.round(r.left + 12 + window.screenX), y: Math.round(r.top + 12 + window.screenY) };`,
      id,
    );
    focusWindow();
    xdotool("mousemove", "--sync", String(box.x), String(box.y), "click", "1");
  }
  const menuClick = (label) =>
    run(
      `const item = [...document.querySelectorAll(".canvas-context-menu button, .canvas-context-menu [role=menuitem]")].find((b) => b.textContent.trim() === arguments[0]);
       if (!item) throw new Error("no menu entry " + arguments[0] + " in " + document.querySelector(".canvas-context-menu")?.textContent);
       item.dispatchEvent(new MouseEvent("mouseenter", { bubbles: true }));
       item.click();`,
      label,
    );

  before(async () => {
    outside = mkdtempSync(join(tmpdir(), "vorne-e2e-story-canvas-"));
    universe = join(outside, "Harbor Reach");
    mkdirSync(join(universe, ".orvanel"), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/universe.json"),
      '{"name": "Harbor Reach"}\n',
    );
    writeFileSync(
      join(universe, "Mara.md"),
      "---\nid: character:mara\ntype: character\nname: Mara\n---\n# Mara\n",
    );
    await writeSampleStory(universe);
    app = await startApp({ home: makeHome() });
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
      { timeout: 30000 },
    );
    key("ctrl+2");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector("section.suite-brindlewick.active .react-flow__node") !== null`,
        )) === true,
      { timeout: 30000 },
    );
  });
  after(async () => {
    await app?.stop();
    rmSync(outside, { recursive: true, force: true });
  });

  it("draws the sample story's nodes and edges, in a light and a dark theme", async () => {
    await waitFor(async () => (await nodeIds()).includes("event:lighthouse"));
    const ids = await nodeIds();
    for (const id of [
      "start:sequence:act-1",
      "event:docks",
      "event:lighthouse",
    ])
      assert.ok(ids.includes(id), `${id} in ${ids}`);
    const edges = await run(
      `return [...document.querySelectorAll("section.active .react-flow__edge")].map((edge) => edge.dataset.id ?? edge.getAttribute("data-testid"))`,
    );
    assert.ok(edges.length > 0, "edges drawn");
    assert.equal(
      await run(
        `return document.querySelector('.react-flow__node[data-id="event:lighthouse"] .story-node').className`,
      ),
      "story-node event event-overview terminal",
    );
    await app.screenshot("story-canvas-light");
    const toggle = () =>
      app.invoke("automation:menu-activate", { id: "suite:style:toggle-mode" });
    await toggle();
    await waitFor(
      async () =>
        (await run(`return document.documentElement.dataset.theme`)) ===
        "halvenmoor-dark",
    );
    await app.screenshot("story-canvas-dark");
    await toggle();
  });

  it("creates an event from the pane's context menu and saves it", async () => {
    const before = eventIds();
    await run(
      `const pane = document.querySelector("section.active .react-flow__pane");
       const r = pane.getBoundingClientRect();
       pane.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: r.left + r.width - 160, clientY: r.top + r.height - 120, button: 2 }));`,
    );
    await waitFor(async () =>
      (
        await run(
          `return document.querySelector(".canvas-context-menu")?.textContent ?? ""`,
        )
      ).includes("Create event"),
    );
    await menuClick("Events");
    await menuClick("Normal");
    await waitFor(async () => eventIds().length === before.length + 1, {
      timeout: 15000,
    });
    const created = eventIds().find((id) => !before.includes(id));
    await waitFor(async () => (await nodeIds()).includes(created));
  });

  it("refuses a connection from a terminal event and connects two events otherwise", async () => {
    // React Flow's connection is a pointer gesture: press on the source handle, release on the target node.
    const drag = async (from, to) => {
      const points = await run(
        `const handle = document.querySelector('.react-flow__node[data-id="' + arguments[0] + '"] .react-flow__handle.source');
         const target = document.querySelector('.react-flow__node[data-id="' + arguments[1] + '"]');
         if (!handle || !target) return null;
         const a = handle.getBoundingClientRect(), b = target.getBoundingClientRect();
         return { ax: Math.round(a.left + a.width / 2 + window.screenX), ay: Math.round(a.top + a.height / 2 + window.screenY),
                  bx: Math.round(b.left + b.width / 2 + window.screenX), by: Math.round(b.top + b.height / 2 + window.screenY) };`,
        from,
        to,
      );
      if (!points) return false;
      focusWindow();
      xdotool("mousemove", "--sync", String(points.ax), String(points.ay));
      xdotool("mousedown", "1");
      xdotool(
        "mousemove",
        "--sync",
        String(points.ax + 30),
        String(points.ay + 10),
      );
      xdotool("mousemove", "--sync", String(points.bx), String(points.by));
      xdotool("mouseup", "1");
      return true;
    };
    // The terminal lighthouse has no source handle at all: nothing to drag from.
    assert.equal(await drag("event:lighthouse", "event:docks"), false);
    const created = eventIds().at(-1);
    const transitions = () =>
      story().events.find((event) => event.id === "event:docks").transitions
        .length;
    const count = transitions();
    assert.equal(await drag("event:docks", created), true);
    await waitFor(async () => transitions() === count + 1, { timeout: 15000 });
  });

  it("copies and pastes an event under a new id, deletes it, and undo brings it back", async () => {
    await clickNode("event:docks");
    key("ctrl+c");
    await waitForStatus("Copied 1 node");
    key("ctrl+v");
    await waitFor(async () => eventIds().includes("event:docks-copy"), {
      timeout: 15000,
    });
    await waitFor(async () => (await nodeIds()).includes("event:docks-copy"));
    await clickNode("event:docks-copy");
    key("Delete");
    await waitFor(async () => !eventIds().includes("event:docks-copy"), {
      timeout: 15000,
    });
    await app.invoke("automation:menu-activate", { id: "bw:edit:undo" });
    await waitFor(async () => eventIds().includes("event:docks-copy"), {
      timeout: 15000,
    });
  });

  it("the findings control lists the missing event and locates it", async () => {
    await run(
      `document.querySelector("section.active .canvas-findings-button").click()`,
    );
    const text = await run(
      `return document.querySelector("section.active .canvas-findings-popup")?.textContent ?? ""`,
    );
    assert.match(text, /missing_event/);
    assert.match(text, /references missing event "event:gone"/);
    await run(
      `const row = [...document.querySelectorAll("section.active .canvas-findings-popup li")].find((li) => li.textContent.includes('"event:gone"'));
       [...row.querySelectorAll("button")].find((b) => b.textContent.trim() === "Locate").click();`,
    );
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector('section.active .react-flow__node.selected[data-id="event:gone"]') !== null`,
        )) === true,
    );
  });
});
