import { describe, expect, it } from "vitest";
import cases from "./cases/slug-cases.json";
import { idSlug, readerSlug, storageIdSlug, toSlug } from "./slug";

// The same table runs against the back end's slug (`toSlug` column), so file names and ids agree.
describe("slug variants", () => {
  it.each(cases)("$case", (row) => {
    expect({
      toSlug: toSlug(row.text),
      idSlug: idSlug(row.text),
      storageIdSlug: storageIdSlug(row.text),
      readerSlug: readerSlug(row.text),
    }).toEqual({ toSlug: row.toSlug, idSlug: row.idSlug, storageIdSlug: row.storageIdSlug, readerSlug: row.readerSlug });
  });
});
