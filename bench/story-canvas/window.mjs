// The story canvas in the real window (WebKitGTK under Xvfb, through WebKitWebDriver): the generated
// 1,000-event / 10,000-beat story's sequence scope mounted by the bench entry inside the running story
// application, with its own stylesheet, against React Flow drawing the same nodes with its default node
// component, in alternated rounds of one run; first idle, then with six busy processes the bench starts.
// Measures the first paint (mount to the second frame after the fitted view shows its nodes) and frame
// intervals while panning (a middle-button drag of the pane), zooming (15 Ctrl+wheel steps, one per frame),
// moving the view from code as "locate" does (half a second's glide to a node at zoom 0.4) and dragging a
// node (zoomed in on it first, then pressed in its middle and moved 30 times). The first paint is also
// taken for the story canvas as the root shows a story just read (graph and findings derived inside the
// measure). GESTURES=0 takes the first paints only; LOAD=0 skips the loaded rounds.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/story-canvas/window.mjs
import { startBusyLoad } from "../common/busyLoad.mjs";
import { waitFor } from "../../e2e/desktop/session.mjs";
import { openBenchPage } from "./windowPage.mjs";

const WARM_UP = Number(process.env.WARM_UP ?? 2);
const ROUNDS = Number(process.env.ROUNDS ?? 7);
const GESTURES = process.env.GESTURES !== "0";
const LOAD = process.env.LOAD !== "0";
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const p95 = (values) => sorted(values)[Math.floor(values.length * 0.95)];
const ms = (value) => `${value.toFixed(1)} ms`;

const { app, run, runAsync, stop } = await openBenchPage();

const viewport = () => run(`return window.canvasBench.flow().getViewport()`);

// Real pointer input through the driver: a press, 30 moves of (6, 3) pixels, a release.
async function pointerDrag(x0, y0, button) {
  const moves = Array.from({ length: 30 }, (_, index) => ({
    type: "pointerMove",
    origin: "viewport",
    x: Math.round(x0 + (index + 1) * 6),
    y: Math.round(y0 + (index + 1) * 3),
    duration: 16,
  }));
  await app.client.performActions([
    {
      type: "pointer",
      id: "mouse",
      parameters: { pointerType: "mouse" },
      actions: [
        {
          type: "pointerMove",
          origin: "viewport",
          x: Math.round(x0),
          y: Math.round(y0),
          duration: 0,
        },
        { type: "pointerDown", button },
        ...moves,
        { type: "pointerUp", button },
      ],
    },
  ]);
  await app.client.releaseActions();
}

async function pan() {
  const before = await viewport();
  await run(`window.canvasBench.startFrames()`);
  // In empty space at the pane's right, away from the drawn column of nodes.
  await pointerDrag(1000, 200, 1);
  const deltas = await run(`return window.canvasBench.stopFrames()`);
  const after = await viewport();
  if (Math.hypot(after.x - before.x, after.y - before.y) < 100)
    throw new Error("the pan did not move the view");
  return deltas;
}

async function zoom() {
  const before = await viewport();
  const deltas = await runAsync(
    `const done = arguments[0];
     const pane = document.querySelector("#canvas-bench .react-flow__pane");
     const box = pane.getBoundingClientRect();
     const cx = box.left + box.width / 2, cy = box.top + box.height / 2;
     const deltas = [];
     let last = 0, step = 0;
     const frame = (now) => {
       if (last > 0) deltas.push(now - last);
       last = now;
       if (step === 15) return done(deltas);
       step += 1;
       pane.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, clientX: cx, clientY: cy, ctrlKey: true, deltaY: step <= 8 ? -60 : 60 }));
       requestAnimationFrame(frame);
     };
     requestAnimationFrame(frame);`,
  );
  const after = await viewport();
  if (after.zoom === before.zoom && after.x === before.x)
    throw new Error("the zoom did not change the view");
  return deltas;
}

// A programmatic move, as "locate" and the minimap make: the view glides from the fitted sequence to a
// node in its middle, through React Flow's instance, over half a second.
async function locate() {
  // The story canvas fits its nodes once they are measured, which would cut a glide started before it.
  await waitFor(async () => (await viewport()).zoom < 1, { timeout: 10000 });
  const before = await viewport();
  const deltas = await runAsync(
    `const done = arguments[0];
     const flow = window.canvasBench.flow();
     const nodes = flow.getNodes();
     const node = nodes[Math.floor(nodes.length / 2)];
     window.canvasBench.startFrames();
     // A glide cut short by another move never settles: stop at the latest a while after its end.
     Promise.race([
       flow.setCenter(node.position.x, node.position.y, { zoom: 0.4, duration: 500 }),
       new Promise((settle) => setTimeout(settle, 3000)),
     ]).then(() => done(window.canvasBench.stopFrames()));`,
  );
  const after = await viewport();
  if (after.zoom === before.zoom)
    throw new Error("the locate did not move the view");
  return deltas;
}

async function drag() {
  const id = await run(
    `return document.querySelectorAll("#canvas-bench .react-flow__node")[2].dataset.id`,
  );
  // At the fitted zoom a node is a few pixels tall: zoom in on it first, outside the measured frames.
  const box = await runAsync(
    `const [id, done] = arguments;
     window.canvasBench.focusNode(id).then((box) => done({ x: box.left, y: box.top, width: box.width, height: box.height }));`,
    id,
  );
  const where = () =>
    run(
      `const box = document.querySelector('#canvas-bench .react-flow__node[data-id="' + CSS.escape(arguments[0]) + '"]').getBoundingClientRect(); return { x: box.left, y: box.top };`,
      id,
    );
  const before = await where();
  await run(`window.canvasBench.startFrames()`);
  await pointerDrag(box.x + box.width / 2, box.y + box.height / 2, 0);
  const deltas = await run(`return window.canvasBench.stopFrames()`);
  const after = await where();
  if (Math.hypot(after.x - before.x, after.y - before.y) < 30)
    throw new Error("the dragged node did not move");
  return deltas;
}

async function measure() {
  const results = {
    story: { paint: [], shown: [], pan: [], zoom: [], locate: [], drag: [] },
    plain: { paint: [], shown: [], pan: [], zoom: [], locate: [], drag: [] },
    opened: { paint: [], shown: [] },
  };
  const order = ["story", "plain", "opened"];
  for (let round = 0; round < WARM_UP + ROUNDS; round += 1) {
    const turn = round % order.length;
    for (const variant of [...order.slice(turn), ...order.slice(0, turn)]) {
      const mount = () =>
        runAsync(
          `const [variant, done] = arguments;
           window.canvasBench.mount(variant, window.canvasBenchHost).then(done);`,
          variant,
        );
      const figures = {
        paint: await mount(),
        shown: await run(`return window.canvasBench.shown()`),
      };
      if (GESTURES && variant !== "opened") {
        // Each gesture starts from the freshly fitted view.
        figures.pan = await pan();
        await mount();
        figures.zoom = await zoom();
        await mount();
        figures.locate = await locate();
        await mount();
        figures.drag = await drag();
      }
      if (round < WARM_UP) continue;
      results[variant].paint.push(figures.paint);
      results[variant].shown.push(figures.shown);
      if (GESTURES && variant !== "opened")
        for (const kind of ["pan", "zoom", "locate", "drag"])
          results[variant][kind].push(...figures[kind]);
    }
  }
  return results;
}

function report(title, results) {
  console.log(`\n${title}`);
  console.log("| measure | story canvas | default nodes | ratio |");
  console.log("| --- | --- | --- | --- |");
  const kinds = [
    "paint",
    "shown",
    ...(GESTURES ? ["pan", "zoom", "locate", "drag"] : []),
  ];
  const names = { paint: "first paint", shown: "first frame with nodes" };
  for (const kind of kinds) {
    const story = results.story[kind];
    const plain = results.plain[kind];
    console.log(
      `| ${names[kind] ?? `${kind} frame`} | ${ms(median(story))} (${ms(p95(story))}) | ${ms(median(plain))} (${ms(p95(plain))}) | ${(median(story) / median(plain)).toFixed(2)} |`,
    );
  }
  for (const kind of ["paint", "shown"]) {
    const opened = results.opened[kind];
    console.log(
      `| ${names[kind]}, story just read (graph, findings, minimap) | ${ms(median(opened))} (${ms(p95(opened))}) | | |`,
    );
  }
}

try {
  const idle = await runAsync(
    `const done = arguments[0]; const deltas = []; let last = 0;
     const frame = (now) => { if (last) deltas.push(now - last); last = now; if (deltas.length >= 60) done(deltas); else requestAnimationFrame(frame); };
     requestAnimationFrame(frame);`,
  );
  console.log(`idle frames: median ${ms(median(idle))}, 95th ${ms(p95(idle))}`);
  console.log(
    `nodes: ${await run("return window.canvasBench.nodeCount")}; ${ROUNDS} measured rounds after ${WARM_UP} warm-up rounds; medians, 95th percentiles in brackets`,
  );
  report("idle", await measure());
  if (LOAD) {
    const stopLoad = startBusyLoad(6);
    try {
      report("loaded by six busy processes", await measure());
    } finally {
      stopLoad();
    }
  }
} finally {
  await stop();
}
