// The story storage layer, loaded into the desktop page for the end-to-end test: it drives the real story
// commands through the page's bridge.
import { sampleProjectInput } from "../../apps/brindlewick/model/fixtures/sampleProject";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import type { StoryWorkspace } from "../../apps/brindlewick/storage/storyWorkspace";
import { createUniverseBridge } from "../../apps/brindlewick/storage/universeBridge";

const universe = createUniverseBridge({
  readers: { buildCanonIndex: () => ({ canonRefs: [] }), readStoryUniverseProfile: () => undefined },
});
let opened: { path: string; workspace: StoryWorkspace } | undefined;

function summary(workspace: StoryWorkspace) {
  const project = workspace.activeProject;
  return {
    storyModifiedMs: workspace.storyModifiedMs,
    events: project.events.map((event) => ({ id: event.id, name: event.name, transitions: event.transitions.length })),
    beats: project.events.flatMap((event) => [...event.dialogueBeats, ...event.dialogues.flatMap((dialogue) => dialogue.beats)].map((beat) => beat.id)),
    canvas: project.canvas,
  };
}

async function open(path: string) {
  opened = await universe.openUniversePath(path);
  return summary(opened.workspace);
}

async function saveSample(name: string) {
  if (!opened) throw new Error("open a universe first");
  const project = normalizeProject({ ...sampleProjectInput, name });
  const result = await universe.saveUniverseStory(opened.path, opened.workspace, project, opened.workspace.storyModifiedMs);
  return { ok: result.ok, message: result.message, storyPath: result.storyPath ?? null, writtenPaths: result.writtenPaths ?? null };
}

(window as unknown as { storyStorage: unknown }).storyStorage = { open, saveSample };
