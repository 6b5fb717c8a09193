// Saves the generated story through the desktop host's story commands from inside its page and times each save.
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { buildStoryFileSet } from "../../apps/brindlewick/model/storyFiles";
import {
  BYTES_PER_CALL,
  FILES_PER_CALL,
  groupFiles,
  planStorySave,
  saveStoryFiles,
} from "../../apps/brindlewick/storage/storySave";
import { createUniverseBridge } from "../../apps/brindlewick/storage/universeBridge";
import { generateProject } from "../story-model/generateProject";

type Ipc = { invoke(command: string, args?: object): Promise<unknown> };
const ipc = (): Ipc =>
  (window as unknown as { __VORNE_IPC__: Ipc }).__VORNE_IPC__;

/** The first save writes every file; each later one renames one event, as an edit in the editor does. */
async function timeSaves(
  universePath: string,
  runs: number,
): Promise<{
  full: number;
  plan: number;
  messageText: number;
  replacedText: number;
  messageChars: number;
  edits: number[];
  normalising: number[];
  fileSets: number[];
}> {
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
  const planStarted = performance.now();
  const planned = planStorySave(workspace, project);
  // The files are serialised as they are reached; all of them, here.
  const plannedFiles = "refusal" in planned ? [] : [...planned.files];
  const plan = performance.now() - planStarted;
  // The page's share of sending it: the message text of each group of files, written by the engine alone and
  // through the bridge client's replacer over every value.
  const groups =
    "refusal" in planned
      ? []
      : groupFiles(plannedFiles, FILES_PER_CALL, BYTES_PER_CALL).map(
          (group) => ({
            token: "t",
            command: "save_universe_text_files",
            args: {
              universePath,
              files: group.map((file) => ({
                relativePath: file.path,
                content: file.content,
              })),
            },
          }),
        );
  let textStarted = performance.now();
  let messageChars = 0;
  for (const call of groups) messageChars += JSON.stringify(call).length;
  const messageText = performance.now() - textStarted;
  textStarted = performance.now();
  for (const call of groups) {
    JSON.stringify(call, (_key, value: unknown) =>
      typeof value === "string"
        ? (value as unknown as { toWellFormed(): string }).toWellFormed()
        : value,
    );
  }
  const replacedText = performance.now() - textStarted;
  let last = await save(project, null);
  const full = last.time;
  const edits: number[] = [];
  const normalising: number[] = [];
  const fileSets: number[] = [];
  for (let run = 1; run <= runs; run += 1) {
    const events = project.events.map((event, index) =>
      index === 500 ? { ...event, name: `Event 500, take ${run}` } : event,
    );
    // The editor's commit path normalises every edit before it saves it; timed apart from the save.
    let started = performance.now();
    const edited = normalizeProject({ ...project, events });
    normalising.push(performance.now() - started);
    // The share of building the file set, measured on the same edit just before the save.
    started = performance.now();
    buildStoryFileSet(edited, "bench");
    fileSets.push(performance.now() - started);
    last = await save(edited, last.modifiedMs);
    edits.push(last.time);
  }
  return {
    full,
    plan,
    messageText,
    replacedText,
    messageChars,
    edits,
    normalising,
    fileSets,
  };
}

/**
 * First saves of the whole story into fresh universes, alternating one file per call (eight in flight, the
 * single-file command) with groups of files per call, so that both meet the same load.
 */
async function timeFirstSaves(
  universePaths: readonly string[],
): Promise<{ perFile: number[]; grouped: number[] }> {
  const universe = createUniverseBridge({
    readers: {
      buildCanonIndex: () => ({ canonRefs: [] }),
      readStoryUniverseProfile: () => undefined,
    },
  });
  const project = normalizeProject(generateProject(1000, 10));
  const perFile: number[] = [];
  const grouped: number[] = [];
  for (const [index, universePath] of universePaths.entries()) {
    const { workspace } = await universe.openUniversePath(universePath);
    const started = performance.now();
    const result =
      index % 2 === 0
        ? await saveStoryFiles(
            workspace,
            project,
            null,
            (path, content, expected) =>
              universe.saveUniverseTextFile(
                universePath,
                path,
                content,
                expected,
              ),
          )
        : await universe.saveUniverseStory(
            universePath,
            workspace,
            project,
            null,
          );
    if (!result.ok) throw new Error(result.message ?? "save failed");
    (index % 2 === 0 ? perFile : grouped).push(performance.now() - started);
  }
  return { perFile, grouped };
}

/**
 * Where a save's time goes: `count` calls with `inFlight` of them under way at once, first the bridge alone
 * (`bridge_status`), then small writes into one folder of a story-like depth. Each figure is the whole batch.
 */
async function timeCalls(
  universePath: string,
  count: number,
  inFlight: number,
  bytes: number,
  grouping: { files: number; inFlight: number } = { files: 128, inFlight: 4 },
): Promise<{ status: number; write: number; groupedWrite: number }> {
  const batch = async (call: (index: number) => Promise<unknown>) => {
    let next = 0;
    const started = performance.now();
    const lane = async () => {
      while (next < count) {
        const index = next;
        next += 1;
        await call(index);
      }
    };
    await Promise.all(Array.from({ length: inFlight }, lane));
    return performance.now() - started;
  };
  // Opening the folder grants it for this session's writes.
  await ipc().invoke("read_universe_folder", { path: universePath });
  const content = "x".repeat(bytes);
  const status = await batch(() => ipc().invoke("bridge_status"));
  const grouped = `probe/grouped-${Math.random().toString(36).slice(2)}/sequences/main/events`;
  const groupSize = grouping.files;
  const groups = Math.ceil(count / groupSize);
  let nextGroup = 0;
  const groupStarted = performance.now();
  await Promise.all(
    Array.from({ length: grouping.inFlight }, async () => {
      while (nextGroup < groups) {
        const at = nextGroup;
        nextGroup += 1;
        const files = Array.from(
          { length: Math.min(groupSize, count - at * groupSize) },
          (_, i) => ({
            relativePath: `${grouped}/event-${at * groupSize + i}.json`,
            content,
          }),
        );
        await ipc().invoke("save_universe_text_files", { universePath, files });
      }
    }),
  );
  const groupedWrite = performance.now() - groupStarted;
  const folder = `probe/${inFlight}-${Math.random().toString(36).slice(2)}/sequences/main/events`;
  const write = await batch((index) =>
    ipc().invoke("save_universe_text_file", {
      universePath,
      relativePath: `${folder}/event-${index}.json`,
      content,
    }),
  );
  return { status, write, groupedWrite };
}

(window as unknown as { storySaveBench: unknown }).storySaveBench = {
  timeSaves,
  timeCalls,
  timeFirstSaves,
};
