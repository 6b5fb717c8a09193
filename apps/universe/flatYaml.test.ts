import { describe, expect, it, vi } from "vitest";
import { parseDocument } from "yaml";
import { readYamlBlock } from "./flatYaml";
import { readNoteFrontmatter } from "./frontMatter";

// Counts the blocks given to the YAML library, to tell the quick path's readings from the library's.
const library = vi.hoisted(() => ({ documents: 0 }));
vi.mock("yaml", async (importOriginal) => {
  const yaml = await importOriginal<typeof import("yaml")>();
  return {
    ...yaml,
    parseDocument: (...args: Parameters<typeof yaml.parseDocument>) => {
      library.documents += 1;
      return yaml.parseDocument(...args);
    },
  };
});

// What the YAML library alone makes of a block, in the same terms.
function libraryReading(block: string): unknown {
  const document = parseDocument(block, { schema: "core", uniqueKeys: true });
  if (document.errors.length > 0)
    return { ok: false, message: document.errors[0].message };
  const value: unknown = document.toJS();
  const isMapping =
    typeof value === "object" && value !== null && !Array.isArray(value);
  return { ok: true, data: isMapping ? value : {} };
}

describe("readYamlBlock", () => {
  it.each([
    [
      "flat scalars",
      "id: ada\ntype: character\nname: Ada Lovelace\nstatus: canon",
    ],
    [
      "reserved words",
      "a: null\nb: Null\nc: NULL\nd: true\ne: False\nf: TRUE\ng: yes\nh: no\ni: on\nj: ~",
    ],
    [
      "numbers",
      "a: 12\nb: -7\nc: 007\nd: 1.5\ne: 1e3\nf: 0x1F\ng: 0o17\nh: .inf\ni: +3\nj: 123456789012345678901",
    ],
    [
      "texts that look like other things",
      "a: 2024-01-01\nb: 12:30\nc: Note 000001\nd: a - b\ne: v1.2.\nf: (draft)",
    ],
    [
      "quoted texts",
      "a: 'single'\nb: \"double\"\nc: 'it''s'\nd: \"tab\\there\"\ne: ''\nf: \"\"",
    ],
    [
      "flow lists",
      "tags: [people/scholars, places]\naliases: []\nmixed: [1, true, 'x', null]\nnested: [[a], {b: c}]",
    ],
    [
      "flow lists of quoted items",
      'related: ["[[note-2]]", "[[note-3|Three, or so]]"]\nb: [\'[[a]]\' , \'x, y\']\nc: [plain, "q"]\nd: [" spaced ", \'\']',
    ],
    // One line a block: a line off the quick path sends its whole block to the library, hiding the lines after it.
    ...[
      'a: ["x" y]',
      "a: ['it''s']",
      'a: ["t\\u0041"]',
      'a: ["x",]',
      'a: ["k": v]',
      'a: ["x" # c]',
      'a: ["open]',
      'a: [a"b]',
      'a: ["x"]]',
      'a: "C:\\\\path \\"echo\\" tab\\tstop \\/ \\n\\r"',
      'a: ["C:\\\\path", "\\"[[x]]\\""]',
      'a: "\\u00e9 \\x41 \\N"',
      'a: ["\\U0001F600"]',
      'a: "\\ x"',
      'a: "open\\"',
      'a: "x" y"',
    ].map((block) => [`the line ${block}`, block]),
    [
      "block lists",
      "tags:\n  - a\n  - b\naliases:\n- Countess\nempty:\nnext: x",
    ],
    [
      "block lists with nesting",
      "tags:\n  - a\n  - - b\nmore:\n  - a\n   - b\nmap:\n  key: value",
    ],
    [
      "comments and trailing blanks",
      "# heading\nid: ada # comment\nname: Ada   \n\nstatus: canon",
    ],
    [
      "colons and indicators in values",
      "a: b: c\nb: x #not a comment\nc: &anchor value\nd: *anchor\ne: !tag text\nf: |\n  block\ng: >\n  folded",
    ],
    [
      "odd keys",
      '"quoted key": 1\n12: number\ntrue: yes\nnull: x\n__proto__: [1]\nmap X: 3\nmapX: 3',
    ],
    ["merge-like keys", "<<: {a: 1}\nb: 2"],
    [
      "keys of the object prototype",
      "constructor: a\ntoString: b\nhasOwnProperty: c",
    ],
    ["a key with spaces before its colon", "id : a\nname: b"],
    ["a value starting with a dash", "a: -b\nb: - c\nc: --d"],
    ["question-mark and percent indicators", "a: ?b\nb: %c\nc: `d`\nd: @e"],
    ["document markers inside the block", "id: a\n...\nname: b"],
    ["a directive", "%YAML 1.2\n---\nid: a"],
    ["duplicate keys", "id: a\nid: b"],
    ["duplicate keys in a block list's parent", "tags:\n  - a\ntags: [b]"],
    ["tabs", "id:\ta\nname: b"],
    ["a list document", "- a\n- b"],
    ["a scalar document", "just text"],
    ["an empty document", ""],
    ["blank lines only", "\n\n"],
    ["a key without a value at the end", "id: a\nparentId:"],
    ["unterminated flow list", "tags: [a, b"],
    ["trailing comma", "tags: [a, b, ]"],
    ["unterminated quote", "name: 'Ada"],
    ["an indented continuation line", "name: Ada\n  Lovelace\nid: a"],
    ["Unicode text", "name: Ærø\ncity: İstanbul\nemoji: 🌞"],
    [
      "text in other scripts",
      "title: Руководство по установке\nname: 東京の地図\nsummary: Ελληνικά και עברית, ¿qué? ×2 ÷ 3\nlabel: 🌞 sun\npair: 😀x\nlone: a\ud83dz\nend: b\udc00",
    ],
    [
      "separators, marks and controls beyond ASCII",
      "a: x\u2028y\nb: x\u2029y\nc: x\ufeffy\nd: x\u0085y\ne: x\u00a0y\nf: x\u00ady\ng: \u00a1Hola\nh: x\ufffey",
    ],
    [
      "punctuation inside plain texts",
      "a: it's done, isn't it?\nb: A & B; C = D\nc: 50% off!\nd: x*y ~ z\ne: say \"hi\"\nf: a\\b\ng: x|y <z> @w ^v `u` $t",
    ],
    [
      "colons and hashes inside plain texts",
      "a: https://example.com/a#top\nb: C# and F#\nc: x:y\nd: x: y\ne: x #y\nf: a:/b\ng: ends with:",
    ],
    [
      "decimals and dates",
      "a: 1.5\nb: -0.25\nc: 10.\nd: .5\ne: 2024-01-05\nf: 2024-1-5\ng: 2024-01-05T10:00:00Z\nh: 1.0\ni: 0001.500",
    ],
    [
      "nested mappings of scalars",
      "id: a\nsidebar:\n  label: Getting started\n  order: 3\n  badge:\n    text: New\n    variant: tip\nname: b",
    ],
    [
      "block lists inside nested mappings",
      "meta:\n  authors:\n    - Ada\n    - Charles\n  tags:\n  - x\n  - y\n  empty:\nid: a",
    ],
    [
      "nested mappings ending at a blank line",
      "a:\n  b: 1\n\nc: 2\nd:\n  - x\n\ne: 3",
    ],
    [
      "nested values continued after a blank line",
      "a:\n  b: 1\n\n  c: 2\nd:\n  - x\n\n  - y",
    ],
    ["nested mappings with uneven indentation", "a:\n    b: 1\n  c: 2\nd: 3"],
    ["a nested mapping indented further", "a:\n  b: 1\n    c: 2"],
    ["a list of mappings", "a:\n  - b: 1\n    c: 2\n  - d: 3"],
    ["duplicate keys in a nested mapping", "a:\n  b: 1\n  b: 2"],
    ["a nested key without a value at the end", "a:\n  b:\nc:\n  d:\n    e:"],
    ["a nested mapping with tabs", "a:\n  \tb: 1\nc:\n\td: 1"],
    [
      "a nested line of spaces only",
      "a:\n  b: 1\n   \nc: 2\nd:\n  - x\n  \ne: 1",
    ],
  ])("reads %s as the YAML library does", (_case, block) => {
    expect(readYamlBlock(block)).toStrictEqual(libraryReading(block));
  });

  it("reads generated blocks of near-miss lines as the YAML library does", () => {
    // Lines at the edges of the quick path's grammar: keys, separators, white space, quotes, escapes and lists.
    const keys = [
      "id",
      "name",
      "_x",
      "a-b",
      "9a",
      "toString",
      "null",
      "__proto__",
      "k y",
      "id",
    ];
    const separators = [": ", ":", ":  ", ":\t", " : "];
    const values = [
      "ada",
      "Ada Lovelace",
      "v1.2.",
      "(draft)",
      "a+b/c_d",
      "a: b",
      "x #c",
      "null",
      "True",
      "FALSE",
      "yes",
      "12",
      "-7",
      "007",
      "1234567890123456",
      "-",
      "1.5",
      "'it''s'",
      "'x'",
      "''",
      "'open",
      '""',
      '"a\\\\b"',
      '"q\\"x"',
      '"t\\tn\\nr\\r/\\/"',
      '"\\u0041"',
      '"x" y',
      '"open',
      "[]",
      "[ ]",
      "[a, b]",
      "[a,b,]",
      "[\"[[n-1]]\", '[[n|x, y]]']",
      '["a" b]',
      '[a"b]',
      "[[a]]",
      "[{a: 1}]",
      "[ 'a' , \"b\" ]",
      "[a",
      "a]",
      "Ærø",
      "Руководство",
      "東京 2024",
      "it's, ok?",
      "https://x.org/a#b",
      "x: y",
      "C#",
      "a #b",
      "2024-01-05",
      "1.25",
      "-0.5",
      "x\u2028y",
      "\u00a1x",
      "a\ud83d",
      "\u00a0x",
      "x\u00a0",
      "\u3000",
      "[\u00a0]",
      "[a, \u3000b]",
      "[ a , b ]",
      "🜂 x",
      "&a x",
      "!t x",
      "|",
      ">",
      "~",
      "",
    ];
    const itemLines = [
      "  - a",
      "  - Дом",
      "  - x, y",
      "  label: Getting started",
      "  order: 3",
      "  nested:",
      "    deep: 1",
      "    - z",
      "  - k: v",
      "   key: v",
      "  - x\u00a0",
      "  - y ",
      "  - 'b'",
      '  - "c"',
      "- d",
      "   - e",
      "  - - f",
      "  -g",
      "  - [h]",
      "  key: v",
    ];
    const otherLines = [
      "",
      " ",
      "\t",
      "  ",
      "# note",
      "...",
      "---",
      "plain",
      "\u00a0",
      "x:y",
    ];
    let seed = 4242;
    const next = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    const pick = <T>(items: readonly T[]): T =>
      items[Math.floor(next() * items.length)];
    for (let run = 0; run < 3000; run += 1) {
      const lines: string[] = [];
      const count = 1 + Math.floor(next() * 5);
      for (let line = 0; line < count; line += 1) {
        const roll = next();
        if (roll < 0.7)
          lines.push(
            `${pick(keys)}${pick(separators)}${pick(values)}${next() < 0.1 ? " " : ""}`,
          );
        else if (roll < 0.85) lines.push(pick(itemLines));
        else lines.push(pick(otherLines));
      }
      const block = lines.join("\n");
      expect(readYamlBlock(block), JSON.stringify(block)).toStrictEqual(
        libraryReading(block),
      );
    }
  });

  it.each([
    ["an unresolved alias", "id: *nope\ntype: character"],
    [
      "an alias bomb",
      "a: &a [x, x, x, x, x, x, x, x, x]\nb: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a]\nc: &c [*b, *b, *b, *b, *b, *b, *b, *b, *b]\nd: &d [*c, *c, *c, *c, *c, *c, *c, *c, *c]\ne: [*d, *d, *d, *d, *d, *d, *d, *d, *d]",
    ],
  ])("reads %s as invalid YAML without throwing", (_case, block) => {
    const reading = readYamlBlock(block);
    expect(reading.ok).toBe(false);
    expect(readNoteFrontmatter(`---\n${block}\n---\nBody`).ok).toBe(false);
  });

  it.each([
    ["scalars", "id: a\ntype: character\nname: Ada\norder: 3\nweight: 1.5"],
    [
      "text in other scripts",
      "title: Руководство — 東京 ¿qué? 🌞\ndate: 2024-01-05",
    ],
    [
      "addresses and punctuation",
      "url: https://x.org/a#b\nnote: it's A & B, isn't it?",
    ],
    [
      "nested mappings and block lists",
      "sidebar:\n  label: Start\n  badge:\n    text: New\ntags:\n- a\n- b\nmeta:\n  authors:\n    - Ada\n\nid: x",
    ],
  ])("reads %s without the YAML library", (_case, block) => {
    const before = library.documents;
    expect(readYamlBlock(block).ok).toBe(true);
    expect(library.documents).toBe(before);
  });
});
