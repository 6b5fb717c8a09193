// Times `index_vault` as the page sees it in the real window: from `invoke` to the usable object,
// on a generated universe, against the raw read of the same files measured in the same run, one
// floor run before each call. While each call runs, the page records the longest gap between two
// animation frames and sends a cheap command every 10 ms, recording the slowest answer. Two warm-up
// calls, then the median of `ROUNDS` (default 9) pairs; all of it idle, then again with six busy
// processes that the benchmark starts and stops itself.
//
//   node bench/index-vault/generate.mjs [folder]
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/index-vault/page.mjs <folder>
//
// The floor comes from `index_vault_bench` (a build with -DVORNE_BUILD_BENCH=ON); without it only
// the page's figures are printed.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { answerDialogs, repoRoot, startApp } from "../../e2e/desktop/session.mjs";
import { startBusyLoad } from "../common/busyLoad.mjs";

const universe = process.argv[2];
if (!universe) {
  console.error("usage: page.mjs <generated universe folder>");
  process.exit(2);
}
const rounds = Number(process.env.ROUNDS ?? 9) + 2;
const benchDriver = resolve(repoRoot, process.env.BUILD_DIR ?? "build", "index_vault_bench");

// The in-process figures and the floor: medians of `runs` alternating runs.
function inProcess(runs) {
  if (!existsSync(benchDriver)) return null;
  const text = execFileSync(benchDriver, [universe, String(runs)], { encoding: "utf8" });
  const figure = (label) => Number(text.match(new RegExp(`${label}\\s+([0-9.]+) ms`))[1]);
  return {
    floor: figure("raw read floor"),
    command: figure("dispatch \\+ record"),
    envelope: figure("reply lines"),
    reply: Number(text.match(/reply text: ([0-9.]+) MiB/)[1]),
  };
}

// One call in the page, with the frame and cheap-command probes running alongside.
const callScript = `const [path, done] = arguments;
  const ipc = window.__VORNE_IPC__;
  let running = true, maxGap = 0, gapEnd = 0, last = 0, slowest = 0, answered = 0, start = 0;
  const frame = (now) => {
    if (last && now - last > maxGap) {
      maxGap = now - last;
      gapEnd = now - start;
    }
    last = now;
    if (running) requestAnimationFrame(frame);
  };
  const ping = () => {
    if (!running) return;
    const sent = performance.now();
    ipc.invoke("path_exists", { path }).then(() => {
      slowest = Math.max(slowest, performance.now() - sent);
      answered += 1;
      setTimeout(ping, 10);
    });
  };
  // Two frames first, so the first gap measured is one the call can cause.
  requestAnimationFrame(() => requestAnimationFrame((now) => {
    last = now;
    requestAnimationFrame(frame);
    performance.clearMarks();
    start = performance.now();
    ping();
    ipc.invoke("index_vault", { path }).then((snapshot) => {
      const end = performance.now();
      // Up to the next frame: a gap that the call's last task held ends only there.
      requestAnimationFrame(() => {
        running = false;
        // The bridge marks when a large reply's bytes are in the page, before it reads them.
        const received = performance.getEntriesByName("vorne-reply-received").at(-1)?.startTime ?? null;
        done({
          ms: end - start,
          files: snapshot.files.length,
          maxGap,
          gapEnd,
          slowest,
          answered,
          // Where the time goes: until the reply's bytes are in the page (the command, its reply
          // text, the transfer), and reading them (in a worker, where the page has one).
          untilReceived: received !== null && received >= start ? received - start : null,
          afterReceived: received !== null && received >= start ? end - received : null,
        });
      });
    }, (error) => done({ failed: String(error) }));
  }));`;

// Parsing alone: the same reply as one string, parsed in the page (no transfer, no decoding).
const parseScript = `const [path, done] = arguments;
  window.__VORNE_IPC__.invoke("index_vault", { path }).then((snapshot) => {
    const text = JSON.stringify({ ok: true, value: snapshot });
    // The same text with every character outside ASCII written as a \\u escape.
    const ascii = text.replace(/[\\u0080-\\uffff]/g, (c) => "\\\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"));
    const median = (values) => values.sort((a, b) => a - b)[2];
    const timed = (bytes) => {
      const times = { decode: [], parse: [] };
      for (let i = 0; i < 5; i += 1) {
        let start = performance.now();
        const decoded = new TextDecoder().decode(bytes);
        times.decode.push(performance.now() - start);
        start = performance.now();
        JSON.parse(decoded);
        times.parse.push(performance.now() - start);
      }
      return { decode: median(times.decode), parse: median(times.parse), bytes: bytes.length };
    };
    done({ utf8: timed(new TextEncoder().encode(text)), ascii: timed(new TextEncoder().encode(ascii)) });
  }, (error) => done({ failed: String(error) }));`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Calls alternating with a floor run each; the first two calls warm up.
async function pairs(app, label) {
  const figures = [];
  for (let round = 0; round < rounds; round += 1) {
    const floor = inProcess(1)?.floor ?? null;
    const figure = await app.client.executeAsyncScript(callScript, [universe]);
    if (figure.failed) throw new Error(figure.failed);
    if (round >= 2) figures.push({ ...figure, floor });
    console.log(
      `${label} round ${round}: ${figure.ms.toFixed(0)} ms (floor ${floor?.toFixed(0)} ms), ${figure.files} files; longest frame gap ${figure.maxGap.toFixed(0)} ms ending at ${figure.gapEnd.toFixed(0)} ms (bytes in at ${figure.untilReceived?.toFixed(0)} ms), ` +
        `slowest cheap command ${figure.slowest.toFixed(0)} ms (${figure.answered} answered)`,
    );
  }
  const pick = (key) => median(figures.map((figure) => figure[key]));
  console.log(`\n${label}: medians of ${figures.length} calls in the window:`);
  console.log(`  invoke to usable object      ${pick("ms").toFixed(0)} ms`);
  if (figures[0].untilReceived !== null) {
    console.log(`    until its bytes are in     ${pick("untilReceived").toFixed(0)} ms`);
    console.log(`    reading them               ${pick("afterReceived").toFixed(0)} ms`);
  }
  console.log(`  longest frame gap            ${pick("maxGap").toFixed(0)} ms (worst ${Math.max(...figures.map((f) => f.maxGap)).toFixed(0)})`);
  console.log(`  slowest cheap command        ${pick("slowest").toFixed(0)} ms (worst ${Math.max(...figures.map((f) => f.slowest)).toFixed(0)})`);
  if (figures[0].floor !== null) {
    console.log(`  raw read floor               ${pick("floor").toFixed(1)} ms`);
    console.log(`  ratio (window / floor)       ${median(figures.map((f) => f.ms / f.floor)).toFixed(2)} (median of the pairs' ratios)\n`);
  }
}

const before = inProcess(5);
const app = await startApp();
try {
  // The universe is granted as the folder picker grants it.
  answerDialogs(app.home, { path: universe });
  const granted = await app.invoke("open_vault_dialog");
  if (!granted.ok) throw new Error(`the universe was not granted: ${JSON.stringify(granted)}`);
  await pairs(app, "idle");
  const stopLoad = startBusyLoad(6);
  try {
    await pairs(app, "loaded by 6 busy processes");
  } finally {
    stopLoad();
  }
  const pieces = await app.client.executeAsyncScript(parseScript, [universe]);
  if (pieces.failed) throw new Error(pieces.failed);
  const after = inProcess(5);
  for (const [label, piece] of [["as UTF-8", pieces.utf8], ["ASCII only (\\u escapes)", pieces.ascii]]) {
    console.log(`in the page alone, the reply as one text, ${label}, ${(piece.bytes / 1048576).toFixed(1)} MiB:`);
    console.log(`  bytes to string              ${piece.decode.toFixed(0)} ms`);
    console.log(`  JSON.parse                   ${piece.parse.toFixed(0)} ms`);
  }
  if (before && after) {
    console.log(`in the process (index_vault_bench, idle, before and after the window's calls):`);
    console.log(`  raw read floor               ${before.floor.toFixed(1)} / ${after.floor.toFixed(1)} ms`);
    console.log(`  command and reply record     ${before.command.toFixed(1)} / ${after.command.toFixed(1)} ms`);
    console.log(`  reply lines                  ${before.envelope.toFixed(1)} / ${after.envelope.toFixed(1)} ms`);
  }
} finally {
  await app.stop();
}
