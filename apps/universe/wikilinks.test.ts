import { describe, expect, it } from "vitest";
import {
  extractWikilinks,
  linkKey,
  replaceWikilinks,
  scanWikilinks,
} from "./wikilinks";

// The grammar as one regular expression; the scanner must find the same links without its backtracking.
const referencePattern = /\[\[([^\]|#]*)(?:#([^\]|]*))?(?:\|([^\]]*))?\]\]/g;

function referenceLinks(text: string) {
  return [...text.matchAll(referencePattern)].map((match) => ({
    start: match.index,
    end: match.index + match[0].length,
    rawTarget: match[1],
    section: match[2],
    label: match[3],
  }));
}

describe("wikilink grammar", () => {
  it.each([
    ["a plain link", "[[Ada]]", [{ target: "Ada" }]],
    [
      "a section",
      "[[Ada#Early life]]",
      [{ target: "Ada", section: "Early life" }],
    ],
    [
      "a label",
      "[[ Ada |the Countess]]",
      [{ target: "Ada", label: "the Countess" }],
    ],
    [
      "a section and a label",
      "[[Ada#Early life|youth]]",
      [{ target: "Ada", section: "Early life", label: "youth" }],
    ],
    [
      "a label holding # and |",
      "[[Ada|a#b|c]]",
      [{ target: "Ada", label: "a#b|c" }],
    ],
    ["a closing bracket too many", "[[Ada]]]", [{ target: "Ada" }]],
    ["a single bracket inside", "[[Ada]x]] [[Bo]]", [{ target: "Bo" }]],
    [
      "an unclosed link before a closed one",
      "[[open [[Ada]]",
      [{ target: "open [[Ada" }],
    ],
    [
      "an empty target",
      "[[#only]] [[]] [[|x]]",
      [
        { target: "", section: "only" },
        { target: "" },
        { target: "", label: "x" },
      ],
    ],
  ])("reads %s", (_case, text, expected) => {
    const links = scanWikilinks(text).map(({ target, section, label }) => ({
      target,
      ...(section === undefined ? {} : { section }),
      ...(label === undefined ? {} : { label }),
    }));
    expect(links).toEqual(expected);
  });

  it("finds exactly the links of the reference pattern on generated texts", () => {
    const pieces = ["[[", "]]", "[", "]", "#", "|", "a", " ", "\n"];
    let seed = 12345;
    const next = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    for (let run = 0; run < 3000; run += 1) {
      const length = 1 + Math.floor(next() * 14);
      let text = "";
      for (let i = 0; i < length; i += 1)
        text += pieces[Math.floor(next() * pieces.length)];
      const scanned = scanWikilinks(text).map(
        ({ start, end, rawTarget, section, label }) => ({
          start,
          end,
          rawTarget,
          section,
          label,
        }),
      );
      expect(scanned, JSON.stringify(text)).toEqual(referenceLinks(text));
    }
  });

  // How long these take is measured in bench/text-scans: a rescanning scanner takes minutes on them.
  it("scans a megabyte of unclosed openings", { timeout: 600_000 }, () => {
    expect(scanWikilinks("[[".repeat(500_000))).toEqual([]);
    expect(scanWikilinks(`${"[[a".repeat(300_000)}]]`)).toHaveLength(1);
    expect(extractWikilinks("[[x]".repeat(250_000))).toEqual([]);
  });

  it("extracts distinct trimmed targets in order and replaces links in place", () => {
    expect(
      extractWikilinks("[[ A ]] [[B#s|l]] [[A]] [[#only]] [[C|x]] [[]] [[D#]]"),
    ).toEqual(["A", "B", "C", "D"]);
    expect(
      replaceWikilinks("x [[A|a]] y [[B]]", (link) => `<${link.target}>`),
    ).toBe("x <A> y <B>");
    expect(replaceWikilinks("no links", () => "!")).toBe("no links");
    expect(linkKey("  Ada LOVELACE ")).toBe("ada lovelace");
  });
});
