// Vault index build time for generated universes of 10,000 and 20,000 notes, against a floor that only
// parses every note's front matter with the same YAML library (work the index cannot skip).
import { performance } from "node:perf_hooks";
import { parse as parseYaml } from "yaml";
import { buildVaultIndex } from "../../apps/halvenmoor/model/vaultIndex";
import type { VaultReadResult } from "../../apps/universe/vaultSnapshot";
import { generateUniverse } from "./generateUniverse";

const warmUpRuns = 3;
const timedRuns = 7;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(run: () => unknown): number {
  for (let i = 0; i < warmUpRuns; i += 1) run();
  const samples: number[] = [];
  for (let i = 0; i < timedRuns; i += 1) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

function yamlFloor(snapshot: VaultReadResult): number {
  let keys = 0;
  for (const file of snapshot.files) {
    const end = file.content.indexOf("\n---", 3);
    keys += Object.keys(parseYaml(file.content.slice(3, end)) as object).length;
  }
  return keys;
}

const results: Record<number, { index: number; floor: number; entities: number; findings: number }> = {};
for (const noteCount of [10_000, 20_000]) {
  const snapshot = generateUniverse({ noteCount });
  const built = buildVaultIndex(snapshot);
  results[noteCount] = {
    index: time(() => buildVaultIndex(snapshot)),
    floor: time(() => yamlFloor(snapshot)),
    entities: built.entities.length,
    findings: built.findings.length,
  };
}

const ten = results[10_000];
const twenty = results[20_000];
const ms = (value: number): string => `${value.toFixed(0)} ms`;
console.log(`notes   index (median)   YAML-only floor   index/floor   entities   findings`);
for (const [count, result] of Object.entries(results))
  console.log(
    `${count.padStart(6)}   ${ms(result.index).padStart(14)}   ${ms(result.floor).padStart(15)}   ${(result.index / result.floor).toFixed(2).padStart(11)}   ${String(result.entities).padStart(8)}   ${String(result.findings).padStart(8)}`,
  );
console.log(`growth 20,000 / 10,000: ${(twenty.index / ten.index).toFixed(2)}x (goal: at most 2.3x)`);
console.log(`10,000 notes under 1 second: ${ten.index < 1000 ? "yes" : "no"}`);
