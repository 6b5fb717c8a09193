// Front matter read ahead, off the window's thread, while a snapshot is received: a note's strict
// reading (`readNoteFrontmatter`) without its body, kept beside the note's file record. Indexing a
// universe takes a prepared reading where one is kept and reads the note itself where not.
import { readNoteFrontmatter, type FrontmatterData } from "./frontMatter";
import type { VaultFile, VaultReadResult } from "./vaultSnapshot";

export type FrontmatterReading =
  | { readonly ok: true; readonly data: FrontmatterData }
  | { readonly ok: false; readonly message: string };

/** The strict reading of `text` without the body: what a reading of the whole note gives. */
export function readFrontmatterOnly(text: string): FrontmatterReading {
  const reading = readNoteFrontmatter(text);
  return reading.ok
    ? { ok: true, data: reading.data }
    : { ok: false, message: reading.message };
}

const dash = 0x2d;
const newline = 0x0a;

/**
 * How many of the `size` bytes at `from` (UTF-16 little-endian when `wide`, else ASCII) the strict
 * reading needs: through the line of the closing fence, or the first three characters when the text
 * does not open with a fence. The whole text when there is no closing fence.
 */
export function frontmatterHeadBytes(
  bytes: Uint8Array,
  from: number,
  size: number,
  wide: boolean,
): number {
  const unit = wide ? 2 : 1;
  const at = (index: number) =>
    bytes[from + index * unit] |
    (wide ? bytes[from + index * unit + 1] << 8 : 0);
  const units = Math.floor(size / unit);
  if (units < 3 || at(0) !== dash || at(1) !== dash || at(2) !== dash)
    return Math.min(size, 3 * unit);
  // The first "\n---" from the fourth character, then the end of its line.
  let closing = -1;
  for (let index = 3; index + 3 < units; index += 1) {
    if (
      at(index) === newline &&
      at(index + 1) === dash &&
      at(index + 2) === dash &&
      at(index + 3) === dash
    ) {
      closing = index;
      break;
    }
  }
  if (closing < 0) return size;
  for (let index = closing + 1; index < units; index += 1)
    if (at(index) === newline) return (index + 1) * unit;
  return size;
}

const prepared = new WeakMap<VaultFile, FrontmatterReading>();

interface Coming {
  readonly all: Promise<void>;
  /** Settles when more readings are kept; undefined once none are coming. */
  readonly more: () => Promise<void> | undefined;
}

const pending = new WeakMap<VaultReadResult, Coming>();

export function rememberFrontmatter(
  file: VaultFile,
  reading: FrontmatterReading,
): void {
  prepared.set(file, reading);
}

/** The reading prepared for this very record, if any (a saved note is a new record). */
export function preparedFrontmatter(
  file: VaultFile,
): FrontmatterReading | undefined {
  return prepared.get(file);
}

/**
 * `readings` settles once the snapshot's prepared readings are kept (or will never be). The function
 * returned is called each time some are kept.
 */
export function prepareFrontmatterLater(
  snapshot: VaultReadResult,
  readings: Promise<void>,
): () => void {
  let open = true;
  let next: Promise<void> | undefined;
  let wake = () => undefined as void;
  const arrived = () => {
    next = undefined;
    wake();
  };
  const all = readings
    .catch(() => undefined)
    .then(() => {
      open = false;
      arrived();
    });
  pending.set(snapshot, {
    all,
    more: () =>
      open
        ? (next ??= new Promise<void>((resolve) => (wake = resolve)))
        : undefined,
  });
  return arrived;
}

/** Settles when the readings prepared for `snapshot` are kept; at once when none are coming. */
export function frontmatterPrepared(snapshot: VaultReadResult): Promise<void> {
  return pending.get(snapshot)?.all ?? Promise.resolve();
}

/**
 * For a note of `snapshot`: a promise while its prepared reading may still come (it settles when more
 * readings are kept, not necessarily this one's), undefined once it is kept or none will come.
 */
export function frontmatterComing(
  snapshot: VaultReadResult,
): (file: VaultFile) => Promise<void> | undefined {
  const coming = pending.get(snapshot);
  return (file) =>
    coming === undefined || prepared.has(file) ? undefined : coming.more();
}
