// The story storage layer, loaded into a plain page for the browser test: it exposes one function that opens a
// folder handle as a universe, saves a story into it and opens it again.
import { sampleProjectInput } from "../../apps/brindlewick/model/fixtures/sampleProject";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { MANIFEST_PATH } from "../../apps/universe/storyLayout";
import { toJsonText } from "../../apps/universe/jsonText";
import { scanBrowserUniverse, writeBrowserUniverseFile, type FolderHandle } from "../../apps/brindlewick/storage/browserFolder";
import type { StoryUniverseReaders } from "../../apps/brindlewick/storage/storyWorkspace";
import { createUniverseBridge } from "../../apps/brindlewick/storage/universeBridge";

const readers: StoryUniverseReaders = {
  buildCanonIndex: () => ({ canonRefs: [] }),
  readStoryUniverseProfile: () => undefined,
};

async function saveAndReopen(folder: FolderHandle) {
  const manifest = { version: "0.2", activeStoryId: "harbor", stories: [{ id: "harbor", name: "Harbor Lights", path: "x", updatedAt: "" }] };
  await writeBrowserUniverseFile(folder, MANIFEST_PATH, toJsonText(manifest));
  const universe = createUniverseBridge({ readers, bridge: () => undefined, page: () => ({ showDirectoryPicker: async () => folder, locale: "en" }) });
  const opened = await universe.openUniverseDialog();
  if (!opened) throw new Error("no universe");
  const saved = await universe.saveUniverseStory(opened.path, opened.workspace, normalizeProject(sampleProjectInput), opened.workspace.storyModifiedMs);
  const reopened = await universe.openUniversePath(opened.path);
  const snapshot = await scanBrowserUniverse(folder);
  let refusal = "";
  try {
    await universe.saveUniverseTextFile(opened.path, "../outside.json", "{}");
  } catch (error) {
    refusal = (error as Error).message;
  }
  return {
    path: opened.path,
    saved: { ok: saved.ok, storyPath: saved.storyPath, storyModifiedMs: typeof saved.storyModifiedMs },
    events: reopened.workspace.activeProject.events.map((event) => event.id),
    dialogueBeats: reopened.workspace.activeProject.events[0].dialogues[0].beats.map((beat) => beat.id),
    files: snapshot.files.map((file) => file.relativePath),
    refusal,
  };
}

(window as unknown as { storyStorage: unknown }).storyStorage = { saveAndReopen };
