// The sample story's files, as the story model writes them, for desktop tests that open a universe
// holding a story with a canvas to show.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { build } from "rolldown";
import { repoRoot } from "./session.mjs";

export async function sampleStoryFiles() {
  const outDir = mkdtempSync(join(tmpdir(), "sample-story-bundle-"));
  try {
    const file = join(outDir, "files.mjs");
    await build({
      input: join(
        repoRoot,
        "apps/brindlewick/model/fixtures/sampleStoryFiles.ts",
      ),
      platform: "node",
      output: { file, format: "esm" },
      logLevel: "silent",
    });
    return (await import(pathToFileURL(file).href)).sampleStoryFiles();
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}
