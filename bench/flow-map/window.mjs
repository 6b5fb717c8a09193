// The Flow Map in the real window (WebKitGTK under Xvfb, through WebKitWebDriver) on the generated 10,000-note
// universe: from ticking "Flow Map" in the View menu until the map reports its layout settled, the intervals
// between the window's frames (requestAnimationFrame timestamps), the time until the map is shown (its node
// count on the panel) and the time to settled; then the panel is
// closed again. Each round is alternated with a baseline round of the same length in which nothing is opened,
// so the longest frame gap of the map stands next to what the window gives at all in the same moment. Rounds
// run on the idle machine, then with six busy processes that the benchmark starts and stops itself.
//
//   node bench/index-vault/generate.mjs /tmp/vorne-bench-universe
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/flow-map/window.mjs /tmp/vorne-bench-universe [rounds] [idle|loaded]
import { startBusyLoad } from "../common/busyLoad.mjs";
import {
  reloadWithSharedUniverse,
  startApp,
  waitForNotesReady,
} from "../../e2e/desktop/session.mjs";

const universe = process.argv[2];
if (!universe) {
  console.error(
    "usage: window.mjs <generated universe folder> [rounds] [idle|loaded]",
  );
  process.exit(2);
}
const ROUNDS = Number(process.argv[3] ?? 7);
// "idle" or "loaded" runs only that half (a quick look at one change); both by default.
const ONLY = process.argv[4];
const WARM_UP = 1;

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const ms = (value) => `${Math.round(value)} ms`;

const app = await startApp();
const run = (script, ...args) => app.client.executeScript(script, args);
const runAsync = (script, ...args) =>
  app.client.executeAsyncScript(script, args);

// Toggles the Flow Map panel the way a user does (View menu, its checkbox), recording every frame from the
// click on until the map has settled (opening) or the panel is gone (closing). `watch` only records frames
// for `forMs`: the baseline.
const session = (mode, forMs) =>
  runAsync(
    `const [mode, forMs, done] = arguments;
     const frames = [];
     let arrived = 0;
     const step = (now) => {
       frames.push(now);
       const elapsed = now - start;
       const container = document.querySelector(".graph-view-container");
       if (!arrived && Number(document.querySelector(".graph-panel")?.dataset.nodeCount) > 0) arrived = elapsed;
       const finished =
         mode === "watch" ? elapsed >= forMs
         : mode === "open" ? container?.dataset.layout === "settled" && Number(document.querySelector(".graph-panel")?.dataset.nodeCount) > 0
         : document.querySelector(".graph-panel") === null;
       if (finished || elapsed > 120000) {
         const gaps = frames.slice(1).map((at, index) => at - frames[index]);
         const slow = gaps.flatMap((gap, index) => gap > 50 ? [[Math.round(frames[index] - start), Math.round(gap)]] : []);
         // The frames from 200 ms before the node count shows to 800 ms after: the map's arrival and first draw.
         const aroundArrival = gaps.filter((gap, index) => arrived && frames[index + 1] - start >= arrived - 200 && frames[index] - start <= arrived + 800);
         done({ arrival: Math.max(0, ...aroundArrival), slow, elapsed, arrived, longest: Math.max(0, ...gaps), frames: frames.length, nodes: Number(container?.closest(".graph-panel")?.dataset.nodeCount ?? 0), timedOut: !finished });
       } else requestAnimationFrame(step);
     };
     let start = performance.now();
     if (mode === "watch") { requestAnimationFrame((now) => { start = now; step(now); }); return; }
     document.querySelector("button[title='Show workspace panels']").click();
     requestAnimationFrame(() => {
       const label = [...document.querySelectorAll("[aria-label='Toggle panels'] label")].find((item) => item.textContent.trim() === "Flow Map");
       start = performance.now();
       label.querySelector("input").click();
       document.querySelector("button[aria-label='Close workspace panels']").click();
       requestAnimationFrame(step);
     });`,
    mode,
    forMs,
  );

const measure = async (label) => {
  const map = { settled: [], arrived: [], longest: [], arrival: [] };
  const base = { longest: [] };
  let nodes = 0;
  for (let round = 0; round < WARM_UP + ROUNDS; round += 1) {
    const order = round % 2 === 0 ? ["map", "base"] : ["base", "map"];
    let opened;
    let watched;
    for (const which of order) {
      if (which === "map") {
        opened = await session("open", 0);
        if (opened.timedOut) throw new Error("the Flow Map did not settle");
        await session("close", 0);
      } else watched = await session("watch", opened?.elapsed ?? 3000);
    }
    nodes = opened.nodes;
    if (round < WARM_UP) continue;
    map.settled.push(opened.elapsed);
    map.arrived.push(opened.arrived);
    map.longest.push(opened.longest);
    map.arrival.push(opened.arrival);
    base.longest.push(watched.longest);
    console.log(
      `  ${label} round ${round - WARM_UP + 1}: map shown ${ms(opened.arrived)}, settled ${ms(opened.elapsed)}, longest gap ${ms(opened.longest)} (${opened.frames} frames), at the arrival ${ms(opened.arrival)}; baseline longest gap ${ms(watched.longest)}`,
    );
    // Where the long gaps fell: milliseconds after the click, and their length.
    console.log(
      `    gaps over 50 ms: ${opened.slow.map(([at, gap]) => `${at}+${gap}`).join(" ") || "none"}`,
    );
  }
  return { label, nodes, map, base };
};

const rows = [];
try {
  await app.client.setTimeouts(undefined, undefined, 300000);
  await reloadWithSharedUniverse(app, universe);
  await waitForNotesReady(app, { timeout: 300000 });
  if (ONLY !== "loaded") rows.push(await measure("idle"));
  if (ONLY !== "idle") {
    const stopLoad = startBusyLoad(6);
    try {
      rows.push(await measure("loaded"));
    } finally {
      stopLoad();
    }
  }
} finally {
  await app.stop();
}
console.log(
  `\nFlow Map on ${rows[0]?.nodes} nodes, median of ${ROUNDS} rounds after ${WARM_UP} warm-up round, each alternated with a baseline round of the same length`,
);
console.log(
  "| machine | map shown | settled | longest frame gap (worst round) | longest gap at the arrival (worst round) | baseline longest gap (worst round) |",
);
console.log("| --- | --- | --- | --- | --- | --- |");
for (const row of rows)
  console.log(
    `| ${row.label} | ${ms(median(row.map.arrived))} | ${ms(median(row.map.settled))} | ${ms(median(row.map.longest))} (${ms(Math.max(...row.map.longest))}) | ${ms(median(row.map.arrival))} (${ms(Math.max(...row.map.arrival))}) | ${ms(median(row.base.longest))} (${ms(Math.max(...row.base.longest))}) |`,
  );
