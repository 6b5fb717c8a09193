// Times the note editor in the real window on a 1 MB note of 20,000 lines (bench/editor/generate.mjs):
// opening it to the first painted frame, keystroke to paint in processed mode, and scrolling it end
// to end, frame by frame.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/editor/run.mjs
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { makeHome, reloadWithSharedUniverse, startApp, waitFor } from "../../e2e/desktop/session.mjs";
import { writeUniverse } from "./generate.mjs";

const universe = join(mkdtempSync(join(tmpdir(), "vorne-editor-bench-")), "Bench");
writeUniverse(universe);
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const p95 = (values) => sorted(values)[Math.min(values.length - 1, Math.floor(values.length * 0.95))];
const ms = (value) => `${value.toFixed(1)} ms`;

const app = await startApp({ home: makeHome() });
const run = (script, ...args) => app.client.executeScript(script, args);
const runAsync = (script, ...args) => app.client.executeAsyncScript(script, args);
try {
  await reloadWithSharedUniverse(app, universe);
  await waitFor(
    async () => (await run(`return document.querySelector(".halvenmoor-app")?.dataset.status`)) === "ready",
    { timeout: 60000 },
  );
  await waitFor(async () => (await run(`return document.querySelector(".suite-intro, .suite-transition") === null`)) === true);

  // Open: from the explorer click to the frame after the note's first lines are in the page.
  const opens = [];
  for (let round = 0; round < 6; round += 1) {
    opens.push(
      await runAsync(
        `const done = arguments[0];
         const start = performance.now();
         document.querySelector('.hm-explorer-tree [data-explorer-path="big.md"]').click();
         const check = () => document.querySelector('.hm-document-text[data-document-path="big.md"] .cm-line')
           ? requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0))
           : requestAnimationFrame(check);
         check();`,
      ),
    );
    if (round < 5) {
      await run(`document.querySelector('[data-dock-tab-id="document:big.md"] .dock-tab-close').click()`);
      await waitFor(async () => (await run(`return document.querySelector('[data-dock-tab-id="document:big.md"]') === null`)) === true);
    }
  }

  // Keystrokes in processed mode: a character typed through the browser's editing into a paragraph
  // in view; "handled" is the editor's own work, "to paint" runs to the frame that shows it.
  await waitFor(() =>
    run(`const line = [...document.querySelectorAll(".hm-document-text .cm-line")].find((l) => l.textContent.startsWith("The keepers"));
         if (!line) return false;
         const text = [...line.childNodes].find((n) => n.nodeType === 3);
         document.querySelector(".hm-document-text .cm-content").focus();
         const range = document.createRange();
         range.setStart(text, 5);
         range.collapse(true);
         getSelection().removeAllRanges();
         getSelection().addRange(range);
         return true;`),
  );
  const keys = [];
  for (let round = 0; round < 80; round += 1) {
    keys.push(
      await runAsync(
        `const done = arguments[0];
         const start = performance.now();
         document.execCommand("insertText", false, "a");
         Promise.resolve().then(() => {
           const handled = performance.now() - start;
           requestAnimationFrame(() => setTimeout(() => done({ handled, paint: performance.now() - start }), 0));
         });`,
      ),
    );
  }
  const typed = await run(`return document.querySelector(".hm-document-text .cm-content").textContent.includes("The kaaaa")`);
  const measuredKeys = keys.slice(10);

  // Scrolling: 600 px a frame from the top to the end, every frame interval recorded.
  const frames = await runAsync(
    `const done = arguments[0];
     const scroller = document.querySelector(".hm-document-text .cm-scroller")
       ?? document.querySelector(".hm-document-text").closest(".editor-surface");
     scroller.scrollTop = 0;
     const intervals = [];
     let last = 0;
     const step = (time) => {
       if (last) intervals.push(time - last);
       last = time;
       if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 2) return done({ intervals, height: scroller.scrollHeight });
       scroller.scrollTop += 600;
       requestAnimationFrame(step);
     };
     requestAnimationFrame(() => requestAnimationFrame(step));`,
  );

  console.log(`note: 1 MB, 20,000 lines; typed text reached the note: ${typed}`);
  console.log(`open to first paint: median ${ms(median(opens.slice(1)))} (first open, module load included: ${ms(opens[0])})`);
  console.log(
    `keystroke, processed mode: handled median ${ms(median(measuredKeys.map((k) => k.handled)))}, p95 ${ms(p95(measuredKeys.map((k) => k.handled)))}; to paint median ${ms(median(measuredKeys.map((k) => k.paint)))}, p95 ${ms(p95(measuredKeys.map((k) => k.paint)))}`,
  );
  const over = frames.intervals.filter((value) => value > 16.7);
  console.log(
    `scroll end to end (${frames.height} px, ${frames.intervals.length} frames): median frame ${ms(median(frames.intervals))}, p95 ${ms(p95(frames.intervals))}, max ${ms(Math.max(...frames.intervals))}, frames over 16.7 ms: ${over.length}`,
  );
} finally {
  await app.stop();
}
