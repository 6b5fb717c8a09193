// The steps of opening a universe in the reader, timed one by one inside the real page: the snapshot, the site
// and the parts it is made of, and rendering one body, which the open does not do (pages render a body when
// they first show it).
import type { VaultReadResult } from "../../apps/universe/vaultSnapshot";
import {
  publishEntities,
  propertiesConfigPath,
  assetPathsOf,
} from "../../apps/tessarium/model/readerEntities";
import { readEntityNotes } from "../../apps/tessarium/model/readerNotes";
import { buildReaderSite } from "../../apps/tessarium/model/readerSite";
import { readPublishedStories } from "../../apps/tessarium/model/readerStories";
import { sanitizeReaderHtml } from "../../apps/tessarium/model/sanitizeHtml";
import { compareText } from "../../apps/universe/collation";
import { extractWikilinks } from "../../apps/universe/wikilinks";
import {
  buildEntityLookup,
  linkEntities,
} from "../../apps/tessarium/model/readerLinks";
import {
  publishedStatusesOf,
  parseSiteConfig,
  siteConfigPath,
} from "../../apps/tessarium/model/siteConfig";

type Ipc = { invoke<T>(command: string, args?: object): Promise<T> };

function timed<T>(
  steps: Record<string, number>,
  name: string,
  run: () => T,
): T {
  const started = performance.now();
  const value = run();
  steps[name] = performance.now() - started;
  return value;
}

async function timeOpenSteps(
  path: string,
  bodies: number,
): Promise<Record<string, number>> {
  const ipc = (window as unknown as { __VORNE_IPC__: Ipc }).__VORNE_IPC__;
  const steps: Record<string, number> = {};
  let started = performance.now();
  const snapshot = await ipc.invoke<VaultReadResult>("index_vault", { path });
  steps.indexVault = performance.now() - started;
  const { files } = snapshot;
  const site = timed(steps, "buildSite", () =>
    buildReaderSite(snapshot.rootPath, files, sanitizeReaderHtml),
  );
  // The parts, on the same snapshot.
  const textAt = (wanted: string) =>
    files.find((file) => !file.binary && file.relativePath === wanted)?.content;
  const notes = timed(steps, "notes", () => readEntityNotes(files));
  const assetPaths = assetPathsOf(files);
  const statuses = publishedStatusesOf(
    parseSiteConfig(textAt(siteConfigPath), siteConfigPath),
  );
  timed(steps, "publish", () =>
    publishEntities(notes, statuses, [], sanitizeReaderHtml, {
      assetPaths,
      propertiesText: textAt(propertiesConfigPath),
    }),
  );
  timed(steps, "stories", () => readPublishedStories(files, []));
  timed(steps, "sort", () =>
    [...site.entities].sort((a, b) => compareText(a.name, b.name)),
  );
  timed(steps, "wikilinks", () =>
    site.entities.map((entity) => extractWikilinks(entity.body)),
  );
  timed(steps, "links", () =>
    linkEntities(site.entities, buildEntityLookup(site.entities)),
  );
  const sample = site.entities.slice(0, bodies);
  started = performance.now();
  for (const entity of sample) void entity.html;
  steps.perBody =
    sample.length === 0 ? 0 : (performance.now() - started) / sample.length;
  steps.entities = site.entities.length;
  return steps;
}

(window as unknown as { readerOpenBench: unknown }).readerOpenBench = {
  timeOpenSteps,
};
