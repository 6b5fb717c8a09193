// Canvas graph of the generated 1,000-event / 10,000-beat story: the sequence scope as the root rebuilds it after
// every commit (after an edit elsewhere, and after a text edit, which recounts every event's text), the same in
// the logic layer and after an automatic layout, and one event's inside; against a plain copy of the same
// records in the same run (structuredClone of the project), the floor of any pass that touches every record.
// Rounds alternate the measures, so a busy moment of the shared machine falls on all of them alike.
import { performance } from "node:perf_hooks";
import { applyAutoLayout } from "../../apps/brindlewick/model/canvas/autoLayout";
import { buildCanvasGraph } from "../../apps/brindlewick/model/canvas/buildCanvasGraph";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { generateProject } from "../story-model/generateProject";

const EVENTS = 1000;
const BEATS_PER_EVENT = 10;
const WARM_UP_ROUNDS = 3;
const ROUNDS = 15;

const project = normalizeProject(generateProject(EVENTS, BEATS_PER_EVENT));
const eventScope = { kind: "event" as const, id: "event:e500" };

const measures: [string, () => unknown][] = [
  ["baseline: structuredClone of the project", () => structuredClone(project)],
  ["buildCanvasGraph, sequence scope", () => buildCanvasGraph(project)],
  // A text edit replaces the script list: every event's counts and the block index are made again.
  [
    "buildCanvasGraph, sequence scope, after a text edit",
    () =>
      buildCanvasGraph({
        ...project,
        scriptDocuments: [...project.scriptDocuments],
      }),
  ],
  [
    "buildCanvasGraph, sequence scope, logic layer",
    () => buildCanvasGraph(project, { canvasLayerMode: "logic" }),
  ],
  [
    "applyAutoLayout (branching) + buildCanvasGraph",
    () => buildCanvasGraph(applyAutoLayout(project, "branching")),
  ],
  [
    "buildCanvasGraph, one event's scope",
    () => buildCanvasGraph(project, { scope: eventScope }),
  ],
];

function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Present when run through run.mjs: the copy's garbage would otherwise be collected during the next measure.
const collectGarbage = (globalThis as { gc?: () => void }).gc;

const samples = measures.map(() => [] as number[]);
for (let round = 0; round < WARM_UP_ROUNDS + ROUNDS; round += 1) {
  measures.forEach(([, run], index) => {
    collectGarbage?.();
    const start = performance.now();
    run();
    const elapsed = performance.now() - start;
    if (round >= WARM_UP_ROUNDS) samples[index].push(elapsed);
  });
}

const graph = buildCanvasGraph(project);
console.log(
  `${EVENTS} events, ${EVENTS * BEATS_PER_EVENT} beats; sequence graph: ${graph.nodes.length} nodes, ${graph.edges.length} edges`,
);
console.log(
  `median of ${ROUNDS} alternated rounds after ${WARM_UP_ROUNDS} warm-up rounds (ms)`,
);
const floor = median(samples[0]);
measures.forEach(([name], index) => {
  const value = median(samples[index]);
  console.log(
    `${name.padEnd(52)} ${value.toFixed(2).padStart(8)}  ${(value / floor).toFixed(2)}x  min ${Math.min(...samples[index]).toFixed(2)}`,
  );
});
