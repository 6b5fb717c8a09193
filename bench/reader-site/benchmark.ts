// Reader site build time for the generated universe of 10,000 notes, with the HTML sanitiser running over jsdom
// (Node has no DOM of its own) and, to show what the model itself costs, over a pass-through sanitiser.
import createDOMPurify, { type WindowLike } from "dompurify";
import { JSDOM } from "jsdom";
import { performance } from "node:perf_hooks";
import { parseDocument } from "yaml";
import type { VaultFile, VaultReadResult } from "../../apps/universe/vaultSnapshot";
import { buildReaderSite } from "../../apps/tessarium/model/readerSite";
import { createReaderSanitizer, type HtmlSanitizer } from "../../apps/tessarium/model/sanitizeHtml";
import { siteConfigPath } from "../../apps/tessarium/model/siteConfig";
import { generateUniverse } from "../notes-index/generateUniverse";

const noteCount = 10_000;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(run: () => unknown, warmUpRuns: number, timedRuns: number): number {
  for (let i = 0; i < warmUpRuns; i += 1) run();
  const samples: number[] = [];
  for (let i = 0; i < timedRuns; i += 1) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

function withSettings(snapshot: VaultReadResult, statuses: readonly string[] | undefined): VaultFile[] {
  if (statuses === undefined) return [...snapshot.files];
  const settings: VaultFile = {
    relativePath: siteConfigPath,
    absolutePath: `${snapshot.rootPath}/${siteConfigPath}`,
    content: JSON.stringify({ specVersion: "0.1", publication: { statuses } }),
    binary: false,
    modifiedMs: 0,
  };
  return [...snapshot.files, settings];
}

// Work no front-matter reader can skip when it uses the YAML library for every note.
function yamlLibraryFloor(files: readonly VaultFile[]): number {
  let keys = 0;
  for (const file of files) {
    const end = file.content.indexOf("\n---", 4);
    if (end > 0) keys += Object.keys(parseDocument(file.content.slice(4, end)).toJS() as object).length;
  }
  return keys;
}

const snapshot = generateUniverse({ noteCount });
// jsdom keeps every document a window parsed until the window goes, so each build gets a window of its own.
const jsdomSanitizer = (): HtmlSanitizer => createReaderSanitizer(createDOMPurify(new JSDOM("").window as WindowLike));
const passThrough: HtmlSanitizer = (html) => html;

const scenarios: { label: string; statuses?: readonly string[] }[] = [
  { label: "default configuration (canon; the generator writes none)" },
  { label: 'publishing "published" (about a fifth)', statuses: ["published"] },
  { label: "publishing every status", statuses: ["draft", "in-progress", "review", "published", "archived"] },
];

const ms = (value: number): string => `${value.toFixed(0)} ms`;
console.log(`reader site build, ${noteCount.toLocaleString("en")} generated notes (median)`);
// Pass-through builds first: jsdom's garbage would otherwise slow every later measurement.
const rows = scenarios.map((scenario) => {
  const files = withSettings(snapshot, scenario.statuses);
  const site = buildReaderSite(snapshot.rootPath, files, passThrough);
  const withoutSanitiser = time(() => buildReaderSite(snapshot.rootPath, files, passThrough), 3, 7);
  return { scenario, files, site, withoutSanitiser };
});
const floor = time(() => yamlLibraryFloor(snapshot.files), 3, 7);
for (const { scenario, files, site, withoutSanitiser } of rows) {
  const manyRendered = site.entities.length > 5_000;
  const withJsdom = time(() => buildReaderSite(snapshot.rootPath, files, jsdomSanitizer()), 1, manyRendered ? 3 : 5);
  console.log(
    `${scenario.label}: ${site.entities.length} entities, ${site.warnings.length} warnings; ` +
      `pass-through sanitiser ${ms(withoutSanitiser)}, DOMPurify over jsdom ${ms(withJsdom)}`,
  );
}
console.log(`floor: the YAML library alone over every note's front matter ${ms(floor)}`);
