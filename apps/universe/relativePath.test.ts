import { describe, expect, it } from "vitest";
import cases from "./cases/relative-path-cases.json";
import { isSafeRelativePath, normalizeRelativePath } from "./relativePath";

// The same table runs against the back end's rule, so both sides accept and refuse the same paths.
describe("universe-relative paths", () => {
  it.each(cases)("$case", (row) => {
    expect(normalizeRelativePath(row.text)).toBe(row.normal ?? undefined);
    expect(isSafeRelativePath(row.text)).toBe(row.normal !== null && row.normal !== "");
  });
});
