// Writes the sample story into a universe folder, for the canvas test in the desktop window.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { sampleStoryFiles } from "../../apps/brindlewick/model/fixtures/sampleStoryFiles";

const universe = process.argv[2];

for (const file of sampleStoryFiles()) {
  const path = join(universe, file.path);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, file.content);
}
