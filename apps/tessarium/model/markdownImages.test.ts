import { describe, expect, it } from "vitest";
import { replaceMarkdownImages, scanMarkdownImages } from "./markdownImages";

// The grammar as one regular expression; the scanner must find the same images without its backtracking.
const referencePattern = /!\[([^\]]*)\]\(([^\s)]+)(\s+[^)]*)?\)/g;

describe("Markdown images", () => {
  it("finds exactly the images of the reference pattern on generated texts", () => {
    const pieces = ["![", "]", "(", ")", " ", "a", "\n", '"t"', "!"];
    let seed = 99;
    const next = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    for (let run = 0; run < 4000; run += 1) {
      let text = "";
      const length = 1 + Math.floor(next() * 14);
      for (let i = 0; i < length; i += 1)
        text += pieces[Math.floor(next() * pieces.length)];
      const expected = [...text.matchAll(referencePattern)].map((match) => ({
        start: match.index,
        end: match.index + match[0].length,
        alt: match[1],
        reference: match[2],
        ...(match[3] === undefined ? {} : { title: match[3] }),
      }));
      expect(scanMarkdownImages(text), JSON.stringify(text)).toEqual(expected);
    }
  });

  // How long these take is measured in bench/text-scans: a rescanning scanner takes minutes on them.
  it(
    "scans a megabyte of unclosed or unfinished images",
    { timeout: 600_000 },
    () => {
      expect(scanMarkdownImages("![".repeat(500_000))).toEqual([]);
      expect(scanMarkdownImages("![](a".repeat(200_000))).toEqual([]);
      expect(scanMarkdownImages("![](a b".repeat(150_000))).toEqual([]);
    },
  );

  it("replaces images in place", () => {
    expect(
      replaceMarkdownImages(
        'x ![a](b.png "t") y',
        (image) => `<${image.reference}>`,
      ),
    ).toBe("x <b.png> y");
  });
});
