import { describe, expect, it } from "vitest";
import { storedChoice } from "./storedChoice";

const statuses = [
  { value: "draft", label: "Draft" },
  { value: "review", label: "Review" },
];

describe("the choice that shows a stored value", () => {
  it.each([
    ["a value among the choices", statuses, "review", undefined, null],
    [
      "a value outside them, as stored",
      statuses,
      "canon",
      undefined,
      { value: "canon", label: "canon" },
    ],
    [
      "a value outside them, by its name",
      statuses,
      "de-AT",
      "German (Austria)",
      { value: "de-AT", label: "German (Austria)" },
    ],
    [
      "nothing stored, as an empty choice",
      statuses,
      "",
      "Draft",
      { value: "", label: "" },
    ],
    [
      "nothing stored when empty is a choice",
      [{ value: "", label: "None" }, ...statuses],
      "",
      undefined,
      null,
    ],
    [
      "a value among no choices",
      [],
      "x",
      undefined,
      { value: "x", label: "x" },
    ],
  ])("%s", (_, choices, stored, label, expected) => {
    expect(storedChoice(choices, stored, label)).toEqual(expected);
  });
});
