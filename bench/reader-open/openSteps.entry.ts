// The steps of opening a universe in the reader, timed one by one inside the real page: the snapshot, the site,
// and rendering every body, which the open no longer does (pages render a body when they first show it).
import type { VaultReadResult } from "../../apps/halvenmoor/model/vaultSnapshot";
import { buildReaderSite } from "../../apps/tessarium/model/readerSite";
import { sanitizeReaderHtml } from "../../apps/tessarium/model/sanitizeHtml";

type Ipc = { invoke<T>(command: string, args?: object): Promise<T> };

async function timeOpenSteps(
  path: string,
  bodies: number,
): Promise<Record<string, number>> {
  const ipc = (window as unknown as { __VORNE_IPC__: Ipc }).__VORNE_IPC__;
  let started = performance.now();
  const snapshot = await ipc.invoke<VaultReadResult>("index_vault", { path });
  const indexVault = performance.now() - started;
  started = performance.now();
  const site = buildReaderSite(
    snapshot.rootPath,
    snapshot.files,
    sanitizeReaderHtml,
  );
  const buildSite = performance.now() - started;
  const sample = site.entities.slice(0, bodies);
  started = performance.now();
  for (const entity of sample) void entity.html;
  const perBody =
    sample.length === 0 ? 0 : (performance.now() - started) / sample.length;
  return { indexVault, buildSite, perBody, entities: site.entities.length };
}

(window as unknown as { readerOpenBench: unknown }).readerOpenBench = {
  timeOpenSteps,
};
