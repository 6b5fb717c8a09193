// Where a frame of the story canvas goes in the window: the same pan and zoom with parts of the canvas
// switched off by CSS, in alternated rounds of one run. Takes a JSON file of variants, for example
//   [{ "name": "story", "variant": "story" }, { "name": "default nodes", "variant": "plain" },
//    { "name": "no grid", "variant": "story", "css": "#canvas-bench .react-flow__background { display: none }" }]
// and prints, per variant, the median frame interval (95th percentile in brackets) while panning through
// a middle-button drag (12 by 6 pixels a frame) and while zooming (15 Ctrl+wheel steps, one per frame).
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/story-canvas/paintProbe.mjs variants.json
import { readFileSync } from "node:fs";
import { openBenchPage } from "./windowPage.mjs";

const variants = JSON.parse(readFileSync(process.argv[2], "utf8"));
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const p95 = (values) => sorted(values)[Math.floor(values.length * 0.95)];

const { run, runAsync, stop } = await openBenchPage();
const gesture = (kind) =>
  runAsync(
    `const [kind, done] = arguments;
     const pane = document.querySelector("#canvas-bench .react-flow__pane");
     const box = pane.getBoundingClientRect();
     const cx = box.left + box.width / 2, cy = box.top + box.height / 2;
     // A middle-button drag of the pane, 12 by 6 pixels a frame, from empty space at its right.
     const mouse = (type, target, at) => target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, clientX: 1000 + at * 12, clientY: 200 + at * 6, button: 1, buttons: type === "mouseup" ? 0 : 4 }));
     const deltas = [];
     let last = 0, step = 0;
     const frame = (now) => {
       if (last > 0) deltas.push(now - last);
       last = now;
       if (step === 15) return done(deltas);
       step += 1;
       if (kind === "pan") {
         if (step === 1) mouse("mousedown", pane, 0);
         mouse("mousemove", window, step);
         if (step === 15) mouse("mouseup", window, step);
       } else pane.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, clientX: cx, clientY: cy, ctrlKey: true, deltaY: step <= 8 ? -60 : 60 }));
       requestAnimationFrame(frame);
     };
     requestAnimationFrame(frame);`,
    kind,
  );
try {
  await run(
    `const style = document.createElement("style"); style.id = "probe-css"; document.head.append(style);`,
  );
  const results = variants.map(() => ({ pan: [], zoom: [] }));
  // The first round warms up.
  for (let round = 0; round <= ROUNDS; round += 1) {
    const order = variants.map((_, index) => index);
    if (round % 2) order.reverse();
    for (const index of order) {
      const { variant, css = "" } = variants[index];
      await run(
        `document.getElementById("probe-css").textContent = arguments[0];`,
        css,
      );
      for (const kind of ["pan", "zoom"]) {
        await runAsync(
          `const [variant, done] = arguments; window.canvasBench.mount(variant, window.canvasBenchHost).then(done);`,
          variant,
        );
        const deltas = await gesture(kind);
        if (round > 0) results[index][kind].push(...deltas);
      }
    }
  }
  for (const [index, { name }] of variants.entries())
    console.log(
      `${name.padEnd(32)} ${["pan", "zoom"].map((kind) => `${kind} ${median(results[index][kind]).toFixed(1)} ms (${p95(results[index][kind]).toFixed(1)})`).join("  ")}`,
    );
} finally {
  await stop();
}
