import { describe, expect, it } from "vitest";
import { applied, marked } from "./editorState.test-helpers";
import {
  matchSuggestions,
  openWikilinkQuery,
  pickSuggestion,
  takeTypedBrackets,
} from "./noteSuggestions";

const notes = [
  {
    label: "Kela",
    path: "people/kela.md",
    aliases: ["The Warden"],
    id: "kela",
  },
  { label: "Ash Gate", path: "places/ash-gate.md", aliases: [] },
  { label: "Tower", path: "places/tower.md", aliases: [], id: "tw-1" },
];

describe("note suggestions", () => {
  it.each([
    ["", ["Kela", "Ash Gate", "Tower"]],
    ["warden", ["Kela"]],
    ["PLACES/", ["Ash Gate", "Tower"]],
    ["tw-", ["Tower"]],
    ["nothing", []],
  ])("query %j matches %j", (query, labels) => {
    expect(matchSuggestions(notes, query).map((note) => note.label)).toEqual(
      labels,
    );
  });

  it.each([
    ["See [[Ke‸", { from: 4, query: "Ke" }],
    ["See [[‸", { from: 4, query: "" }],
    ["See [[Kela|x‸", null],
    ["See [[Kela]] and ‸", null],
    ["See `[[Ke‸`", null],
    ["> quote [[Ke‸", null],
  ])("%j", (text, expected) => {
    expect(openWikilinkQuery(marked(text))).toEqual(expected);
  });

  it("writes the picked note as target and alias, swallowing a closing pair", () => {
    const state = marked("See [[Ke‸]] now");
    expect(applied(state, pickSuggestion(state, 4, "Kela"))).toBe(
      "See [[Kela|«Kela»]] now",
    );
  });

  it("takes back a typed '[[' and a closing bracket the editor added", () => {
    const state = marked("Go [‸] on");
    const taken = takeTypedBrackets(state, 4, 4, "[");
    expect(taken?.at).toBe(3);
    expect(applied(state, taken?.spec ?? null)).toBe("Go ‸ on");
    expect(takeTypedBrackets(state, 4, 4, "x")).toBeNull();
  });
});
