// Writing the results of the universe-wide front-matter utilities: each file only when it is still as it was
// scanned, never one with unsaved edits in a tab; a migration stages both keys, checks them on disk and only
// then drops the old ones.
import {
  noteFrontmatterBlock,
  parseFrontmatter,
} from "../model/frontMatterEdits";
import { checkScanStale, type MigrationPlan } from "../model/maintenanceScans";
import type { PropertiesConfig } from "../model/propertiesConfig";
import { getValueAtPath } from "../model/propertiesQueries";
import type { VaultFile } from "../../universe/vaultSnapshot";
import {
  readUniverse,
  saveVaultFile,
  type VaultTarget,
} from "../storage/vaultStorage";

export interface UtilityIo {
  readonly dirtyPaths: () => readonly string[];
  readonly readFiles: () => Promise<readonly VaultFile[]>;
  /** Answers the file's new modification time; rejects when the write is refused (changed on disk) or fails. */
  readonly write: (
    path: string,
    content: string,
    expectedModifiedMs: number | null,
  ) => Promise<number | null>;
}

export interface ApplyResult {
  readonly applied: number;
  readonly skipped: number;
  readonly errors: readonly string[];
  readonly firstApplied?: string;
}

const messageOf = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

async function tryWrite(
  io: UtilityIo,
  path: string,
  content: string,
  expected: number | null,
  fallback: string,
): Promise<{ readonly modifiedMs: number | null } | string> {
  try {
    return { modifiedMs: await io.write(path, content, expected) };
  } catch (error) {
    return messageOf(error, fallback);
  }
}

export async function applyNormalization(
  items: readonly {
    readonly path: string;
    readonly nextContent: string;
    readonly modifiedMs: number | null;
  }[],
  io: UtilityIo,
): Promise<ApplyResult> {
  if (items.length === 0) return { applied: 0, skipped: 0, errors: [] };
  const dirty = new Set(io.dirtyPaths());
  const files = new Map(
    (await io.readFiles()).map((file) => [file.relativePath, file]),
  );
  const errors: string[] = [];
  let applied = 0;
  let firstApplied: string | undefined;
  for (const item of items) {
    if (dirty.has(item.path)) {
      errors.push(
        `Save or close unsaved edits before normalizing: ${item.path}`,
      );
      continue;
    }
    const stale = checkScanStale(item, files.get(item.path));
    if (stale) {
      errors.push(stale);
      continue;
    }
    const written = await tryWrite(
      io,
      item.path,
      item.nextContent,
      item.modifiedMs ?? null,
      `Could not normalize ${item.path}.`,
    );
    if (typeof written === "string") errors.push(written);
    else {
      applied += 1;
      firstApplied ??= item.path;
    }
  }
  return {
    applied,
    skipped: items.length - applied,
    errors,
    ...(firstApplied ? { firstApplied } : {}),
  };
}

export interface MigrationResult extends ApplyResult {
  /** True when a final write failed after the configuration was saved: old keys remain beside the new ones. */
  readonly cleanupNeeded: boolean;
  /** True once the upgraded configuration was written. */
  readonly configSaved: boolean;
}

const sameJson = (left: unknown, right: unknown) =>
  left !== undefined && JSON.stringify(left) === JSON.stringify(right);

export async function applyPropertyStructureMigration(
  plan: MigrationPlan,
  io: UtilityIo & {
    readonly saveConfig: (config: PropertiesConfig) => Promise<boolean>;
  },
): Promise<MigrationResult> {
  const blocked = plan.items.filter((item) => item.status !== "ready");
  if (blocked.length > 0)
    return {
      applied: 0,
      skipped: blocked.length,
      errors: blocked.flatMap((item) =>
        item.conflicts.map((conflict) => `${item.path}: ${conflict}`),
      ),
      cleanupNeeded: false,
      configSaved: false,
    };
  const items = plan.items.filter(
    (item) => item.copyContent !== undefined && item.nextContent !== undefined,
  );
  const failed = (errors: string[]): MigrationResult => ({
    applied: 0,
    skipped: items.length,
    errors,
    cleanupNeeded: false,
    configSaved: false,
  });
  // Staging: both keys present; the time each write returns is what the final write must find.
  const staged = new Map<string, number | null>();
  const stageErrors: string[] = [];
  for (const item of items) {
    const written = await tryWrite(
      io,
      item.path,
      item.copyContent!,
      item.modifiedMs ?? null,
      `Could not stage property migration for ${item.path}.`,
    );
    if (typeof written === "string") stageErrors.push(written);
    else staged.set(item.path, written.modifiedMs);
  }
  if (stageErrors.length > 0) return failed(stageErrors);
  const files = new Map(
    (await io.readFiles()).map((file) => [file.relativePath, file]),
  );
  const verifyErrors = items.flatMap((item) => {
    const block = noteFrontmatterBlock(files.get(item.path)?.content ?? "");
    const data = block ? parseFrontmatter(block.block) : {};
    const ok = item.moves.every((move) =>
      sameJson(
        getValueAtPath(data, move.fromPath),
        getValueAtPath(data, move.toPath),
      ),
    );
    return ok ? [] : [`Could not verify staged values in ${item.path}.`];
  });
  if (verifyErrors.length > 0) return failed(verifyErrors);
  if (!(await io.saveConfig(plan.upgradedConfig))) return failed([]);
  const errors: string[] = [];
  let applied = 0;
  let firstApplied: string | undefined;
  for (const item of items) {
    const message = `Nested values are canonical, but the old key could not be removed from ${item.path}.`;
    const written = await tryWrite(
      io,
      item.path,
      item.nextContent!,
      staged.get(item.path) ?? null,
      message,
    );
    if (typeof written === "string")
      errors.push(written === message ? message : `${message} ${written}`);
    else {
      applied += 1;
      firstApplied ??= item.path;
    }
  }
  return {
    applied,
    skipped: items.length - applied,
    errors,
    cleanupNeeded: errors.length > 0,
    configSaved: true,
    ...(firstApplied ? { firstApplied } : {}),
  };
}

/** The utilities' reads and writes on an open universe. */
export function universeUtilityIo(
  target: VaultTarget,
  dirtyPaths: () => readonly string[],
): UtilityIo {
  return {
    dirtyPaths,
    readFiles: async () => (await readUniverse(target)).files,
    write: (path, content, expected) =>
      saveVaultFile(target, path, content, expected),
  };
}
