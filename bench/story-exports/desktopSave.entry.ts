// Saves the generated story through the desktop host's story commands from inside its page and times each save.
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { buildStoryFileSet } from "../../apps/brindlewick/model/storyFiles";
import { createUniverseBridge } from "../../apps/brindlewick/storage/universeBridge";
import { generateProject } from "../story-model/generateProject";

/** The first save writes every file; each later one renames one event, as an edit in the editor does. */
async function timeSaves(
  universePath: string,
  runs: number,
): Promise<{ full: number; edits: number[]; fileSets: number[] }> {
  const universe = createUniverseBridge({
    readers: {
      buildCanonIndex: () => ({ canonRefs: [] }),
      readStoryUniverseProfile: () => undefined,
    },
  });
  const project = normalizeProject(generateProject(1000, 10));
  const { workspace } = await universe.openUniversePath(universePath);
  const save = async (edited: typeof project, expected: number | null) => {
    const started = performance.now();
    const result = await universe.saveUniverseStory(
      universePath,
      workspace,
      edited,
      expected,
    );
    if (!result.ok) throw new Error(result.message ?? "save failed");
    return {
      time: performance.now() - started,
      modifiedMs: result.storyModifiedMs ?? null,
    };
  };
  let last = await save(project, null);
  const full = last.time;
  const edits: number[] = [];
  const fileSets: number[] = [];
  for (let run = 1; run <= runs; run += 1) {
    const events = project.events.map((event, index) =>
      index === 500 ? { ...event, name: `Event 500, take ${run}` } : event,
    );
    // The share of building the file set, on a copy of the edit the save below does not see.
    const started = performance.now();
    buildStoryFileSet(normalizeProject({ ...project, events }), "bench");
    fileSets.push(performance.now() - started);
    last = await save({ ...project, events }, last.modifiedMs);
    edits.push(last.time);
  }
  return { full, edits, fileSets };
}

/** One bridge round trip and one small write, each repeated, for the cost per call. */
async function timeCalls(
  universePath: string,
  count: number,
): Promise<{ status: number; write: number }> {
  const ipc = (
    window as unknown as {
      __VORNE_IPC__: {
        invoke(command: string, args?: object): Promise<unknown>;
      };
    }
  ).__VORNE_IPC__;
  let started = performance.now();
  for (let i = 0; i < count; i += 1) await ipc.invoke("bridge_status");
  const status = (performance.now() - started) / count;
  started = performance.now();
  for (let i = 0; i < count; i += 1) {
    await ipc.invoke("save_universe_text_file", {
      universePath,
      relativePath: `probe/${i}.json`,
      content: "{}",
    });
  }
  return { status, write: (performance.now() - started) / count };
}

(window as unknown as { storySaveBench: unknown }).storySaveBench = {
  timeSaves,
  timeCalls,
};
