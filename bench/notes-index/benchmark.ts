// Vault index build time for generated universes of 10,000 and 20,000 notes (and, given a folder, for that
// folder read as the desktop host reads it), against a floor that only parses every note's front matter with
// the same YAML library. Links, backlinks and findings are worked out on first read: the index alone is what
// opening a universe costs, and "with links" adds reading every entity's backlinks and the findings.
import { performance } from "node:perf_hooks";
import { parse as parseYaml } from "yaml";
import {
  buildVaultIndex,
  patchVaultIndex,
  type VaultIndex,
} from "../../apps/halvenmoor/model/vaultIndex";
import type { VaultReadResult } from "../../apps/universe/vaultSnapshot";
import { generateUniverse } from "./generateUniverse";
import { readFolderSnapshot } from "./readFolder";
import { startBusyLoad } from "../common/busyLoad.mjs";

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

interface SaveFigures {
  readonly rebuild: number;
  readonly patch: number;
}

interface Result {
  readonly index: { first: number; median: number };
  readonly linked: { first: number; median: number };
  readonly floor: number;
  readonly entities: number;
  readonly findings: number;
  readonly save: { readonly renamed: SaveFigures; readonly text: SaveFigures };
}

/**
 * A save: the index rebuilt from the snapshot with one note's text changed (what every save cost before,
 * besides reading the universe again) against the index patched for that note, alternating, median of
 * `timedRuns` each; both then read the backlinks of the saved note and of the notes it links to (what the
 * inspector and the link panels read). Two kinds of save: the note renamed each time (so that it also
 * moves in the name order and its link keys change), and its text edited with its links kept.
 */
function saveFigures(
  snapshot: VaultReadResult,
  edit: (content: string, round: number) => string,
): SaveFigures {
  const notes = snapshot.files.filter((file) =>
    file.relativePath.endsWith(".md"),
  );
  const target = notes[Math.floor(notes.length / 2)];
  let index = buildVaultIndex(snapshot);
  // The links are followed once before the first save, as the first look at a note's backlinks does.
  for (const entity of index.entities) void entity.backlinks;
  const readLinks = (built: VaultIndex): number => {
    const saved = built.entities.find(
      (entity) => entity.path === target.relativePath,
    );
    let count = saved?.backlinks.length ?? 0;
    const linked = new Set(saved?.wikilinks.map((link) => link.toLowerCase()));
    for (const entity of built.entities)
      if (linked.has(entity.name.toLowerCase()) || linked.has(entity.id))
        count += entity.backlinks.length;
    return count;
  };
  const rebuild: number[] = [];
  const patch: number[] = [];
  for (let round = 0; round < warmUpRuns + timedRuns; round += 1) {
    const saved = {
      ...target,
      content: edit(target.content, round),
      modifiedMs: round,
    };
    const files = snapshot.files.map((file) =>
      file === target ? saved : file,
    );
    let start = performance.now();
    readLinks(buildVaultIndex({ ...snapshot, files }));
    const full = performance.now() - start;
    start = performance.now();
    const patched = patchVaultIndex(index, saved);
    if (!patched) throw new Error("the saved note was not patched");
    readLinks(patched);
    const quick = performance.now() - start;
    index = patched;
    if (round >= warmUpRuns) {
      rebuild.push(full);
      patch.push(quick);
    }
  }
  return { rebuild: median(rebuild), patch: median(patch) };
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
    save: {
      renamed: saveFigures(snapshot, (content, round) =>
        content.replace(/^name: .*$/m, `name: Saved ${round}`),
      ),
      text: saveFigures(snapshot, (content, round) =>
        content.replace(/\n\n/, `\n\nEdited ${round}.\n\n`),
      ),
    },
    findings: built.findings.length,
  };
}

const folders = process.argv.slice(2);
const snapshots: [string, VaultReadResult][] = [
  ...folders.map((folder, at): [string, VaultReadResult] => [
    `folder ${at + 1}`,
    readFolderSnapshot(folder),
  ]),
  ...[10_000, 20_000].map((noteCount): [string, VaultReadResult] => [
    String(noteCount),
    generateUniverse({ noteCount }),
  ]),
];
for (const [at, folder] of folders.entries())
  console.log(`folder ${at + 1}: ${folder}`);

function report(condition: string, results: [string, Result][]): void {
  console.log(`\n${condition}:`);
  const ms = (value: number): string => `${value.toFixed(0)} ms`;
  console.log(
    `notes    index (first / median)   with links (first / median)   YAML-only floor   index/floor   entities   findings`,
  );
  for (const [label, result] of results)
    console.log(
      `${label.padStart(6)}   ${`${ms(result.index.first)} / ${ms(result.index.median)}`.padStart(22)}   ${`${ms(result.linked.first)} / ${ms(result.linked.median)}`.padStart(27)}   ${ms(result.floor).padStart(15)}   ${(result.index.median / result.floor).toFixed(2).padStart(11)}   ${String(result.entities).padStart(8)}   ${String(result.findings).padStart(8)}`,
    );
  console.log(
    `a save, then the backlinks it can change read: index rebuilt (median) / patched for the saved note (median) / ratio`,
  );
  for (const [label, result] of results)
    for (const [kind, figures] of Object.entries(result.save))
      console.log(
        `${label.padStart(9)} ${kind.padStart(8)}   ${ms(figures.rebuild).padStart(8)} / ${figures.patch.toFixed(2).padStart(6)} ms / ${(figures.rebuild / figures.patch).toFixed(0)}x`,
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
}

// The folders first, while the code is as cold as in the page; then again with six busy processes.
report(
  "idle",
  snapshots.map(([label, snapshot]) => [label, measure(snapshot)]),
);
const stopLoad = startBusyLoad(6);
try {
  report(
    "loaded by 6 busy processes",
    snapshots.map(([label, snapshot]) => [label, measure(snapshot)]),
  );
} finally {
  stopLoad();
}
