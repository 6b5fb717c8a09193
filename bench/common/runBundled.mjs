// Bundles a TypeScript benchmark for Node (no TypeScript loader is installed) and runs it from the
// repository root; the bundle is removed afterwards.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { build } from "rolldown";

// `external` packages stay outside the bundle; Node then resolves them from the bundle's folder, so
// such a bundle is written beside the benchmark, where the installed packages are found.
export async function runBundled(
  benchDir,
  entry,
  { name, external = [], logLevel = "silent" } = {},
) {
  const outDir =
    external.length > 0
      ? mkdtempSync(join(benchDir, ".bundle-"))
      : mkdtempSync(join(tmpdir(), `${name}-bench-`));
  const outFile = join(outDir, "benchmark.mjs");
  try {
    await build({
      input: join(benchDir, entry),
      platform: "node",
      external,
      output: { file: outFile, format: "esm" },
      logLevel,
    });
    process.chdir(join(benchDir, "..", ".."));
    await import(pathToFileURL(outFile).href);
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}
