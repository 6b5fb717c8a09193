// The Flow Map's worker work in Node on a generated universe on disk: the texts arriving in chunks, the map's
// build, its layout's start and its ticks, each timed apart. Drawing is left out (Node has no canvas). The
// figures are the process's processor time, which a busy machine stretches far less than the clock.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { performance } from "node:perf_hooks";
import { createFlowMapEngine } from "../../apps/halvenmoor/flowMap/flowMapEngine";
import { isMapNote } from "../../apps/halvenmoor/flowMap/flowMapModel";
import type {
  FlowMapReply,
  FlowMapRequest,
} from "../../apps/halvenmoor/flowMap/flowMapWire";
import { defaultGraphSettings } from "../../apps/halvenmoor/model/notesSettings";
import { buildVaultIndex } from "../../apps/halvenmoor/model/vaultIndex";
import type { VaultFile } from "../../apps/universe/vaultSnapshot";

const root = process.argv[2];
const rounds = Number(process.argv[3] ?? 5);
if (!root)
  throw new Error("usage: engine.mjs <generated universe folder> [rounds]");

const walk = (folder: string): string[] =>
  readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory()
      ? walk(join(folder, entry.name))
      : [join(folder, entry.name)],
  );
const files: VaultFile[] = walk(root)
  .filter((path) => path.endsWith(".md"))
  .map((absolutePath) => ({
    relativePath: relative(root, absolutePath),
    absolutePath,
    content: readFileSync(absolutePath, "utf8"),
    binary: false,
    modifiedMs: 0,
  }))
  .sort((a, b) => (a.relativePath < b.relativePath ? -1 : 1));
const index = buildVaultIndex({
  rootPath: root,
  files,
  directories: [],
  errors: [],
});
const notes = index.markdownFiles.filter((file) =>
  isMapNote(file.relativePath),
);

// The chunks as the window makes them (about 256 K characters each), made before the clock starts.
const chunks: { paths: string[]; contents: string[] }[] = [];
for (let at = 0; at < notes.length;) {
  const chunk = { paths: [] as string[], contents: [] as string[] };
  for (let size = 0; at < notes.length && size < 1 << 18; at++) {
    chunk.paths.push(notes[at]!.relativePath);
    chunk.contents.push(notes[at]!.content);
    size += notes[at]!.content.length;
  }
  chunks.push(chunk);
}

/** Processor time of this process in milliseconds. */
const cpu = () => {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
};
const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const phases: Record<string, number[]> = {};
const note = (name: string, ms: number) => (phases[name] ??= []).push(ms);
const forces = {
  linkDistance: 110,
  linkForce: 0.45,
  repelForce: 240,
  centerForce: 0.08,
};

let nodes = 0;
let links = 0;
for (let round = 0; round <= rounds; round++) {
  const waiting: (() => void)[] = [];
  let lastReply: FlowMapReply | undefined;
  nodes = 0;
  const answerTo = createFlowMapEngine({
    later: (step) => waiting.push(step),
    now: () => performance.now(),
    sliceMs: 100,
  });
  const receive = (request: FlowMapRequest) =>
    answerTo(request, (reply) => {
      if (!reply) return;
      lastReply = reply;
      if (reply.kind === "nodes") nodes += reply.nodes.ids.length;
      if (reply.kind === "graph") links = reply.links.sources.length;
    });
  receive({
    kind: "source",
    source: 1,
    paths: index.markdownFiles.map((file) => file.relativePath),
  });
  let start = cpu();
  for (const chunk of chunks) receive({ kind: "texts", source: 1, ...chunk });
  for (let at = 0; at < index.entities.length; at += 300)
    receive({
      kind: "entities",
      source: 1,
      entities: index.entities.slice(at, at + 300),
    });
  const received = cpu() - start;
  start = cpu();
  receive({
    kind: "build",
    build: 1,
    source: 1,
    settings: defaultGraphSettings,
    activePath: null,
    forces,
  });
  const built = cpu() - start;
  start = cpu();
  while (waiting.length > 0) waiting.shift()!();
  const laidOut = cpu() - start;
  if (lastReply?.kind !== "positions" || !lastReply.done)
    throw new Error("the layout did not end");
  if (round === 0) continue;
  note("texts and entities received", received);
  note("build to the map's reply", built);
  note("layout", laidOut);
  note("total", received + built + laidOut);
}
console.log(
  `Flow Map worker on ${nodes} nodes and ${links} links, processor time, median of ${rounds} rounds after a warm-up:`,
);
for (const [name, values] of Object.entries(phases))
  console.log(
    `  ${name}: ${median(values).toFixed(0)} ms (${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)})`,
  );
