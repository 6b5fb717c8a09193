// Bundles the TypeScript benchmark for Node (no TypeScript loader is installed) and runs it with the garbage
// collector exposed, so that each measure starts on a collected heap instead of paying for the one before it.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "rolldown";

const here = fileURLToPath(new URL(".", import.meta.url));
const outDir = mkdtempSync(join(tmpdir(), "story-canvas-bench-"));
const outFile = join(outDir, "benchmark.mjs");
try {
  await build({
    input: join(here, "benchmark.ts"),
    platform: "node",
    output: { file: outFile, format: "esm" },
    logLevel: "silent",
  });
  execFileSync(process.execPath, ["--expose-gc", outFile], { cwd: join(here, "..", ".."), stdio: "inherit" });
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
