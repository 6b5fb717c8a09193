// Writing the texts of a maintenance scan: each note is checked against its time as scanned, and a note that
// changed meanwhile is skipped and reported, never overwritten.
import { checkScanStale } from "../model/maintenanceScans";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { saveVaultFile, type VaultTarget } from "./vaultStorage";

export interface ScanWriteItem {
  readonly path: string;
  readonly modifiedMs: number | null;
  readonly content: string;
}

export interface ScanWriteReport {
  readonly written: readonly string[];
  readonly skipped: readonly {
    readonly path: string;
    readonly message: string;
  }[];
}

/** `current` is a fresh snapshot's files, read just before writing. */
export async function writeScanItems(
  target: VaultTarget,
  items: readonly ScanWriteItem[],
  current: readonly VaultFile[],
): Promise<ScanWriteReport> {
  const byPath = new Map(current.map((file) => [file.relativePath, file]));
  const written: string[] = [];
  const skipped: { path: string; message: string }[] = [];
  for (const item of items) {
    const stale = checkScanStale(item, byPath.get(item.path));
    if (stale !== undefined) {
      skipped.push({ path: item.path, message: stale });
      continue;
    }
    try {
      // The facade also refuses the write when the file changes between this check and the write.
      await saveVaultFile(target, item.path, item.content, item.modifiedMs);
      written.push(item.path);
    } catch (error) {
      skipped.push({
        path: item.path,
        message: error instanceof Error ? error.message : String(error),
      });
    }
  }
  return { written, skipped };
}
