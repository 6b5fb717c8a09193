// The story canvas in the real window (WebKitGTK under Xvfb, through WebKitWebDriver): the generated
// 1,000-event / 10,000-beat story's sequence scope mounted by the bench entry inside the running page, with
// the application's own stylesheet, against React Flow drawing the same nodes with its default node component,
// in alternated rounds of one run. Measures the first paint (mount to the second frame after the first node is
// in the page) and frame intervals while panning (30 wheel steps), zooming (15 Ctrl+wheel steps) and dragging
// a node (30 moves), one input event per frame.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/story-canvas/window.mjs
import { bundleForPage } from "../../e2e/browser/page.mjs";
import { startApp, waitFor } from "../../e2e/desktop/session.mjs";

const WARM_UP = 2;
const ROUNDS = 7;
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const p95 = (values) => sorted(values)[Math.floor(values.length * 0.95)];
const ms = (value) => `${value.toFixed(1)} ms`;

const bundle = await bundleForPage(
  "bench/story-canvas/view.entry.tsx",
  "canvasBenchEntry",
);
const app = await startApp();
const run = (script, ...args) => app.client.executeScript(script, args);
const runAsync = (script, ...args) =>
  app.client.executeAsyncScript(script, args);

// Drives one kind of gesture, one synthetic input event per frame, and answers the frame intervals.
const gesture = (kind) =>
  runAsync(
    `const [kind, done] = arguments;
     const pane = document.querySelector("#canvas-bench .react-flow__pane");
     const box = pane.getBoundingClientRect();
     const cx = box.left + box.width / 2, cy = box.top + box.height / 2;
     const node = document.querySelectorAll("#canvas-bench .react-flow__node")[2];
     const start = node?.getBoundingClientRect();
     const steps = kind === "zoom" ? 15 : 30;
     const deltas = [];
     let last = 0, step = 0;
     const mouse = (type, x, y, target) => target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, clientX: x, clientY: y, button: 0, buttons: type === "mouseup" ? 0 : 1 }));
     if (kind === "drag") mouse("mousedown", start.left + 10, start.top + 10, node);
     const frame = (now) => {
       if (last > 0) deltas.push(now - last);
       last = now;
       if (step === steps) {
         if (kind === "drag") mouse("mouseup", start.left + 10 + step * 6, start.top + 10 + step * 3, window);
         done(deltas);
         return;
       }
       step += 1;
       if (kind === "pan") pane.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, clientX: cx, clientY: cy, deltaY: 40 }));
       if (kind === "zoom") pane.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, clientX: cx, clientY: cy, ctrlKey: true, deltaY: step <= 8 ? -60 : 60 }));
       if (kind === "drag") mouse("mousemove", start.left + 10 + step * 6, start.top + 10 + step * 3, window);
       requestAnimationFrame(frame);
     };
     requestAnimationFrame(frame);`,
    kind,
  );

try {
  await app.client.setTimeouts(undefined, undefined, 300000);
  await waitFor(
    async () =>
      (await run(
        `return document.querySelector(".suite-intro, .suite-transition") === null && document.readyState === "complete"`,
      )) === true,
    { timeout: 60000 },
  );
  await run(`window.process = { env: { NODE_ENV: "production" } };`);
  await run(bundle);
  // The bench mounts into its own host over the page, inside the story application's style scope.
  await run(
    `const host = document.createElement("div");
     host.id = "canvas-bench";
     host.className = "brindlewick-app";
     host.style.cssText = "position: fixed; left: 0; top: 0; width: 1200px; height: 800px; z-index: 100000; background: var(--hm-bg, #fff)";
     document.body.append(host);
     window.canvasBenchHost = host;`,
  );
  const idle = await runAsync(
    `const done = arguments[0]; const deltas = []; let last = 0;
     const frame = (now) => { if (last) deltas.push(now - last); last = now; if (deltas.length >= 60) done(deltas); else requestAnimationFrame(frame); };
     requestAnimationFrame(frame);`,
  );
  console.log(`idle frames: median ${ms(median(idle))}, 95th ${ms(p95(idle))}`);
  const results = {
    story: { paint: [], pan: [], zoom: [], drag: [] },
    plain: { paint: [], pan: [], zoom: [], drag: [] },
  };
  for (let round = 0; round < WARM_UP + ROUNDS; round += 1) {
    for (const variant of round % 2 === 0
      ? ["story", "plain"]
      : ["plain", "story"]) {
      const paint = await runAsync(
        `const [variant, done] = arguments;
         window.canvasBench.mount(variant, window.canvasBenchHost).then(done);`,
        variant,
      );
      const figures = {
        paint,
        pan: await gesture("pan"),
        zoom: await gesture("zoom"),
        drag: await gesture("drag"),
      };
      if (round < WARM_UP) continue;
      results[variant].paint.push(figures.paint);
      for (const kind of ["pan", "zoom", "drag"])
        results[variant][kind].push(...figures[kind]);
    }
  }
  console.log(
    `nodes: ${await run("return window.canvasBench.nodeCount")}; ${ROUNDS} measured rounds after ${WARM_UP} warm-up rounds`,
  );
  console.log("| measure | story canvas | default nodes | ratio |");
  console.log("| --- | --- | --- | --- |");
  for (const kind of ["paint", "pan", "zoom", "drag"]) {
    const story = results.story[kind];
    const plain = results.plain[kind];
    console.log(
      `| ${kind === "paint" ? "first paint" : `${kind} frame`} | ${ms(median(story))} (${ms(p95(story))}) | ${ms(median(plain))} (${ms(p95(plain))}) | ${(median(story) / median(plain)).toFixed(2)} |`,
    );
  }
} finally {
  await app.stop();
}
