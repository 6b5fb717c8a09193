// The explorer tree in the real window (WebKitGTK under Xvfb, through WebKitWebDriver) on the
// generated 10,000-note universe plus one folder of 1,000 notes:
// - first view: from choosing "All Files" (the tree panel mounts and builds its rows) to the frame
//   after the rows are drawn;
// - scrolling every folder open: the scroll position moved by 6 rows each frame, the intervals
//   between frames recorded (one frame at 60 Hz is 16.7 ms);
// - opening the 1,000-file folder: from the click on its row to the frame after its rows are drawn.
//
//   node bench/index-vault/generate.mjs <folder>
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/explorer-tree/window.mjs <folder>
import { mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { startBusyLoad } from "../common/busyLoad.mjs";
import { join } from "node:path";
import {
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForNotesReady,
} from "../../e2e/desktop/session.mjs";

const universe = process.argv[2];
if (!universe) {
  console.error("usage: window.mjs <generated universe folder>");
  process.exit(2);
}
mkdirSync(join(universe, "Big"), { recursive: true });
for (let n = 0; n < 1000; n += 1)
  writeFileSync(
    join(universe, "Big", `note-${String(n).padStart(4, "0")}.md`),
    `# Note ${n}\n`,
  );

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const app = await startApp();
const run = (script, ...args) => app.client.executeScript(script, args);
const runAsync = (script, ...args) =>
  app.client.executeAsyncScript(script, args);
const ms = (value) => `${value.toFixed(1)} ms`;
try {
  await app.client.setTimeouts(undefined, undefined, 300000);
  const opening = Date.now();
  await reloadWithSharedUniverse(app, universe);
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".halvenmoor-app")?.dataset.status === "ready" && Boolean(document.querySelector(".hm-explorer-tree"))`,
      )) === true,
    { timeout: 300000, interval: 500 },
  );
  // The suite's intro stays over the window for a while after the notes are ready: frames
  // measured under it would time the intro's drawing too.
  await waitForNotesReady(app);
  console.log(
    `universe open in the window after ${((Date.now() - opening) / 1000).toFixed(1)} s`,
  );

  // Frames with nothing to draw: what the window gives at all on this machine.
  const idle = await runAsync(
    `const done = arguments[0];
     const intervals = [];
     let last = null;
     const step = (now) => {
       if (last !== null) intervals.push(now - last);
       last = now;
       if (intervals.length >= 120) done(intervals); else requestAnimationFrame(step);
     };
     requestAnimationFrame(step);`,
  );
  const idleSorted = [...idle].sort((a, b) => a - b);
  console.log(
    `idle frames: median ${ms(median(idleSorted))}, 95th ${ms(idleSorted[Math.floor(idleSorted.length * 0.95)])}, max ${ms(idleSorted.at(-1))}`,
  );

  // Clicks a section button, then answers the time to the frame after the tree holds rows.
  const section = (title) =>
    runAsync(
      `const [title, done] = arguments;
       const start = performance.now();
       document.querySelector('.hm-explorer-sections button[title="' + title + '"]').click();
       // A click is a discrete event: React renders and commits before click() returns.
       const script = performance.now() - start;
       const check = () => document.querySelector(".hm-explorer-tree [data-explorer-path]")
         ? requestAnimationFrame(() => done({ frame: performance.now() - start, script })) : requestAnimationFrame(check);
       if (title === "All Files") check(); else requestAnimationFrame(() => done(null));`,
      title,
    );
  await run(
    `document.querySelector(".hm-explorer-header input[type=search]")?.blur()`,
  );
  const firstViews = [];
  for (let round = 0; round < 8; round += 1) {
    await section("Favorites");
    const elapsed = await section("All Files");
    if (round > 0) firstViews.push(elapsed);
  }
  const firstScripts = firstViews.map((view) => view.script);
  const firstFrames = firstViews.map((view) => view.frame);
  const topRows = await run(
    `return Number(document.querySelector(".hm-explorer-tree").dataset.rowCount)`,
  );
  console.log(
    `first view of All Files (${topRows} rows): to the next frame median ${ms(median(firstFrames))} (max ${ms(Math.max(...firstFrames))}), of which script (render and commit) ${ms(median(firstScripts))}`,
  );

  // Opening the 1,000-file folder, then closing it again.
  const opens = [];
  for (let round = 0; round < 8; round += 1) {
    const elapsed = await runAsync(
      `const done = arguments[0];
       const tree = document.querySelector(".hm-explorer-tree");
       const before = Number(tree.dataset.rowCount);
       const start = performance.now();
       document.querySelector('.hm-explorer-tree [data-explorer-path="Big"]').click();
       const script = performance.now() - start;
       const check = () => Number(tree.dataset.rowCount) >= before + 1000
         ? requestAnimationFrame(() => done({ frame: performance.now() - start, script })) : requestAnimationFrame(check);
       check();`,
    );
    if (round > 0) opens.push(elapsed);
    await runAsync(
      `const done = arguments[0];
       const tree = document.querySelector(".hm-explorer-tree");
       document.querySelector('.hm-explorer-tree [data-explorer-path="Big"]').click();
       const check = () => Number(tree.dataset.rowCount) < 1000 ? requestAnimationFrame(() => done()) : requestAnimationFrame(check);
       check();`,
    );
  }

  console.log(
    `open the 1,000-file folder: to the next frame median ${ms(median(opens.map((open) => open.frame)))} (max ${ms(Math.max(...opens.map((open) => open.frame)))}), of which script ${ms(median(opens.map((open) => open.script)))}`,
  );

  // Every folder open, then scrolled from top to bottom, 6 rows a frame.
  await run(
    `const button = document.querySelector('.hm-explorer-tools button[title="Expand by depth"]'); button.click();`,
  );
  await waitFor(
    async () =>
      (await run(
        `return document.querySelectorAll(".hm-explorer-depths button").length`,
      )) > 0,
  );
  await run(
    `const depths = document.querySelectorAll(".hm-explorer-depths button"); depths[depths.length - 1].click();`,
  );
  await waitFor(
    async () =>
      (await run(
        `return Number(document.querySelector(".hm-explorer-tree").dataset.rowCount)`,
      )) > 10000,
  );
  const scrollBy = (rowsPerFrame) =>
    runAsync(
      `const [perFrame, done] = arguments;
     const tree = document.querySelector(".hm-explorer-tree");
     tree.scrollTop = 0;
     const intervals = [];
     let last = null;
     let drawn = 0;
     const step = (now) => {
       if (last !== null) intervals.push(now - last);
       last = now;
       drawn = Math.max(drawn, Number(tree.dataset.drawnRows));
       if (tree.scrollTop + tree.clientHeight >= tree.scrollHeight - 1 || intervals.length >= 300) {
         done({ intervals, rows: Number(tree.dataset.rowCount), drawn });
         return;
       }
       tree.scrollTop += perFrame * 28;
       requestAnimationFrame(step);
     };
     requestAnimationFrame(step);`,
      rowsPerFrame,
    );
  // One pixel a frame draws no new row: the frames then show what scrolling costs the window itself.
  const still = await scrollBy(1 / 28);
  const scroll = await scrollBy(6);
  const stillSorted = [...still.intervals].sort((a, b) => a - b);
  console.log(
    `scrolling 1 px a frame (no new rows): median ${ms(median(stillSorted))}, 95th ${ms(stillSorted[Math.floor(stillSorted.length * 0.95)])}`,
  );
  const sorted = [...scroll.intervals].sort((a, b) => a - b);
  console.log(
    `${scroll.rows} rows with every folder open, at most ${scroll.drawn} drawn`,
  );
  console.log(
    `scrolling ${scroll.intervals.length} frames: median ${ms(median(sorted))}, 95th ${ms(sorted[Math.floor(sorted.length * 0.95)])}, max ${ms(sorted.at(-1))}, over 16.7 ms: ${sorted.filter((v) => v > 16.7).length}, over 20 ms: ${sorted.filter((v) => v > 20).length}`,
  );

  // The tree against a plain list of as many rows (every entry's name, one 28 px line each, all in the page)
  // in a box of the tree's size over it, scrolled the same way, alternated round by round: seven rounds after
  // one warm-up, without added load and then with six busy processes.
  const names = [];
  const walk = (folder) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      if (entry.name.startsWith(".")) continue;
      names.push(entry.name);
      if (entry.isDirectory()) walk(join(folder, entry.name));
    }
  };
  walk(universe);
  await run(
    `const [names] = arguments;
     const rect = document.querySelector(".hm-explorer-tree").getBoundingClientRect();
     const box = document.createElement("div");
     box.style.cssText = "position:fixed;overflow:auto;background:#fff;z-index:99999;display:none;font:13px sans-serif;left:" + rect.left + "px;top:" + rect.top + "px;width:" + rect.width + "px;height:" + rect.height + "px";
     for (const name of names) {
       const row = document.createElement("div");
       row.style.cssText = "height:28px;line-height:28px;white-space:nowrap;overflow:hidden;padding-left:12px";
       row.textContent = name;
       box.append(row);
     }
     document.body.append(box);
     window.plainRows = box;`,
    names.slice(0, scroll.rows),
  );
  const scrollList = (which) =>
    runAsync(
      `const [which, done] = arguments;
       const list = which === "plain" ? window.plainRows : document.querySelector(".hm-explorer-tree");
       window.plainRows.style.display = which === "plain" ? "block" : "none";
       list.scrollTop = 0;
       const intervals = [];
       let last = null;
       const step = (now) => {
         if (last !== null) intervals.push(now - last);
         last = now;
         if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1 || intervals.length >= 300) {
           done(intervals);
           return;
         }
         list.scrollTop += 6 * 28;
         requestAnimationFrame(step);
       };
       requestAnimationFrame(() => requestAnimationFrame(step));`,
      which,
    );
  const p95 = (values) =>
    [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
  const compare = async (label) => {
    const rounds = { tree: [], plain: [] };
    for (let round = 0; round < 8; round += 1)
      for (const which of round % 2 === 0
        ? ["tree", "plain"]
        : ["plain", "tree"]) {
        const intervals = await scrollList(which);
        if (round > 0) rounds[which].push(intervals);
      }
    const of = (which, pick) => median(rounds[which].map(pick));
    console.log(
      `| ${label} | ${ms(of("tree", median))} / ${ms(of("tree", p95))} | ${ms(of("plain", median))} / ${ms(of("plain", p95))} | ${(of("tree", median) / of("plain", median)).toFixed(2)} / ${(of("tree", p95) / of("plain", p95)).toFixed(2)} |`,
    );
  };
  console.log(
    `\nscrolling 6 rows a frame, ${scroll.rows} rows, median of 7 rounds (alternated) of each round's median / 95th percentile frame:`,
  );
  console.log("| machine | tree | plain list | ratio |");
  console.log("| --- | --- | --- | --- |");
  await compare("no added load");
  const stopLoad = startBusyLoad(6);
  try {
    await compare("six busy processes");
  } finally {
    stopLoad();
  }
} finally {
  await app.stop();
}
