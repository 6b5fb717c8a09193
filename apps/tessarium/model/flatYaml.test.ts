import { describe, expect, it } from "vitest";
import { parseDocument } from "yaml";
import { readYamlMapping } from "./flatYaml";

// What the YAML library alone makes of a block, in the same terms.
function libraryReading(block: string): unknown {
  const document = parseDocument(block);
  if (document.errors.length > 0) return undefined;
  const value: unknown = document.toJS();
  if (value === null || value === undefined) return {};
  return typeof value === "object" && !Array.isArray(value) ? value : undefined;
}

describe("readYamlMapping", () => {
  it.each([
    ["flat scalars", "id: ada\ntype: character\nname: Ada Lovelace\nstatus: canon"],
    ["reserved words", "a: null\nb: Null\nc: NULL\nd: true\ne: False\nf: TRUE\ng: yes\nh: no\ni: on\nj: ~"],
    ["numbers", "a: 12\nb: -7\nc: 007\nd: 1.5\ne: 1e3\nf: 0x1F\ng: 0o17\nh: .inf\ni: +3\nj: 123456789012345678901"],
    ["texts that look like other things", "a: 2024-01-01\nb: 12:30\nc: Note 000001\nd: a - b\ne: v1.2.\nf: (draft)"],
    ["quoted texts", "a: 'single'\nb: \"double\"\nc: 'it''s'\nd: \"tab\\there\"\ne: ''\nf: \"\""],
    ["flow lists", "tags: [people/scholars, places]\naliases: []\nmixed: [1, true, 'x', null]\nnested: [[a], {b: c}]"],
    ["block lists", "tags:\n  - a\n  - b\naliases:\n- Countess\nempty:\nnext: x"],
    ["block lists with nesting", "tags:\n  - a\n  - - b\nmore:\n  - a\n   - b\nmap:\n  key: value"],
    ["comments and trailing blanks", "# heading\nid: ada # comment\nname: Ada   \n\nstatus: canon"],
    ["colons and indicators in values", "a: b: c\nb: x #not a comment\nc: &anchor value\nd: *anchor\ne: !tag text\nf: |\n  block\ng: >\n  folded"],
    ["odd keys", "\"quoted key\": 1\n12: number\ntrue: yes\nnull: x\n__proto__: [1]\nmap X: 3\nmapX: 3"],
    ["duplicate keys", "id: a\nid: b"],
    ["tabs", "id:\ta\nname: b"],
    ["a list document", "- a\n- b"],
    ["a scalar document", "just text"],
    ["an empty document", ""],
    ["blank lines only", "\n\n"],
    ["a key without a value at the end", "id: a\nparentId:"],
    ["unterminated flow list", "tags: [a, b"],
    ["trailing comma", "tags: [a, b, ]"],
  ])("reads %s as the YAML library does", (_case, block) => {
    expect(readYamlMapping(block)).toStrictEqual(libraryReading(block));
  });
});
