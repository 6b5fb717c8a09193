import { describe, expect, it, vi } from "vitest";
import { collectFonts, localFontStack, systemFonts, webSafeFonts } from "./availableFonts";

describe("available fonts", () => {
  it.each([
    ["JetBrains Mono", '"JetBrains Mono", monospace'],
    ["Fira Code", '"Fira Code", monospace'],
    ["Noto Serif", '"Noto Serif", serif'],
    ["Times Modern", '"Times Modern", serif'],
    ["Cantarell", '"Cantarell", sans-serif'],
  ])("stacks the local family %s as %s", (family, stack) => {
    expect(localFontStack(family)).toBe(stack);
  });

  it("adds local families to both lists, sorted by first family, and survives a refused query", async () => {
    const fonts = await collectFonts(async () => [{ family: " Cantarell " }, { family: "  " }]);
    expect(fonts).toHaveLength(webSafeFonts.length + systemFonts.length + 1);
    expect(fonts.indexOf('"Cantarell", sans-serif')).toBeGreaterThan(fonts.indexOf("Candara, sans-serif"));
    expect(fonts[0]).toBe("Arial, sans-serif");
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const refused = await collectFonts(() => Promise.reject(new Error("denied")));
    expect(refused).toHaveLength(webSafeFonts.length + systemFonts.length);
    expect(warn).toHaveBeenCalledWith("Could not access local fonts:", expect.any(Error));
  });
});
