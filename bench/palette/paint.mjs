// The palette's painting alone, per style variant, in the real window: with the palette open on the
// generated universe, the rows' texts switch between the results of two queries on every animation
// frame, and each frame is timed from its animation-frame callback to a timer queued there (which runs
// once the frame is painted); forced style and layout are timed apart. No search and no React run, so
// hundreds of frames per variant give steady medians on a busy machine. "plain" is the plain filtering
// input's 8 rows switching between the same titles.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/palette/paint.mjs <universe> [variants.json] [--rounds N]
//
// variants.json: {label: style rules}; the variants and the plain rows alternate, the one that starts a
// round changing every round.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import {
  focusWindow,
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForNotesReady,
} from "../../e2e/desktop/session.mjs";

const args = process.argv.slice(2);
const roundsFlag = args.indexOf("--rounds");
const rounds = roundsFlag >= 0 ? Number(args.splice(roundsFlag, 2)[1]) : 8;
const [universe, variantsFile] = args;
if (!universe) {
  console.error(
    "usage: paint.mjs <generated universe folder> [variants.json] [--rounds N]",
  );
  process.exit(2);
}
const variants = variantsFile
  ? Object.entries(JSON.parse(readFileSync(variantsFile, "utf8")))
  : [["palette", ""]];
const framesPerTurn = 40;
const xdotool = (...words) =>
  execFileSync("xdotool", words, { stdio: ["ignore", "pipe", "pipe"] });
const quantile = (values, share) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length * share)];

const app = await startApp();
const run = (script, ...values) => app.client.executeScript(script, values);
try {
  await app.client.setTimeouts(undefined, undefined, 300000);
  await reloadWithSharedUniverse(app, universe);
  await waitForNotesReady(app, { timeout: 300000 });

  await focusWindow();
  xdotool("key", "--clearmodifiers", "ctrl+p");
  await waitFor(
    async () =>
      (await run(
        `return document.activeElement?.classList.contains("command-palette-input") === true`,
      )) === true,
  );
  // The rows' texts in document order and their titles, once a query typed into the palette shows.
  const rowTexts = async (typed) => {
    xdotool("type", "--delay", "30", typed);
    let found = null;
    await waitFor(async () => {
      found = await run(
        `if (document.querySelector(".command-palette-input").value !== arguments[0]) return null;
         const walker = document.createTreeWalker(document.querySelector(".command-palette-results"), NodeFilter.SHOW_TEXT);
         const texts = []; while (walker.nextNode()) texts.push(walker.currentNode.nodeValue);
         const titles = [...document.querySelectorAll(".result-title")].map((title) => title.textContent);
         return titles.length === 8 ? { texts, titles } : null;`,
        typed,
      );
      return found !== null;
    });
    return found;
  };
  const first = await rowTexts("note 77");
  xdotool("key", "--clearmodifiers", "ctrl+a");
  const second = await rowTexts("note 770");
  if (first.texts.length !== second.texts.length)
    throw new Error("the two queries' rows differ in shape");
  await waitFor(
    async () => (await run(`return document.getAnimations().length`)) === 0,
  );

  // The plain rows, as the keystroke benchmark draws them; the titles are every row's first text.
  await run(
    `const box = document.createElement("div");
     box.style.cssText = "position:fixed;top:12vh;left:50%;transform:translateX(-50%);width:min(640px,90vw);z-index:25000;display:none;background:var(--hm-panel);color:var(--hm-text);border:1px solid var(--hm-border);border-radius:12px;padding:8px;font:14px sans-serif";
     const input = document.createElement("input");
     input.style.cssText = "width:100%;box-sizing:border-box;padding:10px;font:inherit";
     const list = document.createElement("div");
     for (let row = 0; row < 8; row += 1) {
       const element = document.createElement("div");
       element.style.cssText = "padding:6px 10px";
       element.textContent = "-";
       list.append(element);
     }
     box.append(input, list);
     document.body.append(box);
     const style = document.createElement("style");
     document.head.append(style);
     window.__paint = { box, list, style };`,
  );

  // One turn: `frames` frames, each switching the texts; gives [frame, style and layout] per frame.
  const turn = (which, rules) =>
    app.client.executeAsyncScript(
      `const [plain, rules, first, second, frames] = arguments;
       const done = arguments[arguments.length - 1];
       const { box, list, style } = window.__paint;
       style.textContent = rules + (plain ? ".command-palette-backdrop{visibility:hidden}" : "");
       box.style.display = plain ? "block" : "none";
       const root = plain ? list : document.querySelector(".command-palette-results");
       const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
       const nodes = []; while (walker.nextNode()) nodes.push(walker.currentNode);
       const times = [];
       const frame = () => requestAnimationFrame(() => {
         const start = performance.now();
         const texts = times.length % 2 === 0 ? second : first;
         nodes.forEach((node, at) => { node.nodeValue = texts[at]; });
         void document.body.offsetHeight;
         const layout = performance.now() - start;
         setTimeout(() => {
           times.push([performance.now() - start, layout]);
           if (times.length < frames + 2) frame(); else done(times.slice(2));
         }, 0);
       });
       // The variant's rules are drawn once before the frames are timed.
       requestAnimationFrame(() => setTimeout(frame, 50));`,
      [
        which === "plain",
        rules,
        which === "plain" ? first.titles : first.texts,
        which === "plain" ? second.titles : second.texts,
        framesPerTurn,
      ],
    );

  const inputs = ["plain", ...variants.map(([name]) => name)];
  const rulesOf = new Map(variants);
  const samples = Object.fromEntries(inputs.map((which) => [which, []]));
  const loadAverage = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];
  const loadBefore = loadAverage();
  for (let round = 0; round < rounds; round += 1)
    for (let at = 0; at < inputs.length; at += 1) {
      const which = inputs[(at + round) % inputs.length];
      samples[which].push(...(await turn(which, rulesOf.get(which) ?? "")));
    }
  const load = `${loadBefore}-${loadAverage()}`;
  const ms = (value) => `${value.toFixed(1)} ms`;
  const plainFrame = quantile(
    samples.plain.map(([frame]) => frame),
    0.5,
  );
  for (const which of inputs) {
    const frames = samples[which].map(([frame]) => frame);
    const layouts = samples[which].map(([, layout]) => layout);
    console.log(
      `${which}: frame median ${ms(quantile(frames, 0.5))} (quartiles ${ms(quantile(frames, 0.25))}-${ms(quantile(frames, 0.75))}), of it style and layout ${ms(quantile(layouts, 0.5))}, over ${frames.length} frames; ${(quantile(frames, 0.5) / plainFrame).toFixed(2)}x the plain rows; load average ${load}`,
    );
  }
} finally {
  await app.stop();
}
