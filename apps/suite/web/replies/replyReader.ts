// Reads the host's large replies: the window's thread parses only the records, sets each long text to
// be made from the reply's bytes when first read, and hands a universe's front matter to workers.
import {
  prepareFrontmatterLater,
  rememberFrontmatter,
} from "../../../universe/preparedFrontmatter";
import { finishStepsInTasks, nextTask } from "../../../universe/steps";
import type { VaultReadResult } from "../../../universe/vaultSnapshot";
import { startWorker, type WorkerLink } from "../workers/workerLink";
import { lazyTextSteps, type Utf16Decoder } from "./lazyTexts";
import { replyLineSteps } from "./replyLines";
import {
  snapshotOf,
  type HeadsToRead,
  type ReadingsRead,
  type ReplyRequest,
} from "./replyWorker";

/** What the bridge calls with a large reply's bytes; undefined leaves the reply to the bridge. */
export type LargeReplyReader = (
  bytes: Uint8Array,
  utf16: Utf16Decoder,
) => Promise<unknown> | undefined;

interface BridgeWithReader {
  _readLargeRepliesWith?: (reader: LargeReplyReader) => void;
}

/** Bytes a buffer for the worker holds. */
const copyChunkBytes = 4 * 1024 * 1024;
/**
 * Bytes copied between two looks at the clock, and the work a task may do: the window paints between
 * two. A buffer's first fill touches fresh memory, which on a busy machine took 30-90 ms for 4 MiB.
 */
const copyStepBytes = 1024 * 1024;
const copyBudgetMs = 8;

// Buffers for the copies, handed back by the worker and used again: fresh memory costs a page fault
// a page on first touch, several times the copy itself on a loaded machine. Let go when unused.
const pool: ArrayBuffer[] = [];
const poolLifetimeMs = 10_000;
let poolTimer: ReturnType<typeof setTimeout> | undefined;

function giveBack(chunks: readonly Uint8Array[]): void {
  for (const chunk of chunks)
    if (chunk.buffer.byteLength === copyChunkBytes)
      pool.push(chunk.buffer as ArrayBuffer);
  clearTimeout(poolTimer);
  poolTimer = setTimeout(() => pool.splice(0), poolLifetimeMs);
}

/**
 * The bytes copied into buffers of the page's own that can be handed to a worker, a few MiB per task.
 * The host's module fills the reply's array through the engine's interface, and the engine then keeps
 * that array's memory from moving to another thread.
 */
async function copiesOf(bytes: Uint8Array): Promise<Uint8Array[]> {
  const chunks: Uint8Array[] = [];
  let since = performance.now();
  for (let at = 0; at < bytes.length; at += copyChunkBytes) {
    const size = Math.min(copyChunkBytes, bytes.length - at);
    const chunk = new Uint8Array(
      pool.pop() ?? new ArrayBuffer(copyChunkBytes),
      0,
      size,
    );
    chunks.push(chunk);
    for (let step = 0; step < size; step += copyStepBytes) {
      const end = Math.min(size, step + copyStepBytes);
      chunk.set(bytes.subarray(at + step, at + end), step);
      if (performance.now() - since > copyBudgetMs) {
        await nextTask();
        since = performance.now();
      }
    }
  }
  return chunks;
}

/** Work done between two looks at the clock when reading the records: the window paints between. */
const readBudgetMs = 8;

/**
 * The reply in `bytes`, read here a line at a time: its records only, each long text left as bytes
 * and made a string when first read, so the window's thread makes no note's string. When it is a
 * universe snapshot, the front matter is then read with `link` (and `helpers`, each a share of the
 * notes) from a copy of the bytes, and kept as it comes.
 */
export async function readWithWorker(
  link: WorkerLink,
  bytes: Uint8Array,
  utf16: Utf16Decoder,
  helpers: readonly WorkerLink[] = [],
): Promise<unknown> {
  const { envelope, texts } = await finishStepsInTasks(
    replyLineSteps(bytes),
    readBudgetMs,
  );
  await finishStepsInTasks(
    lazyTextSteps(envelope, texts, bytes, utf16),
    readBudgetMs,
  );
  // On the page's timeline for the benchmarks: the records are usable.
  performance.mark("vorne-reply-records");
  const snapshot = snapshotOf(envelope) as VaultReadResult | undefined;
  if (snapshot) readFrontmatterWith(link, bytes, snapshot, helpers);
  return envelope;
}

/** Reads the front matter of `snapshot`'s notes in the workers, keeping each reading as it comes. */
function readFrontmatterWith(
  link: WorkerLink,
  bytes: Uint8Array,
  snapshot: VaultReadResult,
  helpers: readonly WorkerLink[],
): void {
  const { files } = snapshot;
  let readingsDone = () => undefined as void;
  let readingsFailed = (_error: Error) => undefined as void;
  const arrived = prepareFrontmatterLater(
    snapshot,
    new Promise<void>((done, failed) => {
      readingsDone = done;
      readingsFailed = failed;
    }),
  );
  // Readings still to come: this worker's, then one more for each share handed to a helper.
  let readingsOpen = 1;
  let shares = 0;
  const keep = ({ positions, readings, chunks }: ReadingsRead) => {
    giveBack(chunks);
    positions.forEach((position, at) => {
      const file = files[position];
      if (file) rememberFrontmatter(file, readings[at]);
    });
    arrived();
  };
  const closeOne = () => {
    readingsOpen -= 1;
    if (readingsOpen === 0) readingsDone();
  };
  const handOn = (request: HeadsToRead) => {
    const helper = helpers[shares % helpers.length];
    shares += 1;
    readingsOpen += 1;
    const { heads } = request;
    helper.send(
      request satisfies ReplyRequest,
      [
        heads.positions.buffer,
        heads.ends.buffer,
        heads.wide.buffer,
        heads.bytes.buffer,
      ],
      {
        onAnswer(value, last) {
          keep(value as ReadingsRead);
          if (last) closeOne();
        },
        // Its notes are read where they are indexed; the other shares still come.
        onError: closeOne,
      },
    );
  };
  copiesOf(bytes).then(
    (chunks) => {
      // On the page's timeline for the benchmarks: the copy for the workers is made.
      performance.mark("vorne-reply-copied");
      link.send(
        { chunks, helpers: helpers.length } satisfies ReplyRequest,
        chunks.map((chunk) => chunk.buffer),
        {
          onAnswer(value, last) {
            if ("heads" in (value as object)) {
              handOn(value as HeadsToRead);
              return;
            }
            keep(value as ReadingsRead);
            if (last) closeOne();
          },
          onError: readingsFailed,
        },
      );
    },
    (error: unknown) =>
      readingsFailed(error instanceof Error ? error : new Error(String(error))),
  );
}

/**
 * Workers besides the reply's own that read a universe's front matter: reading it took the reply's
 * worker 100-680 ms after the records on 10,000 notes, alone.
 */
const frontmatterHelpers = 3;

/**
 * Offers the host's bridge a worker for its large replies. Until the worker has answered once (it
 * loads, and runs), and where none can start, the bridge reads them itself.
 */
export function installReplyReader(): void {
  const bridge = (
    typeof window === "undefined" ? undefined : window.__VORNE_IPC__
  ) as BridgeWithReader | undefined;
  if (typeof bridge?._readLargeRepliesWith !== "function") return;
  if (typeof Worker === "undefined") return;
  // A classic worker: the desktop web view does not start module workers from the application's scheme.
  const link = startWorker(
    () => new Worker(new URL("./replyWorker.ts", import.meta.url)),
  );
  if (!link) return;
  let ready = false;
  link.send({ ping: true } satisfies ReplyRequest, [], {
    onAnswer: () => {
      ready = true;
    },
    onError: () => link.close(),
  });
  // Workers that read a share of a universe's front matter each, once they have answered.
  const helpers: WorkerLink[] = [];
  for (let count = 0; count < frontmatterHelpers; count += 1) {
    const helper = startWorker(
      () => new Worker(new URL("./replyWorker.ts", import.meta.url)),
    );
    helper?.send({ ping: true } satisfies ReplyRequest, [], {
      onAnswer: () => helpers.push(helper),
      onError: () => helper.close(),
    });
  }
  bridge._readLargeRepliesWith((bytes, utf16) => {
    if (!ready) return undefined;
    const reading = readWithWorker(link, bytes, utf16, [...helpers]);
    // After a reply it could not read, the bridge reads them again.
    reading.catch(() => {
      ready = false;
    });
    return reading;
  });
}
