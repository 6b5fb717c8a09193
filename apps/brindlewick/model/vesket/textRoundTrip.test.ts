import { describe, expect, it } from "vitest";
import { escapeVesketText } from "./escape";
import { parseVesket } from "./parse";

/** Small deterministic generator, so a failing text can be reproduced from the seed. */
function randomTexts(seed: number, count: number): string[] {
  let state = seed >>> 0;
  const next = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  const pieces = [
    "a", "Z", "7", " ", " ", "\t", "\n", "\r", "\\", "\\n", "{", "}", "{x}", " {a}", ":", ": ", "Mara: ", "[", "]",
    "(", ")", "#", "^", "#^", " #^q", "*", "?", "=", "-", "->", "~", '"', "<", ">", "@", "$", "%", "!", "é", "漢",
    "😀", "\u00a0", "\u2003", "???", "n",
  ];
  const texts: string[] = [];
  for (let index = 0; index < count; index += 1) {
    const length = Math.floor(next() * 9);
    let text = "";
    for (let part = 0; part < length; part += 1) text += pieces[Math.floor(next() * pieces.length)];
    texts.push(text);
  }
  return texts;
}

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
