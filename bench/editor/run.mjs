// Times the note editor in the real window on a 1 MB note of 20,000 lines (bench/editor/generate.mjs):
// opening it to the first painted frame, keystroke to paint in processed mode, and scrolling it end
// to end, frame by frame.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/editor/run.mjs
import { loadavg } from "node:os";
import { waitFor } from "../../e2e/desktop/session.mjs";
import {
  openNote,
  placeCursorInParagraph,
  startBench,
  typeKeys,
} from "./harness.mjs";

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const p95 = (values) => sorted(values)[Math.min(values.length - 1, Math.floor(values.length * 0.95))];
const ms = (value) => `${value.toFixed(1)} ms`;

const load = () => loadavg().map((value) => value.toFixed(1)).join(" ");
console.log(`load average at start: ${load()}`);
// Page side: scrolls one screen a frame for at most `frames` frames (or to the end), then hands
// every frame interval on.
const scrollScreens = `(scroller, frames, finish) => {
  const intervals = [];
  let last = 0;
  let count = 0;
  const step = (time) => {
    if (last) intervals.push(time - last);
    last = time;
    const end = scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 2;
    if (end || count === frames) return finish(intervals, end);
    count += 1;
    scroller.scrollTop += scroller.clientHeight;
    requestAnimationFrame(step);
  };
  requestAnimationFrame(() => requestAnimationFrame(step));
}`;

const bench = await startBench();
const { app, run, runAsync } = bench;
try {
  // The window's own floor, measured in the same run: a plain screenful of the same kind of text
  // (no editor) drawn over the window, to its first frame; then 4,000 such lines scrolled one
  // screen a frame.
  const floor = await runAsync(
    `const done = arguments[0];
     const box = document.createElement("div");
     box.style.cssText = "position:fixed;inset:0;overflow:auto;background:#fff;z-index:99999;font:14px sans-serif";
     const lines = [];
     for (let i = 0; i < 4000; i++)
       lines.push("<div>The keepers of gate " + i + " write to <b>Kela</b> and read <i>the ledger</i> before the tide turns twice again.</div>");
     const start = performance.now();
     box.innerHTML = lines.slice(0, 80).join("");
     document.body.appendChild(box);
     requestAnimationFrame(() => setTimeout(() => {
       const paint = performance.now() - start;
       box.insertAdjacentHTML("beforeend", lines.slice(80).join(""));
       (${scrollScreens})(box, 60, (intervals) => {
         box.remove();
         done({ paint, intervals });
       });
     }, 0));`,
  );

  // The keystroke's floor: the same characters typed one every 100 ms into a plain editable screenful
  // of such text (no editor), to the frame that shows each.
  const floorKeys = await runAsync(
    `const done = arguments[0];
     const box = document.createElement("div");
     box.contentEditable = "true";
     box.style.cssText = "position:fixed;inset:0;overflow:auto;background:#fff;z-index:99999;font:14px sans-serif";
     const lines = [];
     for (let i = 0; i < 80; i++)
       lines.push("<div>The keepers of gate " + i + " write to <b>Kela</b> and read <i>the ledger</i> before the tide turns twice again.</div>");
     box.innerHTML = lines.join("");
     document.body.appendChild(box);
     box.focus();
     const range = document.createRange();
     range.setStart(box.children[5].firstChild, 5);
     range.collapse(true);
     getSelection().removeAllRanges();
     getSelection().addRange(range);
     window.__floorBox = box;
     requestAnimationFrame(() =>
       setTimeout(() => (${typeKeys})("c", 45, (results) => done(results.slice(5).map((key) => key.paint))), 100),
     );`,
  );
  // The same, one key per driver round trip, as the editor's first series.
  const floorDriverKeys = [];
  for (let round = 0; round < 40; round += 1)
    floorDriverKeys.push(
      await runAsync(
        `const done = arguments[0];
         const start = performance.now();
         document.execCommand("insertText", false, "d");
         requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));`,
      ),
    );
  await run(`window.__floorBox.remove(); delete window.__floorBox;`);

  // Open: from the explorer click to the frame after the note's first lines are in the page.
  const opens = [];
  for (let round = 0; round < 6; round += 1) {
    opens.push(await openNote(bench));
    if (round < 5) {
      await run(`document.querySelector('[data-dock-tab-id="document:big.md"] .dock-tab-close').click()`);
      await waitFor(async () => (await run(`return document.querySelector('[data-dock-tab-id="document:big.md"]') === null`)) === true);
    }
  }

  // Keystrokes in processed mode: a character typed through the browser's editing into a paragraph
  // in view; "handled" is the editor's own work, "to paint" runs to the frame that shows it.
  await placeCursorInParagraph(bench);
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
  // The same keystrokes at a fast typist's pace, one every 100 ms, timed in the page: the work the
  // editor leaves for a pause in typing (the tab's copy of the text) runs when such a pause comes.
  const paced = await runAsync(
    `const done = arguments[0];
     (${typeKeys})("c", 60, done);`,
  );
  const measuredPaced = paced.slice(5);
  // Where a keystroke's time goes: the new editor state alone (text, table and variant fields), the
  // editor view's update (decorations, DOM, listeners), then the frame (the notes root re-rendering).
  const parts = [];
  for (let round = 0; round < 40; round += 1) {
    parts.push(
      await runAsync(
        `const done = arguments[0];
         const view = document.querySelector(".hm-document-text .cm-content").cmTile.root.view;
         const at = view.state.selection.main.head;
         const spec = { changes: { from: at, insert: "b" }, selection: { anchor: at + 1 }, userEvent: "input.type" };
         let start = performance.now();
         view.state.update(spec).state;
         const state = performance.now() - start;
         start = performance.now();
         view.dispatch(spec);
         const dispatch = performance.now() - start;
         requestAnimationFrame(() => setTimeout(() => done({ state, dispatch, paint: performance.now() - start }), 0));`,
      ),
    );
  }
  const measuredParts = parts.slice(5);
  const typed = await run(
    `const text = document.querySelector(".hm-document-text .cm-content").cmTile.root.view.state.doc.toString();
     return text.includes("The k" + "a".repeat(80) + "c".repeat(60) + "b".repeat(40) + "eepers");`,
  );
  const measuredKeys = keys.slice(10);

  // The editing library's own floor: a bare editor view (the library's class, no language, no
  // plug-in, wrapped lines) over the same 1 MB text, drawn over the window, with the same keys at
  // one every 100 ms, each to the frame that shows it.
  const bareKeys = await runAsync(
    `const done = arguments[0];
     const noted = document.querySelector(".hm-document-text .cm-content").cmTile.root.view;
     const EditorView = noted.constructor;
     const EditorState = noted.state.constructor;
     const box = document.createElement("div");
     box.style.cssText = "position:fixed;inset:0;background:#fff;z-index:99999";
     document.body.appendChild(box);
     const doc = noted.state.doc;
     const text = doc.toString();
     const at = text.indexOf("The keepers") + 5;
     const view = new EditorView({
       state: EditorState.create({
         doc,
         selection: { anchor: at },
         extensions: [EditorView.lineWrapping, EditorView.theme({ "&": { height: "100%" }, ".cm-scroller": { overflow: "auto" } })],
       }),
       parent: box,
     });
     view.focus();
     requestAnimationFrame(() =>
       setTimeout(() =>
         (${typeKeys})("e", 45, (results) => {
           const typed = view.state.doc.sliceString(at - 5, at + 45 + 6) === "The k" + "e".repeat(45) + "eepers";
           view.destroy();
           box.remove();
           noted.focus();
           done({ typed, keys: results.slice(5) });
         }),
       100),
     );`,
  );

  // Scrolling: one screen height a frame from the top to the end, every frame interval recorded;
  // run in slices so no script outlasts the driver's timeout.
  await run(`const scroller = document.querySelector(".hm-document-text .cm-scroller"); scroller.scrollTop = 0;`);
  const frames = { intervals: [], height: 0 };
  for (let slice = 0; slice < 400; slice += 1) {
    const part = await runAsync(
      `const done = arguments[0];
       const scroller = document.querySelector(".hm-document-text .cm-scroller");
       (${scrollScreens})(scroller, 40, (intervals, end) => done({ intervals, height: scroller.scrollHeight, end }));`,
    );
    frames.intervals.push(...part.intervals);
    frames.height = part.height;
    if (part.end) break;
  }
  console.log(`note: 1 MB, 20,000 lines; every typed character reached the note in order: ${typed}`);
  console.log(`open to first paint: median ${ms(median(opens.slice(1)))} (first open, module load included: ${ms(opens[0])})`);
  console.log(
    `keystroke, processed mode: handled median ${ms(median(measuredKeys.map((k) => k.handled)))}, p95 ${ms(p95(measuredKeys.map((k) => k.handled)))}; to paint median ${ms(median(measuredKeys.map((k) => k.paint)))}, p95 ${ms(p95(measuredKeys.map((k) => k.paint)))}`,
  );
  console.log(
    `keystroke at one every 100 ms, processed mode: handled median ${ms(median(measuredPaced.map((k) => k.handled)))}, p95 ${ms(p95(measuredPaced.map((k) => k.handled)))}; to paint median ${ms(median(measuredPaced.map((k) => k.paint)))}, p95 ${ms(p95(measuredPaced.map((k) => k.paint)))}`,
  );
  console.log(
    `  of which: new state median ${ms(median(measuredParts.map((p) => p.state)))}, view update median ${ms(median(measuredParts.map((p) => p.dispatch)))}, dispatch to paint median ${ms(median(measuredParts.map((p) => p.paint)))}`,
  );
  const over = frames.intervals.filter((value) => value > 16.7);
  console.log(
    `floor, the editing library alone (no language, no plug-in) on the same note: keystroke at one every 100 ms handled median ${ms(median(bareKeys.keys.map((k) => k.handled)))}, p95 ${ms(p95(bareKeys.keys.map((k) => k.handled)))}; to paint median ${ms(median(bareKeys.keys.map((k) => k.paint)))}, p95 ${ms(p95(bareKeys.keys.map((k) => k.paint)))}; every key reached it: ${bareKeys.typed}`,
  );
  console.log(
    `floor, a plain editable page without the editor: keystroke to paint median ${ms(median(floorDriverKeys.slice(5)))}, p95 ${ms(p95(floorDriverKeys.slice(5)))}; at one every 100 ms median ${ms(median(floorKeys))}, p95 ${ms(p95(floorKeys))}`,
  );
  console.log(
    `floor, a plain page without the editor: first frame ${ms(floor.paint)}; scroll median frame ${ms(median(floor.intervals))}, max ${ms(Math.max(...floor.intervals))}, frames over 16.7 ms: ${floor.intervals.filter((value) => value > 16.7).length} of ${floor.intervals.length}`,
  );
  console.log(
    `scroll end to end (${frames.height} px, ${frames.intervals.length} frames): median frame ${ms(median(frames.intervals))}, p95 ${ms(p95(frames.intervals))}, max ${ms(Math.max(...frames.intervals))}, frames over 16.7 ms: ${over.length}`,
  );
  console.log(`load average at end: ${load()}`);
} finally {
  await app.stop();
}
