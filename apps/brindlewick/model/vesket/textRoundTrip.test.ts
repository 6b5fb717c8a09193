import { describe, expect, it } from "vitest";
import { escapeVesketText } from "./escape";
import { parseVesket } from "./parse";
import { randomTexts } from "../fixtures/randomTexts";

// Each line kind as the serialiser writes it, with a condition where the kind takes one.
const LINE_KINDS: readonly [string, (text: string) => string][] = [
  ["speech", (text) => (text === "" ? "#^b" : `${escapeVesketText(text)} #^b`)],
  ["speech with speaker", (text) => `Mara: ${escapeVesketText(text)} #^b`.replace(/:  #\^b$/, ": #^b")],
  ["speech with condition", (text) => `Mara (Young): ${escapeVesketText(text)} { $"x"<x> == 1 } #^b`],
  ["direction", (text) => `[${escapeVesketText(text)}] #^b`],
  ["option", (text) => `    * [${escapeVesketText(text)}] { $"x"<x> == 1 } #^o`],
  ["decision", (text) => `? ${escapeVesketText(text)} #^c`],
  ["dialogue", (text) => `= dialogue: ${escapeVesketText(text)} #^d`],
  ["note", (text) => `    (${escapeVesketText(text)})`],
];

const CONDITION_KINDS = new Set(["speech with condition", "option"]);

describe("vesket text escaping", () => {
  const texts = ["", " ", "  ", "\t", "\\", "\\\\", " \\", "a ", "a\t", "a\\", "{a} ", "x\r\ny", ...randomTexts(20251217, 3000)];

  it.each(LINE_KINDS)("reads back every text of a %s line unchanged, with its anchor", (kind, write) => {
    const lost: string[] = [];
    for (const text of texts) {
      if (kind === "decision" || kind === "dialogue" || kind === "speech") {
        // Those lines write a missing name or an empty speech differently; empty texts are covered elsewhere.
        if (text === "") continue;
      }
      const { lines, errors } = parseVesket(write(text));
      const line = lines[0];
      const anchorKept = kind === "note" || line?.anchor !== undefined;
      const conditionKept = !CONDITION_KINDS.has(kind) || line?.condText === '{ $"x"<x> == 1 }';
      if (errors.length > 0 || lines.length !== 1 || line.text !== text || !anchorKept || !conditionKept) lost.push(text);
    }
    expect(lost.map((text) => JSON.stringify(text))).toEqual([]);
  });
});
