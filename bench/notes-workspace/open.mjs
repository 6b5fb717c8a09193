// Opening a universe in the notes application until its explorer is usable, against `index_vault`
// alone (from `invoke` to the usable object) on the same universe, in the same window and run,
// alternated: each round calls `index_vault` alone, then opens the universe through the application's
// own "open universe" command. Two universes take turns (each open replaces the other one), so every
// open builds a new index. While each step runs, the page records the longest gap between two
// animation frames. Two warm-up rounds, then the medians of `ROUNDS` (default 7); all of it idle,
// then again with six busy processes that the benchmark starts and stops itself.
//
//   node bench/index-vault/generate.mjs /tmp/vorne-bench-universe
//   node bench/index-vault/generate.mjs /tmp/vorne-docs --docs --notes 6000
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/notes-workspace/open.mjs /tmp/vorne-bench-universe /tmp/vorne-docs
import {
  answerDialogs,
  startApp,
  waitFor,
} from "../../e2e/desktop/session.mjs";
import { startBusyLoad } from "../common/busyLoad.mjs";

const universes = process.argv.slice(2).filter((arg) => !arg.startsWith("--"));
if (universes.length !== 2) {
  console.error("usage: open.mjs <universe folder> <other universe folder>");
  process.exit(2);
}
const rounds = Number(process.env.ROUNDS ?? 7) + 2;
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs `begin` (a script text that starts the step and calls `finish()` once it is over) with the
// frame probe around it.
const probed = (begin) => `const [path, done] = arguments;
  let running = true, maxGap = 0, gapFrom = 0, last = 0, start = 0;
  const frame = (now) => {
    if (last && now - last > maxGap) {
      maxGap = now - last;
      gapFrom = last;
    }
    last = now;
    if (running) requestAnimationFrame(frame);
  };
  const finish = (extra = {}) => {
    running = false;
    done({ ms: performance.now() - start, maxGap, gapFrom: gapFrom - start, marks: marksFrom(start), ...extra });
  };
  const fail = (error) => { running = false; done({ failed: String(error) }); };
  // Every mark of the step, by name: its count and its first and last time from the step's start.
  const marksFrom = (origin) => {
    const names = new Map();
    for (const mark of performance.getEntriesByType("mark")) {
      const at = Math.round(mark.startTime - origin);
      const seen = names.get(mark.name);
      names.set(mark.name, seen ? { ...seen, count: seen.count + 1, last: at } : { count: 1, first: at, last: at });
    }
    return [...names].sort((a, b) => a[1].first - b[1].first);
  };
  // Two frames first, so the first gap measured is one the step can cause.
  requestAnimationFrame(() => requestAnimationFrame((now) => {
    last = now;
    requestAnimationFrame(frame);
    performance.clearMarks();
    start = performance.now();
    ${begin}
  }));`;

const aloneScript = probed(
  `window.__VORNE_IPC__.invoke("index_vault", { path }).then(() => finish(), fail);`,
);

// The application's menu command; the folder picker answers with the universe.
const openScript =
  probed(`window.__VORNE_IPC__._emit("halvenmoor-menu", "hm:file:open-universe");
    const usable = () => {
      if (!running) return;
      const at = (name) => performance.getEntriesByName(name).at(-1)?.startTime;
      const error = document.querySelector(".hm-error-banner")?.textContent;
      if (error) return fail(error);
      if (at("hm:open:usable") !== undefined && document.querySelector(".halvenmoor-app")?.dataset.status === "ready")
        return finish({ read: at("hm:open:read") - at("hm:open:start"), indexed: at("hm:open:indexed") - at("hm:open:start"),
                        records: (at("vorne-reply-records") ?? NaN) - at("hm:open:start") });
      requestAnimationFrame(usable);
    };
    usable();`);

const app = await startApp();
const run = (script, ...args) => app.client.executeScript(script, args);
try {
  await app.client.setTimeouts(undefined, undefined, 300_000);
  // Both universes granted as the folder picker grants them; the notes application opens the first.
  for (const universe of universes) {
    answerDialogs(app.home, { path: universe });
    const granted = await app.invoke("open_vault_dialog");
    if (!granted.ok) throw new Error(`not granted: ${JSON.stringify(granted)}`);
  }
  await run(
    `localStorage.setItem("orvanel-vorne-suite.sharedUniversePath", arguments[0]);
     localStorage.setItem("orvanel-vorne-suite.introSeen", "true");
     setTimeout(() => location.reload(), 0);`,
    universes[0],
  );
  await waitFor(
    async () =>
      (await run(
        `return performance.getEntriesByName("hm:open:usable").length`,
      ).catch(() => 0)) > 0,
    {
      timeout: 120000,
    },
  );

  const step = async (script, universe) => {
    const figure = await app.client.executeAsyncScript(script, [universe]);
    if (figure.failed) throw new Error(figure.failed);
    return figure;
  };
  const phase = async (label) => {
    const figures = new Map(universes.map((universe) => [universe, []]));
    for (let round = 0; round < rounds; round += 1) {
      // The other universe is open: this open replaces it.
      for (const universe of [...universes.slice(1), universes[0]]) {
        const alone = await step(aloneScript, universe);
        answerDialogs(app.home, { path: universe });
        const open = await step(openScript, universe);
        if (round >= 2) figures.get(universe).push({ alone, open });
        // `PROFILE=1`: the page's marks of each open, for finding where its time goes.
        if (process.env.PROFILE)
          console.log(
            [alone, open]
              .flatMap((step) =>
                [
                  ...step.marks,
                  [
                    `(longest frame gap, ${step.maxGap.toFixed(0)} ms, from)`,
                    { count: 1, first: Math.round(step.gapFrom), last: 0 },
                  ],
                ].sort((a, b) => a[1].first - b[1].first),
              )
              .map(
                ([name, { count, first, last }]) =>
                  `    ${name}${count > 1 ? ` x${count} ${first}-${last}` : ` ${first}`} ms`,
              )
              .join("\n"),
          );
        console.log(
          `${label} round ${round} ${universe}: index_vault alone ${alone.ms.toFixed(0)} ms (gap ${alone.maxGap.toFixed(0)}), ` +
            `open until usable ${open.ms.toFixed(0)} ms (gap ${open.maxGap.toFixed(0)}; read ${open.read.toFixed(0)}, records ${open.records.toFixed(0)}, indexed ${open.indexed.toFixed(0)})`,
        );
      }
    }
    for (const [universe, rows] of figures) {
      const pick = (get) => median(rows.map(get));
      console.log(`\n${label}, ${universe}, medians of ${rows.length} rounds:`);
      console.log(
        `  index_vault alone             ${pick((r) => r.alone.ms).toFixed(0)} ms, longest frame gap ${pick((r) => r.alone.maxGap).toFixed(0)} ms`,
      );
      console.log(
        `  open until the explorer is usable ${pick((r) => r.open.ms).toFixed(0)} ms, longest frame gap ${pick((r) => r.open.maxGap).toFixed(0)} ms (worst ${Math.max(...rows.map((r) => r.open.maxGap)).toFixed(0)})`,
      );
      console.log(
        `    records in ${pick((r) => r.open.records).toFixed(0)} ms, front matter read and reply in ${pick((r) => r.open.read).toFixed(0)} ms, index built ${pick((r) => r.open.indexed).toFixed(0)} ms`,
      );
      console.log(
        `  ratio open / alone            ${pick((r) => r.open.ms / r.alone.ms).toFixed(2)} (median of the rounds' ratios)\n`,
      );
    }
  };
  await phase("idle");
  // `IDLE_ONLY=1`: quick tries of a change, without the loaded phase.
  if (!process.env.IDLE_ONLY) {
    const stopLoad = startBusyLoad(6);
    try {
      await phase("loaded by 6 busy processes");
    } finally {
      stopLoad();
    }
  }
} finally {
  await app.stop();
}
