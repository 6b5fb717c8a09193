// Reads large replies off the window's thread: the lines are parsed here from a copy of the bytes,
// the texts left as spans of the bytes the page keeps. The records go back in parts, each a short
// task for the window to take in. When the reply is a universe snapshot, each note's front matter is
// read here too, and follows in a few answers.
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

/** A reply's bytes, in order, in pieces. */
export type ReplyRequest =
  { readonly ping: true } | { readonly chunks: readonly Uint8Array[] };

/**
 * Part of the records, their texts left as spans of the bytes the page keeps. The first part carries
 * the envelope, its long arrays still empty; each part then adds elements to one of them in order.
 * The last part says so and hands the pieces back unless the readings follow.
 */
export interface RecordsRead {
  readonly envelope?: unknown;
  readonly member?: string;
  readonly elements?: readonly unknown[];
  readonly texts: ReplyTexts;
  readonly recordsDone: boolean;
  readonly readingsFollow: boolean;
  readonly chunks: readonly Uint8Array[];
}

/** Prepared front matter of the snapshot's notes, by position in its files; the pieces handed back. */
export interface ReadingsRead {
  readonly positions: readonly number[];
  readonly readings: readonly FrontmatterReading[];
  readonly chunks: readonly Uint8Array[];
}

/** Notes a readings answer carries: each answer is a short task for the window. */
const readingsPerAnswer = 1500;

/**
 * Elements a records answer carries: the window takes an answer in one task, and 10,000 records in
 * one held its frames for 70-150 ms on a busy machine.
 */
export const recordsPerAnswer = 1000;

interface SnapshotShape {
  readonly rootPath: string;
  readonly files: { relativePath?: unknown; content?: unknown }[];
}

function snapshotOf(envelope: unknown): SnapshotShape | undefined {
  const value = (envelope as { value?: unknown }).value as
    Partial<SnapshotShape> | undefined;
  return value &&
    typeof value.rootPath === "string" &&
    Array.isArray(value.files)
    ? (value as SnapshotShape)
    : undefined;
}

/** The notes' texts up to their front matter's end, by position in the files. */
function noteHeads(
  snapshot: SnapshotShape,
  texts: ReplyTexts,
  bytes: PiecedBytes,
): Map<number, string> {
  const heads = new Map<number, string>();
  const isNote = (position: number) => {
    const path = snapshot.files[position]?.relativePath;
    return typeof path === "string" && isNotePath(path);
  };
  const filesMember = texts.names.indexOf("files");
  const contentKey = texts.names.indexOf("content");
  const ascii = new TextDecoder();
  const wide = new TextDecoder("utf-16le");
  const { spans } = texts;
  for (let at = 0; at < spans.length; at += spanFields) {
    const position = spans[at + 1];
    if (
      spans[at] !== filesMember ||
      spans[at + 2] !== contentKey ||
      !isNote(position)
    )
      continue;
    const from = spans[at + 3];
    const isWide = spans[at + 5] === utf16Form;
    const text = bytes.range(from, from + spans[at + 4]);
    const size = frontmatterHeadBytes(text, 0, text.length, isWide);
    heads.set(position, (isWide ? wide : ascii).decode(text.subarray(0, size)));
  }
  // Texts that came as strings already.
  snapshot.files.forEach((file, position) => {
    if (
      !heads.has(position) &&
      isNote(position) &&
      typeof file.content === "string"
    )
      heads.set(position, file.content);
  });
  return heads;
}

/** The readings in a few answers; the first hands the pieces back. */
function sendReadings(
  heads: Map<number, string>,
  chunks: readonly Uint8Array[],
  answer: Answer,
): void {
  const entries = [...heads];
  for (
    let start = 0;
    start === 0 || start < entries.length;
    start += readingsPerAnswer
  ) {
    const part = entries.slice(start, start + readingsPerAnswer);
    const first = start === 0;
    answer(
      {
        positions: part.map(([position]) => position),
        readings: part.map(([, head]) => readFrontmatterOnly(head)),
        chunks: first ? chunks : [],
      } satisfies ReadingsRead,
      start + readingsPerAnswer >= entries.length,
      first ? chunks.map((chunk) => chunk.buffer) : [],
    );
  }
}

/** The spans of `texts` that `keep` takes, by member name and element index. */
function spansWhere(
  texts: ReplyTexts,
  keep: (member: string, element: number) => boolean,
): ReplyTexts {
  const { names, spans } = texts;
  const kept: number[] = [];
  for (let at = 0; at < spans.length; at += spanFields)
    if (keep(names[spans[at]], spans[at + 1]))
      for (let field = 0; field < spanFields; field += 1)
        kept.push(spans[at + field]);
  return { names, spans: Uint32Array.from(kept) };
}

/** The records in parts of `recordsPerAnswer` elements of each long array; the last part ends them. */
function sendRecords(
  envelope: unknown,
  texts: ReplyTexts,
  readingsFollow: boolean,
  chunks: readonly Uint8Array[],
  answer: Answer,
): void {
  const value = (envelope as { value?: unknown }).value;
  const members =
    typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  const long = Object.keys(members).filter(
    (name) =>
      Array.isArray(members[name]) &&
      (members[name] as unknown[]).length > recordsPerAnswer,
  );
  const parts: { member: string; from: number }[] = [];
  for (const member of long)
    for (
      let from = 0;
      from < (members[member] as unknown[]).length;
      from += recordsPerAnswer
    )
      parts.push({ member, from });
  const send = (
    part: Omit<RecordsRead, "recordsDone" | "readingsFollow" | "chunks">,
    done: boolean,
  ) =>
    answer(
      {
        ...part,
        recordsDone: done,
        readingsFollow,
        chunks: done && !readingsFollow ? chunks : [],
      } satisfies RecordsRead,
      done && !readingsFollow,
      // The spans are copied, not moved, when the front matter is found by them next.
      done && !readingsFollow ? chunks.map((chunk) => chunk.buffer) : [],
    );
  const head =
    long.length === 0
      ? envelope
      : {
          ...(envelope as object),
          value: {
            ...members,
            ...Object.fromEntries(long.map((name) => [name, []])),
          },
        };
  send(
    {
      envelope: head,
      texts: spansWhere(texts, (member) => !long.includes(member)),
    },
    parts.length === 0,
  );
  parts.forEach(({ member, from }, at) => {
    const to = from + recordsPerAnswer;
    send(
      {
        member,
        elements: (members[member] as unknown[]).slice(from, to),
        texts: spansWhere(
          texts,
          (name, element) => name === member && element >= from && element < to,
        ),
      },
      at === parts.length - 1,
    );
  });
}

export function answerReplyRequest(
  request: ReplyRequest,
  answer: Answer,
): void {
  if ("ping" in request) {
    answer(true, true);
    return;
  }
  const { chunks } = request;
  const bytes = new PiecedBytes(chunks);
  const { envelope, texts } = parseReplyLines(bytes);
  const snapshot = snapshotOf(envelope);
  // The records go first: the page can use them while the front matter is read.
  sendRecords(envelope, texts, snapshot !== undefined, chunks, answer);
  if (snapshot) sendReadings(noteHeads(snapshot, texts, bytes), chunks, answer);
}

// Only where this runs as a worker (tests import the functions above).
declare const WorkerGlobalScope: unknown;
if (typeof WorkerGlobalScope !== "undefined")
  serveRequests<ReplyRequest>(
    self as unknown as Parameters<typeof serveRequests>[0],
    answerReplyRequest,
  );
