import { describe, expect, it } from "vitest";
import { parseVesket } from "./vesket/parse";
import { buildVesketTree, insertVesketLine, replaceVesketLine, vesketNodeLastLine } from "./vesketLineEditing";

const source = [
  "=== Docks === #^e",
  "",
  'Mara (Young): Hi { $"g"<g> == 1 } #^b1',
  "#^b2",
  "? Go? #^c1",
  "* [Yes] #^o1",
  "    [Run] #^b3",
  "    -> ^b1 #^t1",
  "* [No] #^o2",
  "",
].join("\r\n");
const lines = parseVesket(source).lines;
const byAnchor = (anchor: string) => lines.find((line) => line.anchor === anchor)!;

describe("replaceVesketLine", () => {
  it.each([
    ["a speech line keeps its speaker, variant, condition and anchor", "b1", "Hello  there ", 'Mara (Young): Hello  there\\s { $"g"<g> == 1 } #^b1'],
    ["a speech line without speaker never gains one", "b2", "Bob: hi", "\\Bob: hi #^b2"],
    ["an option keeps its brackets and indentation", "o1", "Yes [really]", "* [Yes [really]] #^o1"],
    ["a direction inside an option", "b3", "Walk", "    [Walk] #^b3"],
    ["a divert becomes an empty row", "t1", "x", ""],
  ])("%s", (_name, anchor, text, expected) => {
    const replaced = replaceVesketLine(source, byAnchor(anchor), text);
    expect(replaced.split("\n")[byAnchor(anchor).line - 1]).toBe(expected);
    expect(replaced.endsWith("* [No] #^o2\n")).toBe(true);
    if (expected !== "") expect(parseVesket(replaced).lines.find((line) => line.anchor === anchor)?.text).toBe(text);
  });
});

describe("insertVesketLine", () => {
  it.each([
    ["speech", "    Escribe diálogo", "Escribe diálogo"],
    ["direction", "    [Escribe una dirección]", "Escribe una dirección"],
    ["decision", "    ? Nueva decisión", "Nueva decisión"],
    ["option", "    * [Nueva opción]", "Nueva opción"],
  ] as const)("inserts a %s placeholder at its depth", (kind, row, focusText) => {
    const inserted = insertVesketLine(`${source}\n\n`, 7, 1, kind);
    expect(inserted.focusText).toBe(focusText);
    expect(inserted.source.split("\n")[7]).toBe(row);
    expect(inserted.source.endsWith("#^o2\n")).toBe(true);
  });
});

describe("buildVesketTree", () => {
  it("nests lines by indentation and knows the last line of each subtree", () => {
    const tree = buildVesketTree(lines);
    expect(tree.map((node) => node.line.anchor)).toEqual(["b1", "b2", "c1", "o1", "o2"]);
    const yes = tree[3];
    expect(yes.children.map((node) => node.line.anchor)).toEqual(["b3", "t1"]);
    expect(vesketNodeLastLine(yes)).toBe(8);
    expect(vesketNodeLastLine(tree[2])).toBe(5);
  });
});
