// The command palette's keystroke in the real window (WebKitGTK under Xvfb, through WebKitWebDriver)
// on the generated 10,000-note universe, against a plain filtering input over the same names in the
// same page: an <input> whose input handler lower-cases every name, keeps those holding the typed text
// and draws the first 8 of them (as many rows as the palette shows) as plain elements.
//
// Keys are real key presses (xdotool), one at a time. Each is timed from its keydown's time stamp to
// the frame that shows its result (a timer queued from the next animation frame runs after that
// frame's painting); "script" is the part until the task that handled the key has ended (the
// palette's filtering and React's render and commit). The two inputs alternate, the one that starts a
// round changing every round; each figure is a median over the rounds' keystrokes, idle and then with
// 6 busy processes that this script starts and stops itself.
//
//   node bench/index-vault/generate.mjs <folder>
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/palette/window.mjs <folder> [--rounds N] [--idle-only]
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  focusWindow,
  reloadWithSharedUniverse,
  startApp,
  waitFor,
  waitForNotesReady,
} from "../../e2e/desktop/session.mjs";
import { startBusyLoad } from "../common/busyLoad.mjs";

const args = process.argv.slice(2);
const roundsFlag = args.indexOf("--rounds");
const rounds = roundsFlag >= 0 ? Number(args.splice(roundsFlag, 2)[1]) : 7;
const idleFlag = args.indexOf("--idle-only");
const idleOnly = idleFlag >= 0 && args.splice(idleFlag, 1).length > 0;
const universe = args[0];
if (!universe) {
  console.error("usage: window.mjs <generated universe folder> [--rounds N]");
  process.exit(2);
}

// The names the palette lists: each note's front-matter name, else its file name.
function noteNames(folder) {
  const names = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      if (entry.name.startsWith(".")) continue;
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.name.endsWith(".md")) {
        const text = readFileSync(path, "utf8").slice(0, 600);
        const name = /^name:\s*"?(.*?)"?\s*$/m.exec(text)?.[1];
        names.push(name || entry.name.slice(0, -3));
      }
    }
  };
  walk(folder);
  return names;
}

// Typed one key at a time; ten names hold it, so both inputs show 8 rows at the end.
const query = "note 770";
const xdotool = (...words) =>
  execFileSync("xdotool", words, { stdio: ["ignore", "pipe", "pipe"] });
const keyName = (char) => (char === " " ? "space" : char);
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

const app = await startApp();
const run = (script, ...values) => app.client.executeScript(script, values);
try {
  await app.client.setTimeouts(undefined, undefined, 300000);
  await reloadWithSharedUniverse(app, universe);
  await waitForNotesReady(app, { timeout: 300000 });

  // The timing hook and the plain input, installed once in the page.
  await run(
    `const names = arguments[0];
     window.__keyTimes = [];
     let pending = null;
     document.addEventListener("keydown", (event) => {
       if (!window.__timing) return;
       // WebKit stamps events on the page's clock; fall back to now should it ever use the epoch.
       const start = event.timeStamp <= performance.now() ? event.timeStamp : performance.now();
       const timing = (pending = { start, script: null, layout: null });
       requestAnimationFrame(() => {
         timing.frameStart = performance.now() - start;
         setTimeout(() => window.__keyTimes.push({ script: timing.script, beforeInput: timing.beforeInput ?? null, layout: timing.layout, frameStart: timing.frameStart, frame: performance.now() - start }), 0);
       });
     }, true);
     // Last on the input event's way, and queued after the microtask in which React renders a discrete update.
     window.addEventListener("input", () => {
       const timing = pending;
       if (!timing) return;
       queueMicrotask(() => {
         timing.script = performance.now() - timing.start;
         // Style and layout, forced here so that what is left until the frame is mostly painting.
         const before = performance.now();
         void document.body.offsetHeight;
         timing.layout = performance.now() - before;
       });
     });
     // First on the input event's way: what the key cost before the input saw it (keydown and keypress handlers).
     window.addEventListener("input", () => {
       if (pending) pending.beforeInput = performance.now() - pending.start;
     }, true);
     const box = document.createElement("div");
     box.className = "bench-plain-filter";
     box.style.cssText = "position:fixed;top:12vh;left:50%;transform:translateX(-50%);width:min(640px,90vw);z-index:25000;display:none;background:var(--hm-panel);color:var(--hm-text);border:1px solid var(--hm-border);border-radius:12px;padding:8px;font:14px sans-serif";
     const input = document.createElement("input");
     input.style.cssText = "width:100%;box-sizing:border-box;padding:10px;font:inherit";
     const list = document.createElement("div");
     input.addEventListener("input", () => {
       const typed = input.value.toLowerCase();
       const matches = names.filter((name) => name.toLowerCase().includes(typed));
       list.replaceChildren(...matches.slice(0, 8).map((name) => {
         const row = document.createElement("div");
         row.style.cssText = "padding:6px 10px";
         row.textContent = name;
         return row;
       }));
     });
     box.append(input, list);
     document.body.append(box);
     window.__plain = { box, input, list };`,
    noteNames(universe),
  );

  // PALETTE_STYLE: extra style rules for an experiment (which part of the palette's drawing costs what).
  if (process.env.PALETTE_STYLE)
    await run(
      `const style = document.createElement("style"); style.textContent = arguments[0]; document.head.append(style);`,
      process.env.PALETTE_STYLE,
    );
  // PALETTE_VARIANTS: a JSON file of {label: style rules}; every round types into the palette once per
  // variant (its rules in force) and into the plain input, so that variants compare within one run.
  const variants = process.env.PALETTE_VARIANTS
    ? Object.entries(
        JSON.parse(readFileSync(process.env.PALETTE_VARIANTS, "utf8")),
      )
    : [["palette", ""]];
  await run(
    `const style = document.createElement("style"); style.id = "bench-variant"; document.head.append(style);`,
  );

  // Types the query into whatever has the focus, one key at a time, waiting for each key's frame.
  async function typeQuery() {
    await run(`window.__keyTimes = []; window.__timing = true;`);
    await focusWindow();
    for (let at = 0; at < query.length; at += 1) {
      xdotool("key", "--clearmodifiers", keyName(query[at]));
      await waitFor(
        async () => (await run(`return window.__keyTimes.length`)) === at + 1,
        { interval: 20 },
      );
    }
    return run(`window.__timing = false; return window.__keyTimes;`);
  }

  async function palette(rules) {
    await run(
      `document.getElementById("bench-variant").textContent = arguments[0];`,
      rules,
    );
    await focusWindow();
    xdotool("key", "--clearmodifiers", "ctrl+p");
    await waitFor(
      async () =>
        (await run(
          `return document.activeElement?.classList.contains("command-palette-input") === true`,
        )) === true,
    );
    // Its opening animation has ended: the keys time typing, not the palette's entrance.
    await waitFor(
      async () => (await run(`return document.getAnimations().length`)) === 0,
    );
    const times = await typeQuery();
    const shown = await run(
      `return document.querySelectorAll(".command-palette-result").length`,
    );
    xdotool("key", "--clearmodifiers", "Escape");
    await waitFor(
      async () =>
        (await run(
          `return document.querySelector(".command-palette") === null`,
        )) === true,
    );
    return { times, shown };
  }

  async function plain() {
    await run(
      `window.__plain.box.style.display = "block"; window.__plain.input.value = ""; window.__plain.list.replaceChildren(); window.__plain.input.focus();`,
    );
    const times = await typeQuery();
    const shown = await run(
      `window.__plain.box.style.display = "none"; return window.__plain.list.children.length`,
    );
    return { times, shown };
  }

  async function measure(label) {
    const loadAverage = () =>
      readFileSync("/proc/loadavg", "utf8").split(" ")[0];
    const loadBefore = loadAverage();
    const inputs = ["plain", ...variants.map(([name]) => name)];
    const rulesOf = new Map(variants);
    const samples = Object.fromEntries(inputs.map((which) => [which, []]));
    const type = (which) =>
      which === "plain" ? plain() : palette(rulesOf.get(which));
    // One untimed round of each first: the palette's code loads and its search index is built.
    for (const which of inputs) await type(which);
    for (let round = 0; round < rounds; round += 1) {
      // The input that starts a round changes every round.
      const order = inputs.map((_, at) => inputs[(at + round) % inputs.length]);
      for (const which of order) {
        const { times, shown } = await type(which);
        samples[which].push(...times);
        if (round === 0)
          console.log(`  ${which}: ${shown} rows shown for "${query}"`);
      }
    }
    const frame = (which) => median(samples[which].map((time) => time.frame));
    const script = (which) =>
      median(samples[which].map((time) => time.script ?? time.frame));
    const beforeInput = (which) =>
      median(samples[which].map((time) => time.beforeInput ?? 0));
    const layout = (which) =>
      median(samples[which].map((time) => time.layout ?? 0));
    const frameStart = (which) =>
      median(samples[which].map((time) => time.frameStart ?? 0));
    const worst = (which) =>
      Math.max(...samples[which].map((time) => time.frame));
    // From the frame's start to the painted frame: mostly painting.
    const painting = (which) =>
      median(samples[which].map((time) => time.frame - (time.frameStart ?? 0)));
    // Per key of the query (PALETTE_PROBE): which keys change what the input shows.
    const perKey = (which) =>
      [...query]
        .map((char, at) =>
          median(
            samples[which]
              .filter((_, sample) => sample % query.length === at)
              .map((time) => time.frame),
          ),
        )
        .join(" ");
    const load = `${loadBefore}-${loadAverage()}`;
    if (process.env.PALETTE_PROBE)
      for (const which of inputs)
        console.log(`  ${which}: per key of "${query}": ${perKey(which)} ms`);
    for (const [name] of variants)
      console.log(
        `${label}${variants.length > 1 ? ` [${name}]` : ""}: keystroke to frame, median over ${samples[name].length} keys: palette ${ms(frame(name))} (script ${ms(script(name))}, of it before the input event ${ms(beforeInput(name))}; style and layout ${ms(layout(name))}; frame begins ${ms(frameStart(name))}; painting ${ms(painting(name))}; worst ${ms(worst(name))}), plain input ${ms(frame("plain"))} (script ${ms(script("plain"))}, before the input event ${ms(beforeInput("plain"))}; style and layout ${ms(layout("plain"))}; frame begins ${ms(frameStart("plain"))}; painting ${ms(painting("plain"))}; worst ${ms(worst("plain"))}); ratio ${(frame(name) / frame("plain")).toFixed(2)}; load average ${load}`,
      );
  }

  if (process.env.PALETTE_POINTER)
    xdotool("mousemove", ...process.env.PALETTE_POINTER.split(" "));
  if (process.env.PALETTE_PROBE)
    console.log(`pointer: ${xdotool("getmouselocation").toString().trim()}`);
  await measure("idle");
  if (!idleOnly) {
    const stop = startBusyLoad(6);
    try {
      await measure("loaded (6 busy processes)");
    } finally {
      stop();
    }
  }
} finally {
  await app.stop();
}
