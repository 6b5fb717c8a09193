// Frame by frame, what a pan and a zoom of the story canvas change in the window: per frame its interval,
// the time spent in the input event that moved the view, and the page changes React and React Flow made
// for it (nodes mounted and unmounted, grid, edges), so a slow frame can be told from its cause. Story
// canvas and default nodes, alternated; the pan is a middle-button drag of 6 by 3 pixels a frame, the zoom
// 15 Ctrl+wheel steps, the locate a glide from code to zoom 0.4. VARIANTS (story,plain), KINDS (pan,zoom,locate), ROUNDS (2, the first not counted in the
// summary) and QUIET=1 (summary only) set the run.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/story-canvas/frameProbe.mjs
//
// Each frame prints as interval/event ms, then +mounted-unmounted nodes, G grid, E edge and o other
// changes, M when the motion mark changed.
import { loadavg } from "node:os";
import { openBenchPage } from "./windowPage.mjs";

const ROUNDS = Number(process.env.ROUNDS ?? 2);
const VARIANTS = (process.env.VARIANTS ?? "story,plain").split(",");
const KINDS = (process.env.KINDS ?? "pan,zoom,locate").split(",");
const QUIET = process.env.QUIET === "1";
const sorted = (values) => [...values].sort((a, b) => a - b);
const at = (values, share) => sorted(values)[Math.floor(values.length * share)];

const { run, runAsync, stop } = await openBenchPage();
const gesture = (kind) =>
  runAsync(
    `const [kind, done] = arguments;
     const flow = document.querySelector("#canvas-bench .react-flow");
     const pane = flow.querySelector(".react-flow__pane");
     const box = pane.getBoundingClientRect();
     const cx = box.left + box.width / 2, cy = box.top + box.height / 2;
     const mouse = (type, target, step) => target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, clientX: 1000 + step * 6, clientY: 200 + step * 3, button: 1, buttons: type === "mouseup" ? 0 : 4 }));
     const empty = () => ({ add: 0, rem: 0, grid: 0, edges: 0, other: 0, motion: 0, event: 0 });
     let changes = empty();
     const note = (record) => {
       const target = record.target;
       if (record.type === "attributes" && record.attributeName === "data-viewport-motion") changes.motion += 1;
       else if (target.closest?.(".react-flow__background") || [...record.addedNodes, ...record.removedNodes].some((node) => node.classList?.contains("react-flow__background"))) changes.grid += 1;
       else if (target.classList?.contains("react-flow__nodes")) { changes.add += record.addedNodes.length; changes.rem += record.removedNodes.length; }
       else if (target.closest?.(".react-flow__edges")) changes.edges += 1;
       else changes.other += 1;
     };
     const observer = new MutationObserver((records) => records.forEach(note));
     observer.observe(flow, { subtree: true, childList: true, attributes: true, characterData: true });
     const frames = [];
     const steps = kind === "pan" ? 30 : 15;
     let last = 0, step = 0;
     const frame = (now) => {
       observer.takeRecords().forEach(note);
       if (last > 0) frames.push({ interval: Math.round(now - last), ...changes });
       changes = empty();
       last = now;
       if (step === steps) { observer.disconnect(); return done(frames); }
       step += 1;
       const start = performance.now();
       if (kind === "locate") {
         // Half a second's glide from code to a node in the middle at zoom 0.4, as "locate" moves.
         if (step === 1) {
           const flow = window.canvasBench.flow();
           const nodes = flow.getNodes();
           const node = nodes[Math.floor(nodes.length / 2)];
           flow.setCenter(node.position.x, node.position.y, { zoom: 0.4, duration: 500 }).then(() => (step = steps));
         }
         step = Math.min(step, steps - 1);
       } else if (kind === "pan") {
         if (step === 1) mouse("mousedown", pane, 0);
         mouse("mousemove", window, step);
         if (step === steps) mouse("mouseup", window, step);
       } else pane.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, clientX: cx, clientY: cy, ctrlKey: true, deltaY: step <= 8 ? -60 : 60 }));
       changes.event = Math.round(performance.now() - start);
       requestAnimationFrame(frame);
     };
     requestAnimationFrame(frame);`,
    kind,
  );
const show = (frame) =>
  `${frame.interval}/${frame.event}` +
  (frame.add || frame.rem ? `+${frame.add}-${frame.rem}` : "") +
  (frame.grid ? `G${frame.grid}` : "") +
  (frame.edges ? `E${frame.edges}` : "") +
  (frame.other ? `o${frame.other}` : "") +
  (frame.motion ? "M" : "");
try {
  const summary = {};
  for (let round = 0; round < ROUNDS; round += 1) {
    const order = round % 2 ? [...VARIANTS].reverse() : VARIANTS;
    for (const variant of order)
      for (const kind of KINDS) {
        await runAsync(
          `const [variant, done] = arguments; window.canvasBench.mount(variant, window.canvasBenchHost).then(done);`,
          variant,
        );
        const frames = await gesture(kind);
        const intervals = frames.map((frame) => frame.interval);
        const mounting = frames.filter((frame) => frame.add > 0);
        const still = frames.filter((frame) => frame.add + frame.rem === 0);
        if (round > 0) {
          const into = (summary[`${variant} ${kind}`] ??= {
            all: [],
            mounting: [],
            still: [],
          });
          into.all.push(...intervals);
          into.mounting.push(...mounting.map((frame) => frame.interval));
          into.still.push(...still.map((frame) => frame.interval));
        }
        if (QUIET) continue;
        console.log(
          `${variant} ${kind}, round ${round}, load average ${loadavg()[0].toFixed(1)}: median ${at(intervals, 0.5)} ms`,
        );
        console.log(`  ${frames.map(show).join(" ")}`);
      }
  }
  console.log(
    `\nmedians (ms) after the first round, load average now ${loadavg()[0].toFixed(1)}:`,
  );
  for (const [name, { all, mounting, still }] of Object.entries(summary))
    console.log(
      `${name.padEnd(12)} all ${at(all, 0.5)} (95th ${at(all, 0.95)})  frames mounting nodes ${mounting.length ? at(mounting, 0.5) : "-"} (${mounting.length})  frames with no node change ${still.length ? at(still, 0.5) : "-"} (${still.length})`,
    );
} finally {
  await stop();
}
