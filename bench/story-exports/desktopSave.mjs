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
  const universe = join(app.home, "Bench");
  mkdirSync(join(universe, ".orvanel/.brindlewick"), { recursive: true });
  writeFileSync(
    join(universe, ".orvanel/.brindlewick/manifest.json"),
    JSON.stringify({
      version: "0.2",
      activeStoryId: "bench",
      stories: [{ id: "bench", name: "Bench", path: "x", updatedAt: "" }],
    }),
  );
  await app.client.setTimeouts(undefined, undefined, 600_000);
  await app.client.executeScript(
    readFileSync(join(outDir, "entry.js"), "utf8"),
    [],
  );
  // The cost per call, without and with the disk, at several numbers of calls in flight.
  const bytes = Number(process.env.BYTES ?? 8000);
  for (const inFlight of (process.env.IN_FLIGHT ?? "1,8,32")
    .split(",")
    .map(Number)) {
    const calls = await app.client.executeAsyncScript(
      `const [path, inFlight, bytes, done] = arguments;
       window.storySaveBench.timeCalls(path, 2000, inFlight, bytes).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
      [universe, inFlight, bytes],
    );
    if (!calls.ok) throw new Error(calls.rejection);
    console.log(
      `2,000 calls, ${inFlight} in flight: bridge_status ${calls.value.status.toFixed(0)} ms; ${bytes}-byte writes into one folder ${calls.value.write.toFixed(0)} ms, in groups of 128 (four calls in flight) ${calls.value.groupedWrite.toFixed(0)} ms`,
    );
  }
  rmSync(join(universe, "probe"), { recursive: true, force: true });
  if (!process.env.CALLS_ONLY) {
    const result = await app.client.executeAsyncScript(
      `const [path, done] = arguments;
       window.storySaveBench.timeSaves(path, ${Number(process.env.RUNS ?? 9)}).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
      [universe],
    );
    if (!result.ok) throw new Error(result.rejection);
    const edits = [...result.value.edits].sort((a, b) => a - b);
    console.log(
      `first save, every file: ${result.value.full.toFixed(0)} ms (of which the file set, built alone before: ${result.value.plan.toFixed(0)} ms)`,
    );
    console.log(
      `save after renaming one event: median ${edits[Math.floor(edits.length / 2)].toFixed(0)} ms over ${edits.length} runs`,
    );
    const fileSets = [...result.value.fileSets].sort((a, b) => a - b);
    console.log(
      `of which building the file set (normalising the edited project included): median ${fileSets[Math.floor(fileSets.length / 2)].toFixed(0)} ms`,
    );
  }
} finally {
  await app.stop();
  rmSync(outDir, { recursive: true, force: true });
}
