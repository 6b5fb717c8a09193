// Writes the sample story into a universe folder, for the canvas test in the desktop window.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { sampleStoryFiles } from "../../apps/brindlewick/model/fixtures/sampleStoryFiles";

const universe = process.argv[2];

function withMissingEvent(story: { sequences?: { eventIds: string[] }[] }) {
  story.sequences?.[0]?.eventIds.push("event:gone");
  return story;
}
for (const file of sampleStoryFiles()) {
  const path = join(universe, file.path);
  mkdirSync(dirname(path), { recursive: true });
  // One sequence names an event that is gone: the validator reports it, and the canvas can locate it.
  const content = path.endsWith("story.json")
    ? JSON.stringify(withMissingEvent(JSON.parse(file.content)), null, 2)
    : file.content;
  writeFileSync(path, content);
}
