// Bundles the TypeScript benchmark for Node (no TypeScript loader is installed) and runs it; an argument
// is not taken.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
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
  process.chdir(join(here, "..", ".."));
  await import(pathToFileURL(outFile).href);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
