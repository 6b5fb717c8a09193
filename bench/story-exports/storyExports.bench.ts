import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, bench, describe } from "vitest";
import { buildExportBundle } from "../../apps/brindlewick/model/exports/exportBundle";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { MANIFEST_PATH } from "../../apps/universe/storyLayout";
import { toJsonText } from "../../apps/universe/jsonText";
import { buildStoryFileSet, type StoryFile } from "../../apps/brindlewick/model/storyFiles";
import { importTwineStory } from "../../apps/brindlewick/model/twineImport";
import { validateStoryProject } from "../../apps/brindlewick/model/validator";
import { fakeUniverseCommands, simpleReaders } from "../../apps/brindlewick/storage/fixtures/fakeUniverseCommands";
import { buildStoryWorkspace } from "../../apps/brindlewick/storage/storyWorkspace";
import { createUniverseBridge } from "../../apps/brindlewick/storage/universeBridge";
import { generateProject } from "../story-model/generateProject";

const EVENTS = 1000;
const BEATS_PER_EVENT = 10;
const project = normalizeProject(generateProject(EVENTS, BEATS_PER_EVENT));
const twineHtml = buildExportBundle(project, "twine").content;
const options = { warmupIterations: 3, iterations: 15, time: 0 };

const root = mkdtempSync(join(tmpdir(), "story-exports-bench-"));
const manifest = { version: "0.2", activeStoryId: "bench", stories: [{ id: "bench", name: "Bench", path: ".orvanel/.brindlewick/stories/bench/story.json", updatedAt: "" }] };
const workspace = buildStoryWorkspace([{ relativePath: MANIFEST_PATH, content: toJsonText(manifest), modifiedMs: 0 }], simpleReaders);
const universe = createUniverseBridge({ readers: simpleReaders, bridge: () => fakeUniverseCommands(), page: () => undefined });
const fileSet = buildStoryFileSet(project, ".orvanel/.brindlewick/stories/bench");
const files: readonly StoryFile[] = fileSet.ok ? fileSet.files : [];
let opened: ReturnType<typeof buildStoryWorkspace> | undefined;
mkdirSync(join(root, "opened", ".orvanel/.brindlewick"), { recursive: true });
writeFileSync(join(root, "opened", MANIFEST_PATH), toJsonText(manifest));
afterAll(() => rmSync(root, { recursive: true, force: true }));

describe(`story validator and exports, ${EVENTS} events and ${EVENTS * BEATS_PER_EVENT} beats`, () => {
  bench("baseline: JSON copy of the normalised project", () => {
    JSON.parse(JSON.stringify(project));
  }, options);

  bench("validateStoryProject", () => {
    validateStoryProject(project);
  }, options);

  for (const mode of ["runtime", "ink", "gameData", "twine"]) {
    bench(`export ${mode}`, () => {
      buildExportBundle(project, mode);
    }, options);
  }

  bench("Twine import of the exported story", () => {
    importTwineStory(twineHtml);
  }, options);
});

describe(`saving the story's ${files.length} files`, () => {
  bench("floor: write the same files with plain writes", () => {
    for (const file of files) {
      const path = join(root, "floor", ...file.path.split("/"));
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, file.content);
    }
  }, options);

  bench("saveUniverseStory, every file (stand-in host over a real folder)", async () => {
    const result = await universe.saveUniverseStory(join(root, "universe"), workspace, project, null);
    if (!result.ok) throw new Error(result.message ?? "save failed");
  }, options);

  let take = 0;
  bench(
    "saveUniverseStory after renaming one event (opened universe)",
    async () => {
      take += 1;
      const events = project.events.map((event, index) => (index === 500 ? { ...event, name: `Event 500, take ${take}` } : event));
      const result = await universe.saveUniverseStory(join(root, "opened"), opened!, { ...project, events }, null);
      if (!result.ok) throw new Error(result.message ?? "save failed");
    },
    {
      ...options,
      async setup() {
        if (opened) return;
        const first = await universe.saveUniverseStory(join(root, "opened"), workspace, project, null);
        if (!first.ok) throw new Error(first.message ?? "save failed");
        opened = (await universe.openUniversePath(join(root, "opened"))).workspace;
      },
    },
  );
});
