// Reads a universe snapshot's front matter off the window's thread, from a copy of the reply's bytes
// (the window has the records by then, their texts still bytes): each note's head is found here and
// read, the readings follow in a few answers; shares of the notes go to other workers through the
// page when it has some (the same script, asked to read heads).
import {
  frontmatterHeadBytes,
  readFrontmatterOnly,
  type FrontmatterReading,
} from "../../../universe/preparedFrontmatter";
import { isNotePath } from "../../../universe/notePath";
import { serveRequests, type Answer } from "../workers/workerLink";
import {
  PiecedBytes,
  parseReplyLines,
  spanFields,
  utf16Form,
  type ReplyTexts,
} from "./replyLines";

/**
 * A snapshot's reply bytes, in order, in pieces (`helpers`: how many other workers can read front
 * matter for it), or heads another worker packed; answered with their readings, the first of which
 * hands the pieces back.
 */
export type ReplyRequest =
  | { readonly ping: true }
  | { readonly chunks: readonly Uint8Array[]; readonly helpers?: number }
  | HeadsToRead;

/** Prepared front matter of the snapshot's notes, by position in its files; the pieces handed back. */
export interface ReadingsRead {
  readonly positions: readonly number[];
  readonly readings: readonly FrontmatterReading[];
  readonly chunks: readonly Uint8Array[];
}

/** Notes a readings answer carries: each answer is a short task for the window. */
const readingsPerAnswer = 1500;

interface SnapshotShape {
  readonly rootPath: string;
  readonly files: { relativePath?: unknown; content?: unknown }[];
}

/** The envelope's value when it is a universe snapshot. */
export function snapshotOf(envelope: unknown): SnapshotShape | undefined {
  const value = (envelope as { value?: unknown }).value as
    Partial<SnapshotShape> | undefined;
  return value &&
    typeof value.rootPath === "string" &&
    Array.isArray(value.files)
    ? (value as SnapshotShape)
    : undefined;
}

/**
 * Notes' texts up to their front matter's end, packed: what a worker reads the front matter from.
 * Head `n` is `bytes[ends[n - 1] .. ends[n]]`, UTF-16 little-endian when `wide[n]`, else UTF-8.
 */
export interface NoteHeads {
  readonly positions: Uint32Array;
  readonly ends: Uint32Array;
  readonly wide: Uint8Array;
  readonly bytes: Uint8Array;
}

interface HeadSpan {
  readonly position: number;
  readonly from: number;
  readonly size: number;
  readonly wide: boolean;
}

/** Where each note's head sits in the bytes, in the order of the files. */
function noteHeadSpans(
  snapshot: SnapshotShape,
  texts: ReplyTexts,
  bytes: PiecedBytes,
): { spans: HeadSpan[]; strings: Map<number, string> } {
  const isNote = (position: number) => {
    const path = snapshot.files[position]?.relativePath;
    return typeof path === "string" && isNotePath(path);
  };
  const filesMember = texts.names.indexOf("files");
  const contentKey = texts.names.indexOf("content");
  const { spans } = texts;
  const heads: HeadSpan[] = [];
  const covered = new Set<number>();
  for (let at = 0; at < spans.length; at += spanFields) {
    const position = spans[at + 1];
    if (
      spans[at] !== filesMember ||
      spans[at + 2] !== contentKey ||
      !isNote(position)
    )
      continue;
    const from = spans[at + 3];
    const wide = spans[at + 5] === utf16Form;
    const text = bytes.range(from, from + spans[at + 4]);
    heads.push({
      position,
      from,
      size: frontmatterHeadBytes(text, 0, text.length, wide),
      wide,
    });
    covered.add(position);
  }
  // Texts that came as strings already.
  const strings = new Map<number, string>();
  snapshot.files.forEach((file, position) => {
    if (
      !covered.has(position) &&
      isNote(position) &&
      typeof file.content === "string"
    )
      strings.set(position, file.content);
  });
  return { spans: heads, strings };
}

/** The heads of `spans` copied out of the reply's bytes, to be read apart from them. */
function packHeads(spans: readonly HeadSpan[], bytes: PiecedBytes): NoteHeads {
  const ends = new Uint32Array(spans.length);
  let size = 0;
  spans.forEach((span, at) => {
    size += span.size;
    ends[at] = size;
  });
  const packed = new Uint8Array(size);
  spans.forEach((span, at) =>
    packed.set(
      bytes.range(span.from, span.from + span.size),
      ends[at] - span.size,
    ),
  );
  return {
    positions: Uint32Array.from(spans, (span) => span.position),
    ends,
    wide: Uint8Array.from(spans, (span) => (span.wide ? 1 : 0)),
    bytes: packed,
  };
}

const utf8Decoder = new TextDecoder();
const utf16Decoder = new TextDecoder("utf-16le");

/** The prepared front matter of heads `first` to `end` (not included), in order. */
function readHeads(
  heads: NoteHeads,
  first: number,
  end: number,
): FrontmatterReading[] {
  const readings: FrontmatterReading[] = [];
  for (let at = first; at < end; at += 1) {
    const from = at === 0 ? 0 : heads.ends[at - 1];
    const head = (heads.wide[at] ? utf16Decoder : utf8Decoder).decode(
      heads.bytes.subarray(from, heads.ends[at]),
    );
    readings.push(readFrontmatterOnly(head));
  }
  return readings;
}

/** Heads for another worker to read: the page hands them on and keeps what that worker answers. */
export interface HeadsToRead {
  readonly heads: NoteHeads;
}

/**
 * The readings of `heads`, then of `strings` (texts that came as strings), `readingsPerAnswer` an
 * answer; the first hands `chunks` back.
 */
function answerReadings(
  heads: NoteHeads,
  strings: ReadonlyMap<number, string>,
  chunks: readonly Uint8Array[],
  answer: Answer,
): void {
  const count = heads.ends.length;
  const total = count + strings.size;
  const texts = [...strings];
  for (
    let start = 0;
    start === 0 || start < total;
    start += readingsPerAnswer
  ) {
    const end = Math.min(total, start + readingsPerAnswer);
    const fromStrings = texts.slice(
      Math.max(0, start - count),
      Math.max(0, end - count),
    );
    const first = start === 0;
    answer(
      {
        positions: [
          ...heads.positions.subarray(
            Math.min(start, count),
            Math.min(end, count),
          ),
          ...fromStrings.map(([position]) => position),
        ],
        readings: [
          ...readHeads(heads, Math.min(start, count), Math.min(end, count)),
          ...fromStrings.map(([, text]) => readFrontmatterOnly(text)),
        ],
        chunks: first ? chunks : [],
      } satisfies ReadingsRead,
      end >= total,
      first ? chunks.map((chunk) => chunk.buffer) : [],
    );
  }
}

/**
 * Hands the heads of all but the first share of the notes out for other workers to read (`helpers` of
 * them); gives the first share, for this worker to read. That share is half the others: this worker
 * first finds every note's head and hands the shares out, and the last reading to come holds up the
 * index.
 */
function handOutShares(
  spans: readonly HeadSpan[],
  bytes: PiecedBytes,
  helpers: number,
  answer: Answer,
): readonly HeadSpan[] {
  const own = Math.ceil(spans.length / (2 * helpers + 1));
  const share = Math.ceil((spans.length - own) / Math.max(1, helpers));
  for (let helper = 0; helper < helpers; helper += 1) {
    const from = own + helper * share;
    const part = spans.slice(from, from + share);
    if (part.length === 0) continue;
    const heads = packHeads(part, bytes);
    answer({ heads } satisfies HeadsToRead, false, [
      heads.positions.buffer,
      heads.ends.buffer,
      heads.wide.buffer,
      heads.bytes.buffer,
    ]);
  }
  return spans.slice(0, own);
}

export function answerReplyRequest(
  request: ReplyRequest,
  answer: Answer,
): void {
  if ("ping" in request) {
    answer(true, true);
    return;
  }
  if ("heads" in request) {
    answerReadings(request.heads, new Map(), [], answer);
    return;
  }
  const { chunks, helpers = 0 } = request;
  const bytes = new PiecedBytes(chunks);
  const { envelope, texts } = parseReplyLines(bytes);
  const snapshot = snapshotOf(envelope);
  const heads = snapshot
    ? noteHeadSpans(snapshot, texts, bytes)
    : { spans: [], strings: new Map<number, string>() };
  // The other workers' shares go first, so that they read while this one reads its own.
  const own = handOutShares(heads.spans, bytes, helpers, answer);
  answerReadings(packHeads(own, bytes), heads.strings, chunks, answer);
}

// Only where this runs as a worker (tests import the functions above).
declare const WorkerGlobalScope: unknown;
if (typeof WorkerGlobalScope !== "undefined")
  serveRequests<ReplyRequest>(
    self as unknown as Parameters<typeof serveRequests>[0],
    answerReplyRequest,
  );
