// Bundles the TypeScript benchmark for Node (no TypeScript loader is installed) and runs it. jsdom stays outside
// the bundle, so the bundle is written inside this folder where Node finds the installed packages; it is removed
// afterwards.
import { mkdtempSync, rmSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { build } from "rolldown";

const here = fileURLToPath(new URL(".", import.meta.url));
const outDir = mkdtempSync(join(here, ".bundle-"));
const outFile = join(outDir, "benchmark.mjs");
try {
  await build({
    input: join(here, "benchmark.ts"),
    platform: "node",
    external: ["jsdom"],
    output: { file: outFile, format: "esm" },
    logLevel: "silent",
  });
  process.chdir(join(here, "..", ".."));
  await import(pathToFileURL(outFile).href);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
