import { bench, describe } from "vitest";
import { extractWikilinks, scanWikilinks } from "../../apps/universe/wikilinks";
import { scanMarkdownImages } from "../../apps/tessarium/model/markdownImages";

// The texts that make a rescanning scanner quadratic: many openings that never close.
const texts = {
  "[[ x 500,000": "[[".repeat(500_000),
  "[[a x 300,000 then ]]": `${"[[a".repeat(300_000)}]]`,
  "[[x] x 250,000": "[[x]".repeat(250_000),
  "![ x 500,000": "![".repeat(500_000),
  "![](a x 200,000": "![](a".repeat(200_000),
  "![](a b x 150,000": "![](a b".repeat(150_000),
};
const options = { warmupIterations: 2, iterations: 9, time: 0 };

describe("scans of a megabyte of unclosed openings", () => {
  // The floor: one pass over every text that looks at each character once.
  bench(
    "baseline: indexOf of a missing character over every text",
    () => {
      for (const text of Object.values(texts)) text.indexOf("\u0000");
    },
    options,
  );
  bench(
    "scanWikilinks and extractWikilinks",
    () => {
      scanWikilinks(texts["[[ x 500,000"]);
      scanWikilinks(texts["[[a x 300,000 then ]]"]);
      extractWikilinks(texts["[[x] x 250,000"]);
    },
    options,
  );
  bench(
    "scanMarkdownImages",
    () => {
      scanMarkdownImages(texts["![ x 500,000"]);
      scanMarkdownImages(texts["![](a x 200,000"]);
      scanMarkdownImages(texts["![](a b x 150,000"]);
    },
    options,
  );
});
