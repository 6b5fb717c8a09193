// Keystroke to paint of the note editor against a bare view of the same editing library, in one run of the
// real window, alternated round by round. The bare view (the library's own class, no language, no plug-in,
// wrapped lines) holds the same 1 MB text and lies exactly over the editor's box, the same size; it is shown
// only while its own keys are typed. Each round types 25 keys one every 100 ms into each (the first 5 of a
// series left out) and keeps each series' 95th percentile; the rounds run without added load, then with six
// busy processes that the benchmark starts and stops itself.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/editor/compare.mjs [rounds]
import { startBusyLoad } from "../common/busyLoad.mjs";
import { openBenchNote, placeCursorInParagraph, typeKeys } from "./harness.mjs";

const ROUNDS = Number(process.argv[2] ?? 7);
const WARM_UP = 1;
const KEYS = 25;
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const p95 = (values) => sorted(values)[Math.floor(values.length * 0.95)];
const ms = (value) => `${value.toFixed(1)} ms`;

const bench = await openBenchNote();
const { app, run, runAsync } = bench;

// Types one series into the editor or the bare view; answers each key's time to paint.
const series = async (variant) => {
  if (variant === "editor")
    // The editor keeps its selection: focused again, it types where the last series stopped.
    await run(
      `window.bareBench.box.style.display = "none"; window.bareBench.noted.focus();`,
    );
  else
    await run(
      `window.bareBench.box.style.display = "block"; window.bareBench.view.focus();`,
    );
  return runAsync(
    `const [character, count, done] = arguments;
     requestAnimationFrame(() => setTimeout(() =>
       (${typeKeys})(character, count, (results) => done(results.slice(5).map((key) => key.paint))), 100));`,
    variant === "editor" ? "c" : "e",
    KEYS,
  );
};

const measure = async (label) => {
  const figures = { editor: [], bare: [] };
  for (let round = 0; round < WARM_UP + ROUNDS; round += 1) {
    for (const variant of round % 2 === 0
      ? ["editor", "bare"]
      : ["bare", "editor"]) {
      const paints = await series(variant);
      if (round >= WARM_UP) figures[variant].push(paints);
    }
  }
  const ratioOf = (pick) =>
    pick(figures.editor.flat()) / pick(figures.bare.flat());
  const row = {
    label,
    editorP95: median(figures.editor.map(p95)),
    bareP95: median(figures.bare.map(p95)),
    editorMedian: median(figures.editor.flat()),
    bareMedian: median(figures.bare.flat()),
    pooledRatio: ratioOf(p95),
  };
  console.log(
    `  ${label}: editor p95 per round ${figures.editor.map((keys) => Math.round(p95(keys))).join(", ")} ms; bare view ${figures.bare.map((keys) => Math.round(p95(keys))).join(", ")} ms`,
  );
  return row;
};

const rows = [];
try {
  await app.client.setTimeouts(undefined, undefined, 300000);
  await placeCursorInParagraph(bench);
  const box = await run(
    `const noted = document.querySelector(".hm-document-text .cm-content").cmTile.root.view;
     const EditorView = noted.constructor;
     const EditorState = noted.state.constructor;
     const rect = noted.dom.getBoundingClientRect();
     const box = document.createElement("div");
     box.style.cssText = "position:fixed;z-index:99999;background:#fff;display:none;left:" + rect.left + "px;top:" + rect.top + "px;width:" + rect.width + "px;height:" + rect.height + "px";
     document.body.appendChild(box);
     const doc = noted.state.doc;
     const at = doc.toString().indexOf("The keepers") + 5;
     const view = new EditorView({
       state: EditorState.create({
         doc,
         selection: { anchor: at },
         extensions: [EditorView.lineWrapping, EditorView.theme({ "&": { height: "100%" }, ".cm-scroller": { overflow: "auto" } })],
       }),
       parent: box,
     });
     view.dispatch({ effects: EditorView.scrollIntoView(at, { y: "center" }) });
     window.bareBench = { box, view, at, noted };
     return { width: Math.round(rect.width), height: Math.round(rect.height) };`,
  );
  console.log(`editor box and bare view: ${box.width} x ${box.height} px`);
  rows.push(await measure("no added load"));
  const stopLoad = startBusyLoad(6);
  try {
    rows.push(await measure("six busy processes"));
  } finally {
    stopLoad();
  }
  const typed = await run(
    `const { view, at } = window.bareBench;
     return view.state.doc.sliceString(at, at + ${2 * (WARM_UP + ROUNDS) * KEYS}) === "e".repeat(${2 * (WARM_UP + ROUNDS) * KEYS});`,
  );
  console.log(`every key reached the bare view in order: ${typed}`);
} finally {
  await app.stop();
}
console.log(
  `\nKeystroke to paint, one key every 100 ms, ${ROUNDS} rounds after ${WARM_UP} warm-up round, alternated`,
);
console.log(
  "| machine | editor p95 (median of rounds) | bare view p95 | ratio | editor median | bare view median | ratio of pooled p95 |",
);
console.log("| --- | --- | --- | --- | --- | --- | --- |");
for (const row of rows)
  console.log(
    `| ${row.label} | ${ms(row.editorP95)} | ${ms(row.bareP95)} | ${(row.editorP95 / row.bareP95).toFixed(2)} | ${ms(row.editorMedian)} | ${ms(row.bareMedian)} | ${row.pooledRatio.toFixed(2)} |`,
  );
