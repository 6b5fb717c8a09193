import { describe, expect, it } from "vitest";
import { noteBodyAfterFrontmatter, readNoteFrontmatter } from "./frontMatter";
import {
  frontmatterHeadBytes,
  readFrontmatterOnly,
} from "./preparedFrontmatter";

function utf16le(text: string): Uint8Array {
  const bytes = new Uint8Array(text.length * 2);
  for (let i = 0; i < text.length; i += 1) {
    bytes[2 * i] = text.charCodeAt(i) & 0xff;
    bytes[2 * i + 1] = text.charCodeAt(i) >> 8;
  }
  return bytes;
}

// Notes whose reading from their head alone could differ from the reading of the whole note.
const notes: [string, string][] = [
  ["plain", "---\nid: a\nname: A\n---\nBody\n"],
  ["carriage returns", "---\r\nid: a\r\nname: A\r\n---\r\nBody\r\n"],
  ["closing fence last, no line end", "---\nid: a\n---"],
  ["closing fence with more dashes", "---\nid: a\n-----\nbody"],
  ["empty block", "---\n---\nbody"],
  ["fence at the very start only", "---"],
  ["no closing fence", "---\nid: a\nname: A\nbody without end"],
  ["no opening fence", "# Title\n---\nid: a\n---\n"],
  ["short", "--"],
  ["empty", ""],
  ["dashes inside a value", "---\nname: a---b\nnote: '---'\n---\nbody ---\n"],
  ["a list item line", "---\ntags:\n  - a\n  - b\n---\n"],
  ["unreadable block", "---\nname: [unclosed\n---\nbody"],
  ["text beyond Latin-1", "---\nname: Привет 😀\nalias: 안녕\n---\nтекст\n"],
  ["byte-order mark", "\ufeff---\nid: a\n---\n"],
];

const ascii = (text: string) => /^[\u0000-\u007f]*$/.test(text);

describe("front matter read from a note's head", () => {
  it.each(notes)("reads as the whole note does: %s", (_label, text) => {
    const whole = readFrontmatterOnly(text);
    // The body found by the fences alone is the body of the full reading.
    const full = readNoteFrontmatter(text);
    if (full.ok) expect(noteBodyAfterFrontmatter(text)).toBe(full.content);
    const forms: [boolean, Uint8Array][] = [[true, utf16le(text)]];
    if (ascii(text)) forms.push([false, new TextEncoder().encode(text)]);
    for (const [wide, encoded] of forms) {
      // The note sits inside a larger block, as in a reply.
      const bytes = new Uint8Array(encoded.length + 8);
      bytes.set(encoded, 4);
      const size = frontmatterHeadBytes(bytes, 4, encoded.length, wide);
      expect(size).toBeLessThanOrEqual(encoded.length);
      const head = new TextDecoder(wide ? "utf-16le" : "utf-8").decode(
        bytes.subarray(4, 4 + size),
      );
      expect(readFrontmatterOnly(head)).toEqual(whole);
    }
  });

  it("stops at the closing fence's line", () => {
    const text = "---\nid: a\n---\n" + "long body ".repeat(1000);
    const bytes = new TextEncoder().encode(text);
    expect(frontmatterHeadBytes(bytes, 0, bytes.length, false)).toBe(14);
    expect(frontmatterHeadBytes(utf16le(text), 0, text.length * 2, true)).toBe(
      28,
    );
  });
});
