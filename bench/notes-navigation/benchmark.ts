// Palette search per keystroke and Flow Map layout time on a generated universe of 10,000 notes.
import { performance } from "node:perf_hooks";
import { buildFlowMap } from "../../apps/halvenmoor/flowMap/flowMapModel";
import {
  createLayout,
  initialPositions,
  tickLayoutSlice,
} from "../../apps/suite/web/ui/forceGraph/forceLayout";
import { nodeRadius } from "../../apps/halvenmoor/flowMap/graphDrawing";
import { defaultGraphSettings } from "../../apps/halvenmoor/model/notesSettings";
import { buildVaultIndex } from "../../apps/halvenmoor/model/vaultIndex";
import { buildFileEntries } from "../../apps/halvenmoor/palette/paletteEntries";
import {
  createPaletteSearch,
  fileCandidateIndex,
} from "../../apps/halvenmoor/palette/paletteSearch";
import type { FileAccessStat } from "../../apps/halvenmoor/workspace/model/frecency";
import { generateUniverse } from "../notes-index/generateUniverse";

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const index = buildVaultIndex(generateUniverse({ noteCount: 10_000 }));
const files = buildFileEntries(index.entities);
const now = Date.now();
const stats: FileAccessStat[] = files.slice(0, 100).map((file, position) => ({
  path: file.path,
  count: 1 + (position % 9),
  lastAccessed: now - position * 3_600_000,
}));

// The gram index is built once per file list (when the palette opens); timed apart from the keystrokes.
const builds: number[] = [];
for (let round = 0; round < 5; round++) {
  const fresh = [...files];
  const start = performance.now();
  fileCandidateIndex(fresh);
  builds.push(performance.now() - start);
}
console.log(
  `palette file index build, 10,000 notes: median ${median(builds).toFixed(1)} ms`,
);

function keystrokes(withStats: boolean): {
  median: number;
  worst: number;
  byLength: number[];
} {
  const typed = "note 004 emb";
  const samples: number[] = [];
  const byLength: number[][] = Array.from({ length: typed.length }, () => []);
  for (let round = 0; round < 6; round++) {
    const search = createPaletteSearch({
      files,
      commands: [],
      headers: [],
      tags: [],
      recentFiles: [],
      favorites: [],
      fileAccessStats: withStats ? stats : [],
      quickSwitcherMode: false,
    });
    for (let length = 1; length <= typed.length; length++) {
      const start = performance.now();
      search(typed.slice(0, length), now);
      const elapsed = performance.now() - start;
      if (round > 0) {
        samples.push(elapsed);
        byLength[length - 1]!.push(elapsed);
      }
    }
  }
  return {
    median: median(samples),
    worst: Math.max(...samples),
    byLength: byLength.map(median),
  };
}

for (const withStats of [false, true]) {
  const result = keystrokes(withStats);
  console.log(
    `palette, 10,000 notes${withStats ? ", 100 access stats" : ""}: keystroke median ${result.median.toFixed(2)} ms, ` +
      `worst ${result.worst.toFixed(2)} ms; median by query length ${result.byLength.map((value) => value.toFixed(1)).join(" ")}`,
  );
}

let start = performance.now();
const graph = buildFlowMap(index, defaultGraphSettings, null);
console.log(
  `buildFlowMap: ${graph.nodes.length} nodes, ${graph.links.length} links in ${(performance.now() - start).toFixed(1)} ms`,
);

const settings = defaultGraphSettings;
// The whole generated graph, then its first 50,000 links: the size the Flow Map is tuned for.
for (const linkCount of [graph.links.length, 50_000]) {
  const kept = graph.links.slice(0, linkCount);
  start = performance.now();
  const starts = initialPositions(
    graph.nodes.map((node) => node.id),
    kept,
    new Map(),
    1000,
    800,
    settings.linkDistance,
  );
  const nodes = graph.nodes.map((node, position) => ({
    id: node.id,
    radius: nodeRadius(node, 1),
    ...starts[position]!,
  }));
  const links = kept.map((link) => ({
    source: link.source,
    target: link.target,
  }));
  const simulation = createLayout(nodes, links, settings);
  // As the layout worker runs it: through its tick budget, until it has cooled.
  const run = { ticks: 0, startedAt: start };
  while (!tickLayoutSlice(simulation, run, 100, () => performance.now()));
  const settle = performance.now() - start;
  console.log(
    `force layout, ${links.length} links: stopped after ${run.ticks} ticks (alpha ${simulation.alpha().toFixed(3)}) ` +
      `in ${settle.toFixed(0)} ms (${(settle / run.ticks).toFixed(1)} ms per tick incl. start positions, no drawing)`,
  );
}
