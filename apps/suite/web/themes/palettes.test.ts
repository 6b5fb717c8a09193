// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { appThemes } from "./themeRegistry";
import {
  installThemePalettes,
  paletteStyleSheet,
  paletteTokens,
  storyPalettes,
  storyTokens,
  themePalettes,
} from "./palettes";

describe("theme palettes", () => {
  it("has a complete palette for every registered theme and nothing else", () => {
    expect(Object.keys(themePalettes).sort()).toEqual(
      appThemes.map((theme) => theme.id).sort(),
    );
    for (const values of Object.values(themePalettes)) {
      expect(Object.keys(values)).toEqual([...paletteTokens]);
      for (const colour of Object.values(values))
        expect(colour).toMatch(/^#[0-9a-f]{3,8}$/);
    }
  });

  it("has a complete story palette for every registered theme, set with its theme", () => {
    expect(Object.keys(storyPalettes).sort()).toEqual(
      appThemes.map((theme) => theme.id).sort(),
    );
    const rules = paletteStyleSheet().split("\n\n");
    for (const theme of appThemes) {
      expect(Object.keys(storyPalettes[theme.id])).toEqual([...storyTokens]);
      const rule = rules.find((text) =>
        text.startsWith(`:root[data-theme="${theme.id}"]`),
      )!;
      for (const token of storyTokens)
        expect(rule, theme.id).toContain(
          `${token}: ${storyPalettes[theme.id][token]};`,
        );
    }
  });

  it("keeps the table's telling values", () => {
    expect(themePalettes["halvenmoor-light"]["--hm-accent"]).toBe("#3f7f64");
    expect(themePalettes["night-owl"]["--hm-bg"]).toBe("#011627");
    expect(themePalettes["dracula"]["--hm-danger"]).toBe("#f55");
    expect(themePalettes["material-palenight"]["--hm-editor-text"]).toBe(
      "#a6accd",
    );
  });

  it("marks only dark themes with a dark colour scheme", () => {
    const css = paletteStyleSheet();
    const rules = css.split("\n\n");
    expect(rules).toHaveLength(12);
    for (const theme of appThemes) {
      const rule = rules.find((text) =>
        text.startsWith(`:root[data-theme="${theme.id}"]`),
      );
      expect(rule, theme.id).toBeDefined();
      expect(rule!.includes("color-scheme: dark")).toBe(theme.isDark);
    }
  });

  it.each([
    ["dark", "#181a19", "#7cc7a2"],
    ["halvenmoor-dark", "#181a19", "#7cc7a2"],
    ["github", "#f6f8fa", "#0969da"],
    ["one-dark-pro", "#21252b", "#61afef"],
  ])("applies the palette of data-theme %s", (id, background, accent) => {
    installThemePalettes(document);
    installThemePalettes(document);
    expect(
      document.querySelectorAll("style#vorne-theme-palettes"),
    ).toHaveLength(1);
    document.documentElement.setAttribute("data-theme", id);
    const style = getComputedStyle(document.documentElement);
    expect(style.getPropertyValue("--hm-bg").trim()).toBe(background);
    expect(style.getPropertyValue("--hm-accent").trim()).toBe(accent);
  });

  // Relative luminance contrast as the accessibility guidelines define it.
  function contrast(a: string, b: string): number {
    const luminance = (colour: string) => {
      const digits =
        colour.length === 4
          ? [...colour.slice(1)].map((c) => c + c).join("")
          : colour.slice(1, 7);
      const [r, g, b] = [0, 2, 4].map((i) => {
        const c = parseInt(digits.slice(i, i + 2), 16) / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (high + 0.05) / (low + 0.05);
  }

  function rgb(colour: string): number[] {
    const digits =
      colour.length === 4
        ? [...colour.slice(1)].map((c) => c + c).join("")
        : colour.slice(1, 7);
    return [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16));
  }

  // The colour `amount` of `over` laid on `surface`, as color-mix in srgb gives it.
  function tint(surface: string, over: string, amount: number): string {
    const [a, b] = [rgb(surface), rgb(over)];
    return (
      "#" +
      a
        .map((value, i) =>
          Math.round(value * (1 - amount) + b[i] * amount)
            .toString(16)
            .padStart(2, "0"),
        )
        .join("")
    );
  }

  it.each(appThemes.map((theme) => theme.id))(
    "%s: muted text and the focus ring stand out from their surfaces",
    (id) => {
      const values = themePalettes[id];
      for (const surface of ["--hm-bg", "--hm-panel", "--hm-card"] as const) {
        expect(
          contrast(values["--hm-muted"], values[surface]),
          `muted on ${surface}`,
        ).toBeGreaterThanOrEqual(4.5);
      }
      for (const surface of [
        "--hm-bg",
        "--hm-panel",
        "--hm-panel-2",
        "--hm-card",
        "--hm-accent-soft",
      ] as const) {
        expect(
          contrast(values["--hm-accent"], values[surface]),
          `ring on ${surface}`,
        ).toBeGreaterThanOrEqual(3);
      }
    },
  );

  // Story colours are text too (vesket highlighting, WHEN and THEN bands on a 10 % tint of themselves).
  it.each(appThemes.map((theme) => theme.id))(
    "%s: story colours read as text on every surface",
    (id) => {
      const values = themePalettes[id];
      for (const token of storyTokens) {
        const colour = storyPalettes[id][token];
        for (const surface of [
          "--hm-bg",
          "--hm-panel",
          "--hm-panel-2",
          "--hm-card",
          "--hm-editor-bg",
        ] as const) {
          expect(
            contrast(colour, values[surface]),
            `${token} on ${surface}`,
          ).toBeGreaterThanOrEqual(4.5);
          expect(
            contrast(colour, tint(values[surface], colour, 0.1)),
            `${token} on its tint of ${surface}`,
          ).toBeGreaterThanOrEqual(4.5);
        }
      }
    },
  );
});
