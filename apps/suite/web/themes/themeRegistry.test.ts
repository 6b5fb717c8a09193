import { describe, expect, it } from "vitest";
import {
  appThemes,
  getSelectionColors,
  getTheme,
  isDarkTheme,
  normalizeThemeId,
  themeForStyle,
  toggleThemeMode,
} from "./themeRegistry";

describe("theme registry", () => {
  it("pairs every family with exactly one light and one dark member", () => {
    expect(appThemes).toHaveLength(12);
    const families = new Set(appThemes.map((theme) => theme.family));
    for (const family of families) {
      const members = appThemes.filter((theme) => theme.family === family);
      expect(members.map((theme) => theme.mode).sort()).toEqual(["dark", "light"]);
    }
    for (const theme of appThemes) expect(theme.isDark).toBe(theme.mode === "dark");
  });

  it.each([
    ["light", "halvenmoor-light"],
    ["dark", "halvenmoor-dark"],
    ["night-owl", "night-owl"],
    ["solarized", "halvenmoor-light"],
    [undefined, "halvenmoor-light"],
    [42, "halvenmoor-light"],
  ])("normalises %j to %s", (stored, expected) => {
    expect(normalizeThemeId(stored)).toBe(expected);
  });

  it.each([
    ["dracula", "dracula-light"],
    ["dracula-light", "dracula"],
    ["github", "github-dark"],
    ["material-palenight", "material-lighter"],
    ["no-such-theme", "halvenmoor-dark"],
  ])("toggles %s to %s", (id, expected) => {
    expect(toggleThemeMode(id)).toBe(expected);
  });

  it.each([
    ["github", "dracula", "github-dark"],
    ["night-owl", "one-light-pro", "light-owl"],
    ["one-dark-pro", "light-owl", "one-light-pro"],
    ["halvenmoor", "night-owl", "halvenmoor-dark"],
    ["not-a-style", "material-palenight", "material-palenight"],
    ["toString", "github", "github"],
  ])("style %s while on %s gives %s", (style, current, expected) => {
    expect(themeForStyle(style, current)).toBe(expected);
  });

  it("falls back to the first theme for unknown ids", () => {
    expect(getTheme("nope").id).toBe("halvenmoor-light");
    expect(isDarkTheme("nope")).toBe(false);
    expect(isDarkTheme("night-owl")).toBe(true);
    // The legacy id is not a registry entry: only normalisation knows it.
    expect(isDarkTheme("dark")).toBe(false);
  });

  it.each([
    ["halvenmoor-light", "#3f7f64", 0.35],
    ["halvenmoor-dark", "#7cc7a2", 0.45],
    ["dracula", "#bd93f9", 0.4],
    ["light-owl", "#c41e3a", 0.25],
    ["material-palenight", "#89ddff", 0.35],
    ["unknown", "#3f7f64", 0.35],
  ])("gives %s the selection colour %s at %s", (id, background, opacity) => {
    expect(getSelectionColors(id)).toEqual({ background, opacity });
  });
});
