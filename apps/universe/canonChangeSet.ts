// Proposals of new note text from the story editor and the reader, one JSON file each in `.orvanel/changes/`.
import { isPlainMapping } from "./frontMatter";
import { isSafeRelativePath } from "./relativePath";
import type { VaultFile } from "./vaultSnapshot";

export const changeSetStatuses = ["draft", "proposed", "conflicted", "applied", "dismissed"] as const;
export type CanonChangeSetStatus = (typeof changeSetStatuses)[number];

export interface CanonChangeSet {
  readonly specVersion: "0.1";
  readonly id: string;
  readonly kind: "canon-change-set";
  readonly sourceApp: string;
  readonly target: { readonly entityId: string; readonly path: string };
  readonly base: {
    readonly content: string;
    readonly modifiedMs?: number;
    readonly contentHash?: string;
    readonly capturedAt: string;
  };
  readonly proposed: { readonly content: string; readonly diff?: string };
  readonly status: CanonChangeSetStatus;
  readonly revision: number;
  readonly createdAt?: string;
  readonly updatedAt?: string;
  readonly note?: string;
  readonly appliedAt?: string;
  readonly appliedBy?: string;
}

/** A set as listed: with its own file's path and time, which are never written back. */
export type ListedCanonChangeSet = CanonChangeSet & { readonly path: string; readonly modifiedMs: number | null };

const changeSetFilePattern = /^\.orvanel\/changes\/[^/]+\.json$/;

const nonEmptyText = (value: unknown): value is string => typeof value === "string" && value !== "";

// A set may come from a shared or cloned universe, so its target must stay a note inside this universe.
function isSafeNoteTarget(path: string): boolean {
  return path.endsWith(".md") && isSafeRelativePath(path);
}

export function isCanonChangeSet(value: unknown): value is CanonChangeSet {
  if (!isPlainMapping(value)) return false;
  const { target, base, proposed } = value;
  return (
    value.specVersion === "0.1" &&
    value.kind === "canon-change-set" &&
    typeof value.id === "string" &&
    typeof value.sourceApp === "string" &&
    isPlainMapping(target) &&
    nonEmptyText(target.entityId) &&
    nonEmptyText(target.path) &&
    isSafeNoteTarget(target.path) &&
    isPlainMapping(base) &&
    typeof base.content === "string" &&
    typeof base.capturedAt === "string" &&
    isPlainMapping(proposed) &&
    typeof proposed.content === "string" &&
    (changeSetStatuses as readonly unknown[]).includes(value.status) &&
    typeof value.revision === "number"
  );
}

const updatedAtOf = (set: CanonChangeSet): string => (typeof set.updatedAt === "string" ? set.updatedAt : "");

export function listCanonChangeSets(files: readonly VaultFile[]): ListedCanonChangeSet[] {
  const listed: ListedCanonChangeSet[] = [];
  for (const file of files) {
    if (!changeSetFilePattern.test(file.relativePath)) continue;
    let value: unknown;
    try {
      value = JSON.parse(file.content);
    } catch {
      continue;
    }
    if (isCanonChangeSet(value)) listed.push({ ...value, path: file.relativePath, modifiedMs: file.modifiedMs });
  }
  // Newest first; a set without `updatedAt` sorts last, and ties keep the files' path order.
  return listed.sort((left, right) => {
    const a = updatedAtOf(left);
    const b = updatedAtOf(right);
    return a === b ? 0 : a < b ? 1 : -1;
  });
}
