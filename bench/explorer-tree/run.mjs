// Bundles the TypeScript benchmark for Node (no TypeScript loader is installed) and runs it.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { build } from "rolldown";

const here = fileURLToPath(new URL(".", import.meta.url));
const outDir = mkdtempSync(join(tmpdir(), "explorer-tree-bench-"));
const outFile = join(outDir, "benchmark.mjs");
try {
  await build({
    input: join(here, "benchmark.tsx"),
    platform: "node",
    output: { file: outFile, format: "esm" },
    logLevel: "warn",
  });
  process.chdir(join(here, "..", ".."));
  await import(pathToFileURL(outFile).href);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
