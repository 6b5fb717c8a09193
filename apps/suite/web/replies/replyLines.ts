// A large reply as the host writes it: lines of compact JSON, the envelope first, then slices of its
// large array members as ["<member>",element,…]. A slice whose elements hold long texts (a note's
// content) begins [["<member>",<bytes>,"<form>",<element>,"<key>",<length>,…],element,…] and is
// followed by "\n" and that many bytes of text, "utf-8" or "utf-16" (little-endian), the texts in
// the order listed, each <length> UTF-16 units long, in place of the "" their element holds.
//
// Read here without making the texts: each one is a span of the bytes, turned into a string when it
// is first read (`lazyTexts.ts`). Only texts whose byte length is known are left as spans: UTF-16,
// and UTF-8 blocks that are all ASCII (bytes and units alike); others are decoded at once.

import { finishSteps, type Steps } from "../../../universe/steps";

export const utf8Form = 0;
export const utf16Form = 1;

/** Where the texts left as bytes sit: six numbers a text (see `spanFields`). */
export interface ReplyTexts {
  /** Member and key names, by number. */
  readonly names: readonly string[];
  /** member, element index in that member, key, byte offset, byte length, form; per text. */
  readonly spans: Uint32Array;
}

export const spanFields = 6;

export interface ParsedReply {
  readonly envelope: unknown;
  readonly texts: ReplyTexts;
}

const lineEnd = 10;

type Envelope = { value?: Record<string, unknown[]> };

/**
 * Bytes held in pieces, read as one run: a stretch within one piece is a view of it, one across two
 * is copied.
 */
export class PiecedBytes {
  readonly length: number;
  private readonly starts: number[] = [];

  constructor(private readonly pieces: readonly Uint8Array[]) {
    let length = 0;
    for (const piece of pieces) {
      this.starts.push(length);
      length += piece.length;
    }
    this.length = length;
  }

  private pieceAt(offset: number): number {
    let low = 0;
    let high = this.pieces.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.starts[middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  /** The first `byte` at or after `from`; -1 when there is none. */
  indexOf(byte: number, from: number): number {
    for (
      let piece = this.pieceAt(from);
      piece < this.pieces.length;
      piece += 1
    ) {
      const start = this.starts[piece];
      const found = this.pieces[piece].indexOf(byte, Math.max(0, from - start));
      if (found >= 0) return start + found;
    }
    return -1;
  }

  /** The bytes from `from` to `to`. */
  range(from: number, to: number): Uint8Array {
    if (to <= from) return new Uint8Array(0);
    const first = this.pieceAt(from);
    const start = this.starts[first];
    if (to - start <= this.pieces[first].length)
      return this.pieces[first].subarray(from - start, to - start);
    const joined = new Uint8Array(to - from);
    for (let piece = first, at = from; at < to; piece += 1) {
      const offset = at - this.starts[piece];
      const part = this.pieces[piece].subarray(
        offset,
        Math.min(this.pieces[piece].length, offset + (to - at)),
      );
      joined.set(part, at - from);
      at += part.length;
    }
    return joined;
  }
}

/** The reply in `bytes`, its long texts left as spans. Throws on text that is no such reply. */
export function parseReplyLines(given: Uint8Array | PiecedBytes): ParsedReply {
  return finishSteps(replyLineSteps(given));
}

/** `parseReplyLines` a line a step. */
export function* replyLineSteps(
  given: Uint8Array | PiecedBytes,
): Steps<ParsedReply> {
  const bytes = given instanceof PiecedBytes ? given : new PiecedBytes([given]);
  const decoder = new TextDecoder();
  const names: string[] = [];
  const numbers = new Map<string, number>();
  const numberOf = (name: string): number => {
    let number = numbers.get(name);
    if (number === undefined) {
      number = names.length;
      names.push(name);
      numbers.set(name, number);
    }
    return number;
  };
  let spans = new Uint32Array(spanFields * 1024);
  let count = 0;
  const addSpan = (...fields: number[]) => {
    if ((count + 1) * spanFields > spans.length) {
      const grown = new Uint32Array(spans.length * 2);
      grown.set(spans);
      spans = grown;
    }
    spans.set(fields, count * spanFields);
    count += 1;
  };

  let envelope: Envelope | undefined;
  for (let from = 0; from < bytes.length;) {
    let end = bytes.indexOf(lineEnd, from);
    if (end < 0) end = bytes.length;
    const line: unknown = JSON.parse(decoder.decode(bytes.range(from, end)));
    from = end + 1;
    if (envelope === undefined) {
      envelope = line as Envelope;
      continue;
    }
    if (!Array.isArray(line)) throw new Error("Not a line of a reply.");
    const header: unknown = line[0];
    const name = Array.isArray(header) ? header[0] : header;
    const into = envelope.value?.[name as string];
    if (!Array.isArray(into)) throw new Error("Not a line of a reply.");
    const base = into.length - 1;
    if (Array.isArray(header)) {
      const blockBytes = Number(header[1]);
      const form = header[2] === "utf-16" ? utf16Form : utf8Form;
      if (!(from + blockBytes <= bytes.length))
        throw new Error("Not a line of a reply.");
      let units = 0;
      for (let i = 5; i < header.length; i += 3) units += Number(header[i]);
      const asSpans = form === utf16Form || units === blockBytes;
      // Texts of unknown byte lengths: one string for the block, each text a slice of it.
      const block = asSpans
        ? undefined
        : decoder.decode(bytes.range(from, from + blockBytes));
      const member = numberOf(name as string);
      for (let i = 3, at = 0; i < header.length; i += 3) {
        const element = Number(header[i]);
        const length = Number(header[i + 2]);
        const key = String(header[i + 1]);
        if (block !== undefined) {
          (line[element] as Record<string, unknown>)[key] = block.slice(
            at,
            at + length,
          );
          at += length;
          continue;
        }
        const size = form === utf16Form ? 2 * length : length;
        addSpan(member, base + element, numberOf(key), from + at, size, form);
        at += size;
      }
      from += blockBytes + 1;
    }
    for (let i = 1; i < line.length; i += 1) into.push(line[i]);
    yield;
  }
  if (envelope === undefined) throw new Error("The reply is empty.");
  return {
    envelope,
    texts: { names, spans: spans.slice(0, count * spanFields) },
  };
}
