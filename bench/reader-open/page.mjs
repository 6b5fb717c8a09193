// Times opening a universe in the reader in the real window: from the press on "Open Universe" (the folder
// picker answered at once from a preset file) to the table of contents painted, against `index_vault` alone for
// the same folder, called from the same page. Then, with the universe open, the relations graph: the time to
// settle and the frame times of panning and zooming it.
//
//   node bench/index-vault/generate.mjs <folder>
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/reader-open/page.mjs <folder> [--publish-every N]
//
// `--publish-every N` copies the folder first and marks every Nth note "canon" (the generated notes are all
// drafts, which the reader does not publish): N = 5 gives 2,000 published entities.
import {
  cpSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import {
  makeHome,
  repoRoot,
  startApp,
  waitFor,
} from "../../e2e/desktop/session.mjs";

const [source, flag, every] = process.argv.slice(2);
if (!source) {
  console.error(
    "usage: page.mjs <generated universe folder> [--publish-every N]",
  );
  process.exit(2);
}
const rounds = Number(process.env.ROUNDS ?? 5);

function publishedCopy(folder, step) {
  const copy = mkdtempSync(join(tmpdir(), "reader-open-bench-"));
  cpSync(folder, copy, { recursive: true });
  let index = 0;
  let published = 0;
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true }).sort((a, b) =>
      a.name.localeCompare(b.name),
    )) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) {
        if (!entry.name.startsWith(".")) walk(path);
      } else if (entry.name.endsWith(".md")) {
        index += 1;
        if (index % step !== 0) continue;
        const text = readFileSync(path, "utf8");
        const marked = text.replace(/^status: .*$/m, "status: canon");
        if (marked !== text) published += 1;
        writeFileSync(path, marked);
      }
    }
  };
  walk(copy);
  return { copy, published };
}

const prepared =
  flag === "--publish-every" ? publishedCopy(source, Number(every)) : undefined;
const universe = prepared?.copy ?? source;
if (prepared) console.log(`${prepared.published} notes marked canon in a copy`);

const home = makeHome();
const answers = join(home, "dialog-answers.json");
writeFileSync(answers, "[]");
const app = await startApp({
  home,
  extraEnv: { VORNE_DIALOG_ANSWERS: answers },
});
const run = (script, ...args) => app.client.executeScript(script, args);
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
try {
  await app.client.setTimeouts(undefined, undefined, 300_000);
  await run(
    `localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
     localStorage.setItem("orvanel-vorne-suite.activeApp", "tessarium");
     setTimeout(() => location.assign("/tessarium"), 0);`,
  );
  await waitFor(
    async () =>
      (await run(
        `return !!document.querySelector(".tessarium-app .home-actions .primary-action") && !document.querySelector(".suite-intro")`,
      )) === true,
    { timeout: 60000 },
  );

  if (process.env.GRAPH_ONLY) await timeGraph();
  else await timeSteps();
} finally {
  await app.stop();
  if (prepared) rmSync(prepared.copy, { recursive: true, force: true });
}

async function timeSteps() {
  // Where the time goes: the same steps as the reader's open, timed one by one in the page.
  const bundleDir = mkdtempSync(join(tmpdir(), "reader-open-steps-"));
  await build({
    input: join(repoRoot, "bench/reader-open/openSteps.entry.ts"),
    platform: "browser",
    output: { file: join(bundleDir, "entry.js"), format: "iife" },
    logLevel: "silent",
  });
  await app.client.executeScript(
    readFileSync(join(bundleDir, "entry.js"), "utf8"),
    [],
  );
  rmSync(bundleDir, { recursive: true, force: true });
  const steps = await app.client.executeAsyncScript(
    `const [path, done] = arguments;
     window.readerOpenBench.timeOpenSteps(path, 40).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
    [universe],
  );
  if (!steps.ok) throw new Error(steps.rejection);
  const { indexVault, buildSite, notes, publish, stories, perBody, entities } =
    steps.value;
  console.log(
    `steps: index_vault ${indexVault.toFixed(0)} ms; buildReaderSite ${buildSite.toFixed(0)} ms (${entities} entities); ` +
      `of which, timed again apart: front matter of every note ${notes.toFixed(0)} ms, published entities ${publish.toFixed(0)} ms, stories ${stories.toFixed(0)} ms; ` +
      `within the entities: sorting by name ${steps.value.sort.toFixed(0)} ms, wikilinks of the bodies ${steps.value.wikilinks.toFixed(0)} ms, links and backlinks ${steps.value.links.toFixed(0)} ms; ` +
      `one body rendered and sanitised ${perBody.toFixed(1)} ms (every body up front: about ${((perBody * entities) / 1000).toFixed(1)} s)`,
  );
  if (!process.env.STEPS_ONLY) await timeOpensAndGraph();
}

async function timeOpensAndGraph() {
  const opens = [];
  const alone = [];
  for (let round = 0; round < rounds + 1; round += 1) {
    writeFileSync(answers, JSON.stringify([{ path: universe }]));
    // Back to the reader's own home between rounds, so each press opens the universe afresh. Without a shared
    // universe the suite keeps its own home in front and the reader's frame hidden, where nothing is painted:
    // the frame is brought to the front, so that the figure holds the paint of the contents.
    const figure = await app.client.executeAsyncScript(
      `const done = arguments[0];
       const frame = document.querySelector(".tessarium-app")?.closest(".suite-app-frame");
       if (frame) Object.assign(frame.style, { visibility: "visible", opacity: "1", zIndex: "10" });
       const button = document.querySelector(".tessarium-app .home-actions .primary-action");
       if (!button) { done({ failed: "no Open Universe button" }); return; }
       performance.clearMarks();
       const start = performance.now();
       button.click();
       const at = (name) => performance.getEntriesByName(name)[0]?.startTime - start;
       const poll = () => {
         const toc = document.querySelector(".tessarium-app .toc");
         if (toc) {
           const inPage = performance.now() - start;
           requestAnimationFrame(() => {
             const painted = { ms: performance.now() - start, entries: toc.querySelectorAll("li button").length };
             // The contents fill the rest of a long list in later frames; time until every entry is in the page.
             const whole = () => {
               if (toc.getAttribute("aria-busy") === "true") { setTimeout(whole, 2); return; }
               requestAnimationFrame(() => done({
                 ...painted,
                 complete: performance.now() - start,
                 allEntries: toc.querySelectorAll("li button").length,
                 marks: { start: at("tessarium-open:start"), snapshot: at("tessarium-open:snapshot"), site: at("tessarium-open:site"), inPage },
               }));
             };
             whole();
           });
         } else setTimeout(poll, 2);
       };
       poll();`,
      [],
    );
    if (figure.failed) throw new Error(figure.failed);
    const index = await app.client.executeAsyncScript(
      `const [path, done] = arguments;
       const start = performance.now();
       window.__VORNE_IPC__.invoke("index_vault", { path }).then((snapshot) => done({ ms: performance.now() - start, files: snapshot.files.length }), (error) => done({ failed: String(error) }));`,
      [universe],
    );
    if (index.failed) throw new Error(index.failed);
    // A build without the reader's marks leaves them out (null once serialised).
    const { marks } = figure;
    const span = (from, to) =>
      from === null || to === null ? "-" : (to - from).toFixed(0);
    console.log(
      `round ${round}: open to contents painted ${figure.ms.toFixed(0)} ms (${figure.entries} entries); index_vault alone ${index.ms.toFixed(0)} ms; ` +
        `press to open ${span(0, marks.start)}, index_vault in the open ${span(marks.start, marks.snapshot)}, site ${span(marks.snapshot, marks.site)}, ` +
        `to contents in the page ${span(marks.site, marks.inPage)}, to the next frame ${span(marks.inPage, figure.ms)} ms; ` +
        `every entry painted at ${figure.complete.toFixed(0)} ms (${figure.allEntries} entries)`,
    );
    if (round > 0) {
      opens.push(figure.ms);
      alone.push(index.ms);
    }
    // A fresh reader without a universe to reopen by itself.
    await run(
      `localStorage.removeItem("orvanel-vorne-suite.sharedUniversePath");
       localStorage.removeItem("tessarium.settings.v1");
       setTimeout(() => location.assign("/tessarium"), 0);`,
    );
    await waitFor(
      async () =>
        (await run(
          `return !!document.querySelector(".tessarium-app .home-actions .primary-action") && !document.querySelector(".tessarium-app .toc") && !document.querySelector(".suite-intro")`,
        )) === true,
      { timeout: 60000 },
    );
  }
  const open = median(opens);
  const indexOnly = median(alone);
  console.log(
    `open to contents painted: median ${open.toFixed(0)} ms; index_vault alone: median ${indexOnly.toFixed(0)} ms; ratio ${(open / indexOnly).toFixed(2)}`,
  );

  if (!process.env.OPEN_ONLY) await timeGraph();
}

// The graph: open the universe once more, go to the graph, time its settling and its frames while it settles,
// then pan and zoom it after it settled, a frame's worth of input per frame.
async function timeGraph() {
  writeFileSync(answers, JSON.stringify([{ path: universe }]));
  // The reader's frame in front, as for the open.
  await run(
    `const frame = document.querySelector(".tessarium-app")?.closest(".suite-app-frame");
     if (frame) Object.assign(frame.style, { visibility: "visible", opacity: "1", zIndex: "10" });
     document.querySelector(".tessarium-app .home-actions .primary-action").click()`,
  );
  await waitFor(
    async () =>
      (await run(`return !!document.querySelector(".tessarium-app .toc")`)) ===
      true,
    { timeout: 120000 },
  );
  const settle = await app.client.executeAsyncScript(
    `const done = arguments[0];
     const button = [...document.querySelectorAll(".reader-nav button")].find((b) => b.textContent.trim() === "Graph");
     const start = performance.now();
     const gaps = [];
     let last = start;
     const frame = (now) => {
       gaps.push(now - last);
       last = now;
       const canvas = document.querySelector('canvas[aria-label="Relationship graph"]');
       if (canvas?.dataset.settled === "true") done({ ms: now - start, gaps });
       else if (now - start > 90000) done({ ms: now - start, gaps, unsettled: true });
       else requestAnimationFrame(frame);
     };
     button.click();
     requestAnimationFrame(frame);`,
    [],
  );
  const quantile = (values, q) =>
    [...values].sort((a, b) => a - b)[
      Math.min(values.length - 1, Math.floor(values.length * q))
    ];
  console.log(
    `graph ${settle.unsettled ? "still moving" : "settled"} after ${settle.ms.toFixed(0)} ms over ${settle.gaps.length} frames; frame while settling: median ${median(settle.gaps).toFixed(1)} ms, p95 ${quantile(settle.gaps, 0.95).toFixed(1)} ms, max ${Math.max(...settle.gaps).toFixed(1)} ms`,
  );
  // A look at the settled graph, once its full frame is drawn.
  if (process.env.GRAPH_SCREENSHOT)
    writeFileSync(
      process.env.GRAPH_SCREENSHOT,
      Buffer.from(
        (
          await run(
            `return document.querySelector('canvas[aria-label="Relationship graph"]').toDataURL("image/png")`,
          )
        ).split(",")[1],
        "base64",
      ),
    );
  const interaction = await app.client.executeAsyncScript(
    `const done = arguments[0];
     const canvas = document.querySelector('canvas[aria-label="Relationship graph"]');
     const box = canvas.getBoundingClientRect();
     const at = (dx) => ({ clientX: box.left + box.width / 2 + dx, clientY: box.top + box.height / 2, pointerId: 1, bubbles: true });
     const gaps = { pan: [], zoom: [] };
     let step = 0;
     let last;
     canvas.dispatchEvent(new PointerEvent("pointerdown", at(0)));
     const frame = (now) => {
       if (last !== undefined) (step <= 120 ? gaps.pan : gaps.zoom).push(now - last);
       last = now;
       step += 1;
       if (step <= 120) canvas.dispatchEvent(new PointerEvent("pointermove", at((step % 40) * 4)));
       else if (step === 121) canvas.dispatchEvent(new PointerEvent("pointerup", at(0)));
       else if (step <= 241) canvas.dispatchEvent(new WheelEvent("wheel", { deltaY: step % 60 < 30 ? -100 : 100, clientX: box.left + 10, clientY: box.top + 10, bubbles: true, cancelable: true }));
       else { done(gaps); return; }
       requestAnimationFrame(frame);
     };
     requestAnimationFrame(frame);`,
    [],
  );
  for (const kind of ["pan", "zoom"]) {
    const gaps = interaction[kind];
    console.log(
      `${kind}: frame median ${median(gaps).toFixed(1)} ms, p95 ${quantile(gaps, 0.95).toFixed(1)} ms, max ${Math.max(...gaps).toFixed(1)} ms over ${gaps.length} frames`,
    );
  }
}
