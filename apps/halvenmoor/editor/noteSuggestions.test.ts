import { describe, expect, it } from "vitest";
import { applied, marked } from "./editorState.test-helpers";
import {
  closeTypedLink,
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

  // The cursor ends after the closed link, so what is typed next never lands inside it.
  it.each([
    [
      "a picked note over the typed query and the closer's pair",
      "See [[Ke‸]] now",
      4,
      "Kela",
      "See [[Kela|Kela]]‸ now",
    ],
    [
      "a picked note without a closing pair",
      "See [[Ke‸ now",
      4,
      "Kela",
      "See [[Kela|Kela]]‸ now",
    ],
    [
      "a picked note at the picker's place",
      "Go ‸ on",
      3,
      "Ash Gate",
      "Go [[Ash Gate|Ash Gate]]‸ on",
    ],
    [
      "a typed query that carries the closing brackets",
      "Go !‸ on",
      4,
      "map.png]]",
      "Go ![[map.png|map.png]]‸ on",
    ],
    ["an empty choice", "Go ‸ on", 3, "]]", "Go ‸ on"],
  ])("writes %s", (_, text, from, label, expected) => {
    const state = marked(text);
    expect(applied(state, pickSuggestion(state, from, label))).toBe(expected);
  });

  it.each([
    [
      "an embed typed in one go",
      "Go !‸ on",
      4,
      "map.png]]",
      "Go ![[map.png]]‸ on",
    ],
    [
      "a link with its alias",
      "Go ‸ on",
      3,
      "Kela|the warden]]",
      "Go [[Kela|the warden]]‸ on",
    ],
    [
      "text typed past the brackets",
      "Go ‸ on",
      3,
      "Kela]] and",
      "Go [[Kela]]‸ on",
    ],
    ["nothing before the brackets", "Go ‸ on", 3, " ]]", "Go ‸ on"],
  ])("closes %s as typed, once", (_, text, from, typed, expected) => {
    const state = marked(text);
    expect(applied(state, closeTypedLink(state, from, typed))).toBe(expected);
  });

  it("takes back a typed '[[' and a closing bracket the editor added", () => {
    const state = marked("Go [‸] on");
    const taken = takeTypedBrackets(state, 4, 4, "[");
    expect(taken?.at).toBe(3);
    expect(applied(state, taken?.spec ?? null)).toBe("Go ‸ on");
    expect(takeTypedBrackets(state, 4, 4, "x")).toBeNull();
  });
});
