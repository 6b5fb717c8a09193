// Times the reader in the real window on the generated universe: from asking to open the universe to
// its table of contents painted, against `index_vault` alone from the same page; then the frames of
// panning and zooming the relations graph of 2,000 published entities.
// Usage: node bench/reader-open/run.mjs (under xvfb-run and dbus-run-session when there is no display).
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import {
  makeHome,
  repoRoot,
  startApp,
  waitFor,
} from "../../e2e/desktop/session.mjs";

const rounds = 7;
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function generate(notes) {
  const root = mkdtempSync(join(tmpdir(), `vorne-reader-bench-${notes}-`));
  const made = spawnSync(
    process.execPath,
    [
      resolve(repoRoot, "bench/index-vault/generate.mjs"),
      root,
      "--notes",
      String(notes),
    ],
    { encoding: "utf8" },
  );
  if (made.status !== 0) throw new Error(made.stderr);
  // Every generated note is a draft: publish drafts, and give the reader a link to a page it does not have.
  mkdirSync(join(root, ".orvanel/.tessarium"), { recursive: true });
  writeFileSync(
    join(root, ".orvanel/.tessarium/settings.json"),
    '{\n  "specVersion": "0.1",\n  "publication": { "statuses": ["draft"] }\n}\n',
  );
  writeFileSync(
    join(root, "Aaa start.md"),
    "---\nid: aaa-start\ntype: concept\nname: Aaa start\nstatus: draft\n---\nSee [nowhere](/nowhere/).\n",
  );
  return root;
}

async function openReader(app, universe) {
  const run = (script, ...args) => app.client.executeScript(script, args);
  await run(
    `localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", arguments[0]);
     localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
     localStorage.setItem("orvanel-vorne-suite.activeApp", "tessarium");
     history.replaceState(null, "", "/tessarium");
     setTimeout(() => location.reload(), 0);`,
    universe,
  );
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".tessarium-app .toc") !== null && !document.querySelector(".suite-intro")`,
      )) === true,
    {
      timeout: 120000,
    },
  );
  return run;
}

// From a press on "Reload universe" (the reader opens the folder again) to the contents painted.
const timeReopen = `
  const done = arguments[0];
  const link = [...document.querySelectorAll(".entry-body a")].find((a) => a.textContent === "nowhere");
  link.click();
  requestAnimationFrame(() => {
    const button = document.querySelector(".not-found button");
    const start = performance.now();
    button.click();
    const check = () => {
      if (document.querySelector(".app-shell")?.dataset.readerRoute === "/" && document.querySelector(".toc")) {
        requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - start)));
      } else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });`;

const timeIndex = `
  const [path, done] = arguments;
  const start = performance.now();
  window.__VORNE_IPC__.invoke("index_vault", { path }).then(() => done(performance.now() - start), (error) => done(String(error)));`;

async function openFigures(app, universe) {
  const run = await openReader(app, universe);
  const goToStart = () =>
    run(
      `[...document.querySelectorAll(".toc li button")].find((b) => b.textContent === "Aaa start").click()`,
    );
  const reopen = [];
  const index = [];
  for (let round = 0; round < rounds + 1; round++) {
    await goToStart();
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".reader-main h1")?.textContent`,
        )) === "Aaa start",
    );
    const opened = await app.client.executeAsyncScript(timeReopen, []);
    const indexed = await app.client.executeAsyncScript(timeIndex, [universe]);
    if (round > 0) {
      reopen.push(opened);
      index.push(indexed);
    }
  }
  return { reopen: median(reopen), index: median(index) };
}

// Frames while panning and zooming a settled graph, measured in the page.
const timeGraph = `
  const done = arguments[0];
  const canvas = document.querySelector('canvas[aria-label="Relationship graph"]');
  const box = canvas.getBoundingClientRect();
  const fire = (type, x, y) => canvas.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, pointerId: 1, bubbles: true }));
  const frames = [];
  let last = performance.now();
  let step = 0;
  const x0 = box.left + 20, y0 = box.top + 20;
  fire("pointerdown", x0, y0);
  const tick = () => {
    const now = performance.now();
    frames.push(now - last);
    last = now;
    step += 1;
    if (step % 2) fire("pointermove", x0 + step * 3, y0 + step * 2);
    else canvas.dispatchEvent(new WheelEvent("wheel", { deltaY: step % 4 ? -1 : 1, clientX: x0, clientY: y0, bubbles: true, cancelable: true }));
    if (step < 120) requestAnimationFrame(tick);
    else {
      fire("pointerup", x0 + step * 3, y0 + step * 2);
      frames.sort((a, b) => a - b);
      done({ median: frames[Math.floor(frames.length / 2)], p95: frames[Math.floor(frames.length * 0.95)], worst: frames[frames.length - 1] });
    }
  };
  requestAnimationFrame(tick);`;

async function graphFigures(app, universe) {
  const run = await openReader(app, universe);
  await run(
    `[...document.querySelectorAll(".reader-nav button")].find((b) => b.textContent === "Graphs").click()`,
  );
  await waitFor(
    async () =>
      (await run(
        `return !!document.querySelector('canvas[aria-label="Relationship graph"]')`,
      )) === true,
  );
  // The simulation cools in about 300 ticks; let it settle before measuring interaction.
  await new Promise((done) => setTimeout(done, 8000));
  return app.client.executeAsyncScript(timeGraph, []);
}

const large = generate(10000);
const graph = generate(2000);
const app = await startApp({ home: makeHome() });
try {
  const open = await openFigures(app, large);
  console.log(
    `10,000 notes: reopen to contents painted ${open.reopen.toFixed(0)} ms (median of ${rounds}), index_vault alone ${open.index.toFixed(0)} ms, ratio ${(open.reopen / open.index).toFixed(2)}`,
  );
  const frames = await graphFigures(app, graph);
  console.log(
    `2,000-entity graph, pan and zoom frames: median ${frames.median.toFixed(1)} ms, p95 ${frames.p95.toFixed(1)} ms, worst ${frames.worst.toFixed(1)} ms`,
  );
} finally {
  await app.stop();
  rmSync(large, { recursive: true, force: true });
  rmSync(graph, { recursive: true, force: true });
}
