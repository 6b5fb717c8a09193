// Vault index build time for generated universes of 10,000 and 20,000 notes (and, given a folder, for that
// folder read as the desktop host reads it), against a floor that only parses every note's front matter with
// the same YAML library. Links, backlinks and findings are worked out on first read: the index alone is what
// opening a universe costs, and "with links" adds reading every entity's backlinks and the findings.
import { performance } from "node:perf_hooks";
import { parse as parseYaml } from "yaml";
import { buildVaultIndex } from "../../apps/halvenmoor/model/vaultIndex";
import type { VaultReadResult } from "../../apps/universe/vaultSnapshot";
import { generateUniverse } from "./generateUniverse";
import { readFolderSnapshot } from "./readFolder";

const warmUpRuns = 3;
const timedRuns = 7;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** The first run (the page always builds an index with code it has not run yet), then the median of warm runs. */
function time(run: () => unknown): { first: number; median: number } {
  const started = performance.now();
  run();
  const first = performance.now() - started;
  for (let i = 1; i < warmUpRuns; i += 1) run();
  const samples: number[] = [];
  for (let i = 0; i < timedRuns; i += 1) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return { first, median: median(samples) };
}

function yamlFloor(snapshot: VaultReadResult): number {
  let keys = 0;
  for (const file of snapshot.files) {
    if (!file.relativePath.endsWith(".md") || !file.content.startsWith("---"))
      continue;
    const end = file.content.indexOf("\n---", 3);
    keys += Object.keys(
      (parseYaml(file.content.slice(3, end)) as object) ?? {},
    ).length;
  }
  return keys;
}

function withLinks(snapshot: VaultReadResult): number {
  const index = buildVaultIndex(snapshot);
  let backlinks = 0;
  for (const entity of index.entities) backlinks += entity.backlinks.length;
  return backlinks + index.findings.length;
}

interface Result {
  readonly index: { first: number; median: number };
  readonly linked: { first: number; median: number };
  readonly floor: number;
  readonly entities: number;
  readonly findings: number;
}

function measure(snapshot: VaultReadResult): Result {
  const index = time(() => buildVaultIndex(snapshot));
  const linked = time(() => withLinks(snapshot));
  const built = buildVaultIndex(snapshot);
  return {
    index,
    linked,
    floor: time(() => yamlFloor(snapshot)).median,
    entities: built.entities.length,
    findings: built.findings.length,
  };
}

const results: [string, Result][] = [];
const folder = process.argv[2];
// The folder first, while the code is as cold as in the page.
if (folder) results.push([`folder`, measure(readFolderSnapshot(folder))]);
for (const noteCount of [10_000, 20_000])
  results.push([String(noteCount), measure(generateUniverse({ noteCount }))]);

const ms = (value: number): string => `${value.toFixed(0)} ms`;
console.log(
  `notes    index (first / median)   with links (first / median)   YAML-only floor   index/floor   entities   findings`,
);
for (const [label, result] of results)
  console.log(
    `${label.padStart(6)}   ${`${ms(result.index.first)} / ${ms(result.index.median)}`.padStart(22)}   ${`${ms(result.linked.first)} / ${ms(result.linked.median)}`.padStart(27)}   ${ms(result.floor).padStart(15)}   ${(result.index.median / result.floor).toFixed(2).padStart(11)}   ${String(result.entities).padStart(8)}   ${String(result.findings).padStart(8)}`,
  );
const ten = results.find(([label]) => label === "10000")?.[1];
const twenty = results.find(([label]) => label === "20000")?.[1];
if (ten && twenty) {
  console.log(
    `growth 20,000 / 10,000: ${(twenty.index.median / ten.index.median).toFixed(2)}x (goal: at most 2.3x)`,
  );
  console.log(
    `10,000 notes under 1 second: ${ten.index.median < 1000 ? "yes" : "no"}`,
  );
}
