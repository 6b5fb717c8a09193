import { describe, expect, it, vi } from "vitest";
import { attachLazyTexts, decodeUtf16, lazyTextSteps } from "./lazyTexts";
import { parseReplyLines, replyLineSteps } from "./replyLines";
import type { Steps } from "../../../universe/steps";
import { replyBytes, type ReplyShape } from "./fixtures/replyBytes";

// Texts a line may carry: ASCII only, Latin-1, other scripts, characters outside the Basic
// Multilingual Plane, JSON's own specials, and empty.
const texts = [
  "---\nid: a\n---\nplain ASCII body",
  "Ça va, naïve façade",
  "Привет, мир; 안녕; こんにちは",
  "emoji 😀 and 𝄞 clef",
  'quote " back \\ tab \t line\nend',
  "",
];

const snapshot = {
  rootPath: "/u",
  files: texts.map((content, at) => ({
    relativePath: `notes/${at}-ñ.md`,
    absolutePath: `/u/notes/${at}-ñ.md`,
    content,
    binary: false,
    modifiedMs: at === 2 ? null : 1000 + at,
  })),
  directories: ["notes", "maps"],
  errors: [{ relativePath: "x.md", message: "gone" }],
};

const shapes: [string, ReplyShape][] = [
  [
    "texts as UTF-16, one note a line",
    {
      large: ["files", "directories"],
      apart: ["content"],
      perLine: 1,
      wide: "utf-16",
    },
  ],
  [
    "texts as UTF-16, mixed lines",
    { large: ["files"], apart: ["content"], perLine: 4, wide: "utf-16" },
  ],
  [
    "texts as UTF-8 (from the scheme)",
    { large: ["files"], apart: ["content"], perLine: 2, wide: "utf-8" },
  ],
  [
    "no texts apart",
    { large: ["files", "errors"], apart: [], perLine: 3, wide: "utf-16" },
  ],
  ["nothing large", { large: [], apart: [], perLine: 1, wide: "utf-16" }],
];

const readBack = (bytes: Uint8Array, utf16 = decodeUtf16) => {
  const { envelope, texts: spans } = parseReplyLines(bytes);
  attachLazyTexts(envelope, spans, bytes, utf16);
  return envelope;
};

describe("a large reply read without making its texts", () => {
  it.each(shapes)("gives the value back: %s", (_label, shape) => {
    const envelope = readBack(replyBytes(snapshot, shape));
    expect(envelope).toEqual({ ok: true, value: snapshot });
    // Read as the page would: the order of members and elements is the value's own.
    expect(JSON.stringify(envelope)).toBe(
      JSON.stringify({ ok: true, value: snapshot }),
    );
  });

  it("makes each UTF-16 text when it is first read, once", () => {
    const utf16 = vi.fn(decodeUtf16);
    const bytes = replyBytes(snapshot, shapes[0][1]);
    const envelope = readBack(bytes, utf16) as typeof replyBody;
    expect(utf16).not.toHaveBeenCalled();
    const note = envelope.value.files[2];
    expect(note.content).toBe(texts[2]);
    expect(note.content).toBe(texts[2]);
    expect(utf16).toHaveBeenCalledTimes(1);
    // The ASCII note went as UTF-8 and never reaches the UTF-16 decoder.
    expect(envelope.value.files[0].content).toBe(texts[0]);
    expect(utf16).toHaveBeenCalledTimes(1);
  });

  // The window reads a reply in steps with frames between them: a reply of many lines or texts is
  // never one step, and read in steps it is the same.
  it("pauses after every line and every few hundred texts", () => {
    const many = {
      ...snapshot,
      files: Array.from({ length: 1200 }, (_, at) => ({
        ...snapshot.files[at % texts.length],
        relativePath: `notes/${at}.md`,
      })),
    };
    const bytes = replyBytes(many, { ...shapes[0][1], perLine: 100 });
    const pauses = <T>(steps: Steps<T>): [T, number] => {
      for (let count = 0; ; count += 1) {
        const step = steps.next();
        if (step.done) return [step.value, count];
      }
    };
    const [read, linePauses] = pauses(replyLineSteps(bytes));
    // 12 lines of notes, 1 of folders.
    expect(linePauses).toBeGreaterThanOrEqual(13);
    const [, textPauses] = pauses(
      lazyTextSteps(read.envelope, read.texts, bytes),
    );
    expect(textPauses).toBeGreaterThanOrEqual(1);
    expect(read.envelope).toEqual({ ok: true, value: many });
  });

  it.each([
    ["no envelope", ""],
    [
      "a line of an unknown member",
      '{"ok":true,"value":{"files":[]}}\n["other",1]',
    ],
    [
      "a line that is no array",
      '{"ok":true,"value":{"files":[]}}\n{"files":1}',
    ],
    [
      "texts beyond the end",
      '{"ok":true,"value":{"files":[]}}\n[["files",99,"utf-8",1,"content",99],{"content":""}]\nabc',
    ],
    ["text that is no JSON", '{"ok":true,"value":{"files":[]}}\n["files",'],
  ])("refuses %s", (_label, text) => {
    expect(() => parseReplyLines(new TextEncoder().encode(text))).toThrow();
  });
});

const replyBody = { ok: true, value: snapshot };
