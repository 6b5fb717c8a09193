// Times saving the generated story (1,000 events, 10,000 beats) through the real desktop host: the page calls
// the story commands over the bridge, one file after another, as the editor does. Needs a build (BUILD_DIR)
// and runs under xvfb-run and dbus-run-session like the desktop tests.
import {
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build } from "rolldown";
import { repoRoot, startApp } from "../../e2e/desktop/session.mjs";

const outDir = mkdtempSync(join(tmpdir(), "story-save-bench-"));
await build({
  input: join(repoRoot, "bench/story-exports/desktopSave.entry.ts"),
  platform: "browser",
  output: { file: join(outDir, "entry.js"), format: "iife" },
  logLevel: "silent",
});
const app = await startApp();
try {
  const makeUniverse = (name) => {
    const universe = join(app.home, name);
    mkdirSync(join(universe, ".orvanel/.brindlewick"), { recursive: true });
    writeFileSync(
      join(universe, ".orvanel/.brindlewick/manifest.json"),
      JSON.stringify({
        version: "0.2",
        activeStoryId: "bench",
        stories: [{ id: "bench", name: "Bench", path: "x", updatedAt: "" }],
      }),
    );
    return universe;
  };
  const universe = makeUniverse("Bench");
  await app.client.setTimeouts(undefined, undefined, 600_000);
  await app.client.executeScript(
    readFileSync(join(outDir, "entry.js"), "utf8"),
    [],
  );
  // The cost per call, without and with the disk, at several numbers of calls in flight.
  const bytes = Number(process.env.BYTES ?? 8000);
  // GROUPING=files:calls, for example 128:4, the probe's group size and calls in flight.
  const [groupFiles, groupCalls] = (process.env.GROUPING ?? "128:4")
    .split(":")
    .map(Number);
  const grouping = { files: groupFiles, inFlight: groupCalls };
  for (const inFlight of (process.env.IN_FLIGHT ?? "1,8,32")
    .split(",")
    .map(Number)) {
    const calls = await app.client.executeAsyncScript(
      `const [path, inFlight, bytes, grouping, done] = arguments;
       window.storySaveBench.timeCalls(path, 2000, inFlight, bytes, grouping).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
      [universe, inFlight, bytes, grouping],
    );
    if (!calls.ok) throw new Error(calls.rejection);
    console.log(
      `2,000 calls, ${inFlight} in flight: bridge_status ${calls.value.status.toFixed(0)} ms; ${bytes}-byte writes into one folder ${calls.value.write.toFixed(0)} ms, in groups of ${grouping.files} (${grouping.inFlight} calls in flight) ${calls.value.groupedWrite.toFixed(0)} ms`,
    );
  }
  rmSync(join(universe, "probe"), { recursive: true, force: true });
  if (!process.env.CALLS_ONLY) {
    // The whole story's first save, one file per call against groups per call, alternating.
    const pairs = Number(process.env.PAIRS ?? 3);
    const fresh = Array.from({ length: pairs * 2 }, (_, index) =>
      makeUniverse(`First ${index}`),
    );
    const firsts = await app.client.executeAsyncScript(
      `const [paths, done] = arguments;
       window.storySaveBench.timeFirstSaves(paths).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
      [fresh],
    );
    if (!firsts.ok) throw new Error(firsts.rejection);
    const show = (times) => times.map((time) => time.toFixed(0)).join(", ");
    console.log(
      `first save, one file per call (8 in flight): ${show(firsts.value.perFile)} ms`,
    );
    console.log(
      `first save, groups of files per call:        ${show(firsts.value.grouped)} ms`,
    );
    const result = await app.client.executeAsyncScript(
      `const [path, done] = arguments;
       window.storySaveBench.timeSaves(path, ${Number(process.env.RUNS ?? 9)}).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
      [universe],
    );
    if (!result.ok) throw new Error(result.rejection);
    console.log(
      `first save of the timed series: ${result.value.full.toFixed(0)} ms (building its file set alone, just before: ${result.value.plan.toFixed(0)} ms; the bridge messages' text for it: ${result.value.messageText.toFixed(0)} ms, through a replacer ${result.value.replacedText.toFixed(0)} ms, ${(result.value.messageChars / 1e6).toFixed(1)} million characters)`,
    );
    const median = (times) =>
      [...times].sort((x, y) => x - y)[Math.floor(times.length / 2)].toFixed(0);
    console.log(
      `save after renaming one event (the edit normalised first, as the editor does): median ${median(result.value.edits)} ms over ${result.value.edits.length} runs`,
    );
    console.log(
      `  normalising the edit, before the save: median ${median(result.value.normalising)} ms; building the file set alone: median ${median(result.value.fileSets)} ms`,
    );
  }
} finally {
  await app.stop();
  rmSync(outDir, { recursive: true, force: true });
}
