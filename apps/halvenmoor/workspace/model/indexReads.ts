// Reads of the open universe answer in any order (a save's re-read can land after a rename's): each read
// carries a number, and an answer older than the one already applied is dropped. Saved notes are patched
// into the index at once; a read that began before such a save may hold the file's older text, so the
// save is laid over its snapshot when it lands. A universe being opened replaces whatever the reads of
// the previous one bring, so those are dropped while it is under way.
import type {
  VaultFile,
  VaultReadResult,
} from "../../../universe/vaultSnapshot";

interface SavedNote {
  /** The number of the last read started before the save. */
  readonly after: number;
  readonly file: VaultFile;
}

export interface IndexReads {
  /** The number given to the latest read started. */
  readonly started: number;
  /** The number of the newest read applied. */
  readonly applied: number;
  /** The number of the open under way, or 0. */
  readonly opening: number;
  readonly saves: readonly SavedNote[];
}

export const noIndexReads: IndexReads = {
  started: 0,
  applied: 0,
  opening: 0,
  saves: [],
};

/** A read of the open universe, or with `opening` the read of a universe being opened. */
export function startIndexRead(
  reads: IndexReads,
  opening = false,
): {
  readonly reads: IndexReads;
  readonly number: number;
} {
  const number = reads.started + 1;
  return {
    reads: {
      ...reads,
      started: number,
      opening: opening ? number : reads.opening,
    },
    number,
  };
}

/** A read that failed: an open that failed no longer holds the other reads back. */
export function failIndexRead(reads: IndexReads, number: number): IndexReads {
  return reads.opening === number ? { ...reads, opening: 0 } : reads;
}

export function recordSavedNote(
  reads: IndexReads,
  file: VaultFile,
): IndexReads {
  return {
    ...reads,
    saves: [
      ...reads.saves.filter(
        (save) => save.file.absolutePath !== file.absolutePath,
      ),
      { after: reads.started, file },
    ],
  };
}

/** A file of the snapshot with a save laid over it, unless the disk has changed it since. */
function laidOver(file: VaultFile, saved: VaultFile): VaultFile {
  if (file.absolutePath !== saved.absolutePath || file.binary) return file;
  const newer =
    file.modifiedMs !== null &&
    saved.modifiedMs !== null &&
    file.modifiedMs > saved.modifiedMs;
  return newer || file.content === saved.content
    ? file
    : { ...file, content: saved.content, modifiedMs: saved.modifiedMs };
}

/**
 * The snapshot of read `number` to apply, with the saves made since that read began laid over it; undefined
 * when a newer read has been applied already (the answer is dropped).
 */
export function answerIndexRead(
  reads: IndexReads,
  number: number,
  snapshot: VaultReadResult,
):
  | { readonly reads: IndexReads; readonly snapshot: VaultReadResult }
  | undefined {
  if (number <= reads.applied) return undefined;
  if (reads.opening !== 0 && reads.opening !== number) return undefined;
  const later = reads.saves.filter((save) => save.after >= number);
  const files =
    later.length === 0
      ? snapshot.files
      : snapshot.files.map((file) =>
          later.reduce((current, save) => laidOver(current, save.file), file),
        );
  return {
    reads: {
      ...reads,
      applied: number,
      opening: reads.opening === number ? 0 : reads.opening,
      saves: later,
    },
    snapshot: files === snapshot.files ? snapshot : { ...snapshot, files },
  };
}
