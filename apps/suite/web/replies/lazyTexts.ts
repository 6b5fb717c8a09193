// The texts of a reply read by `parseReplyLines`, put in place as properties that make their string
// from the reply's bytes the first time they are read: opening a universe then makes no string of a
// note nobody reads. The bytes stay with the reply as long as any of its records does.
import { finishSteps, type Steps } from "../../../universe/steps";
import { spanFields, utf16Form, type ReplyTexts } from "./replyLines";

/** UTF-16 little-endian bytes as a string (the host's quick copy where it has one). */
export type Utf16Decoder = (
  bytes: Uint8Array,
  from: number,
  size: number,
) => string;

const utf16Decoder = new TextDecoder("utf-16le");

export const decodeUtf16: Utf16Decoder = (bytes, from, size) =>
  utf16Decoder.decode(bytes.subarray(from, from + size));

/** Each text of `texts` as a property of its element in `envelope.value`, read from `bytes` on first use. */
export function attachLazyTexts(
  envelope: unknown,
  texts: ReplyTexts,
  bytes: Uint8Array,
  utf16: Utf16Decoder = decodeUtf16,
): void {
  finishSteps(lazyTextSteps(envelope, texts, bytes, utf16));
}

/** Texts set up between two steps of `lazyTextSteps`. */
const textsPerStep = 500;

/** `attachLazyTexts` a few hundred texts a step. */
export function* lazyTextSteps(
  envelope: unknown,
  texts: ReplyTexts,
  bytes: Uint8Array,
  utf16: Utf16Decoder = decodeUtf16,
): Steps<void> {
  const value = (envelope as { value?: Record<string, unknown[]> }).value;
  if (!value) return;
  const { names, spans } = texts;
  const utf8 = new TextDecoder();
  for (let at = 0; at < spans.length; at += spanFields) {
    if (at > 0 && at % (spanFields * textsPerStep) === 0) yield;
    const element = value[names[spans[at]]]?.[spans[at + 1]];
    if (typeof element !== "object" || element === null) continue;
    const from = spans[at + 3];
    const size = spans[at + 4];
    const wide = spans[at + 5] === utf16Form;
    let text: string | undefined;
    Object.defineProperty(element, names[spans[at + 2]], {
      get() {
        text ??= wide
          ? utf16(bytes, from, size)
          : utf8.decode(bytes.subarray(from, from + size));
        return text;
      },
      enumerable: true,
      configurable: true,
    });
  }
}
