import { describe, expect, it } from "vitest";
import { emptyDocumentsState } from "./emptyDocuments";

const file = (relativePath: string) => ({
  relativePath,
  absolutePath: `/u/Eldmark/${relativePath}`,
  content: "",
  binary: false,
  modifiedMs: null,
});
const index = {
  rootPath: "/u/Eldmark",
  files: [file("Places.md"), file("Places/Harbour.md"), file("Eldmark.md")],
  directories: ["Places", "People"],
};

describe("emptyDocumentsState", () => {
  it.each([
    ["nothing selected", null, true, { kind: "start" }],
    ["a note selected", "Places/Harbour.md", true, { kind: "start" }],
    [
      "a folder with its note",
      "Places",
      true,
      {
        kind: "folder",
        folderPath: "Places",
        name: "Places",
        note: { path: "Places.md", exists: true },
      },
    ],
    [
      "a folder without one",
      "People",
      true,
      {
        kind: "folder",
        folderPath: "People",
        name: "People",
        note: { path: "People.md", exists: false },
      },
    ],
    [
      "the root, whose note is named after the universe",
      "",
      true,
      {
        kind: "folder",
        folderPath: "",
        name: "Root",
        note: { path: "Eldmark.md", exists: true },
      },
    ],
    [
      "a folder while folder notes are off",
      "People",
      false,
      { kind: "folder", folderPath: "People", name: "People", note: undefined },
    ],
  ] as const)("%s", (_case, selected, folderNotes, expected) => {
    expect(emptyDocumentsState(index, selected, folderNotes)).toEqual(expected);
  });
});
