// Cold start of the suite against an empty WebKitGTK window, in the same run: from starting the
// process to the first command the page sends being answered, and the page's web process's
// resident memory once it has settled. Each start gets a fresh home (no universe, no stored
// state). Rounds alternate between the two programs; medians are reported.
//
//   cmake -S apps/suite/native -B build -G Ninja -DVORNE_BUILD_BENCH=ON && cmake --build build -j3
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/cold-start/cold_start.mjs
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { performance } from "node:perf_hooks";
import { pageProcess } from "../common/processes.mjs";
import { mappingKinds, residentByKind } from "./mappings.mjs";

const repoRoot = resolve(import.meta.dirname, "../..");
const buildDir = resolve(repoRoot, process.env.BUILD_DIR ?? "build");
const rounds = Number(process.env.ROUNDS ?? 7);
const settleMs = Number(process.env.SETTLE_MS ?? 3000);
const programs = {
  "empty window": { binary: join(buildDir, "empty_window_bench"), env: {} },
  // SUITE_BINARY: another build of the suite to compare (it must log its answers the same way).
  suite: { binary: process.env.SUITE_BINARY ?? join(buildDir, "orvanel-vorne"), env: { G_MESSAGES_DEBUG: "vorne-bridge" } },
};
// BEFORE_BINARY: an earlier build of the suite, started in the same rounds, to measure a change against.
if (process.env.BEFORE_BINARY) programs.before = { binary: process.env.BEFORE_BINARY, env: { G_MESSAGES_DEBUG: "vorne-bridge" } };
// VARIANTS: "name=path name=path": more builds of the suite in the same rounds, such as builds with
// parts of the page left out, to split a difference between them.
for (const variant of (process.env.VARIANTS ?? "").split(/\s+/).filter(Boolean)) {
  const [name, binary] = variant.split("=");
  programs[name] = { binary, env: { G_MESSAGES_DEBUG: "vorne-bridge" } };
}
const wait = (ms) => new Promise((done) => setTimeout(done, ms));

async function coldStart({ binary, env }) {
  const home = mkdtempSync(join(tmpdir(), "vorne-cold-start-"));
  for (const sub of [".config", ".local/share", ".cache"]) mkdirSync(join(home, sub), { recursive: true });
  const start = performance.now();
  // Its own process group, so it and the processes it starts are ended together.
  const child = spawn(binary, [], {
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, ".config"), XDG_DATA_HOME: join(home, ".local/share"),
      XDG_CACHE_HOME: join(home, ".cache"), ...env },
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  try {
    const answeredMs = await new Promise((done, failed) => {
      let seen = "";
      // GLib writes debug messages to standard output.
      const watch = (chunk) => {
        seen += chunk;
        if (seen.includes("answered")) done(performance.now() - start);
      };
      child.stdout.on("data", watch);
      child.stderr.on("data", watch);
      child.once("exit", (code) => failed(new Error(`${binary} exited (${code}) before answering: ${seen}`)));
      setTimeout(() => failed(new Error(`${binary} answered nothing in 60 s`)), 60000);
    });
    await wait(settleMs);
    const web = pageProcess(child.pid);
    return { answeredMs, webKiB: web.rssKiB, byKind: residentByKind(web.pid) };
  } finally {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {
      // already gone
    }
    await new Promise((done) => (child.exitCode !== null ? done() : child.once("exit", done)));
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = Object.fromEntries(Object.keys(programs).map((name) => [name, []]));
// One start of each first, untimed: the files of both programs are then in the cache.
for (const program of Object.values(programs)) await coldStart(program);
for (let round = 0; round < rounds; round += 1) {
  for (const [name, program] of Object.entries(programs)) {
    const result = await coldStart(program);
    results[name].push(result);
    console.log(`round ${round} ${name}: first answer ${result.answeredMs.toFixed(0)} ms, web process ${(result.webKiB / 1024).toFixed(0)} MiB`);
  }
}
const figure = (name, key) => median(results[name].map((result) => result[key]));
const floor = { ms: figure("empty window", "answeredMs"), kib: figure("empty window", "webKiB") };
console.log(`\nmedians of ${rounds}:`);
for (const name of Object.keys(programs)) {
  const ms = figure(name, "answeredMs");
  const kib = figure(name, "webKiB");
  const ratios = name === "empty window" ? "" : `; ratios: start ${(ms / floor.ms).toFixed(2)}, memory ${(kib / floor.kib).toFixed(2)}`;
  console.log(`  ${name}: first answer ${ms.toFixed(0)} ms, web process ${(kib / 1024).toFixed(0)} MiB${ratios}`);
}
// Where the web process's memory is: the median of each kind of mapping over the rounds.
console.log(`\nweb process resident MiB by mapping, medians of ${rounds}:`);
console.log(["", ...Object.keys(programs)].map((cell) => cell.padStart(16)).join(""));
for (const kind of mappingKinds) {
  const cells = Object.keys(programs).map((name) => (median(results[name].map((result) => result.byKind[kind])) / 1024).toFixed(1));
  console.log([kind, ...cells].map((cell) => cell.padStart(16)).join(""));
}
