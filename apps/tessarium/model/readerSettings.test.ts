import { describe, expect, it } from "vitest";
import {
  defaultReaderSettings,
  isReaderThemeDark,
  normalizeReaderTheme,
  parseReaderSettings,
  readReaderAppearance,
  readerThemePartner,
  rememberUniverse,
  serializeReaderAppearance,
  themeForPreset,
} from "./readerSettings";
import { universeProfileText } from "./universeProfileFile";

describe("reader settings", () => {
  it("reads stored settings leniently and falls back field by field", () => {
    expect(parseReaderSettings(null)).toEqual(defaultReaderSettings);
    expect(parseReaderSettings("{oops")).toEqual(defaultReaderSettings);
    expect(
      parseReaderSettings(
        JSON.stringify({
          localePreference: "fr",
          theme: "light",
          primaryFont: "comic",
          recentUniverse: 4,
          recentUniverses: ["/a", 3, "/b"],
        }),
      ),
    ).toEqual({
      localePreference: "system",
      theme: "halvenmoor-light",
      primaryFont: "serif",
      recentUniverses: ["/a", "/b"],
    });
  });

  it("remembers a universe first, once, keeping eight", () => {
    const many = {
      ...defaultReaderSettings,
      recentUniverses: ["/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"],
    };
    expect(rememberUniverse(many, "/5").recentUniverses).toEqual([
      "/5",
      "/1",
      "/2",
      "/3",
      "/4",
      "/6",
      "/7",
      "/8",
    ]);
    expect(rememberUniverse(many, "/9")).toMatchObject({
      recentUniverse: "/9",
      recentUniverses: ["/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"],
    });
  });

  it.each([
    ["tessarium-dark", "halvenmoor-dark", true, "halvenmoor-light"],
    ["github", "github", false, "github-dark"],
    ["material-palenight", "material-palenight", true, "material-lighter"],
    ["mystery", "halvenmoor-dark", true, "halvenmoor-light"],
  ])("theme %s", (stored, normalized, dark, partner) => {
    expect(normalizeReaderTheme(stored)).toBe(normalized);
    expect(isReaderThemeDark(normalized)).toBe(dark);
    expect(readerThemePartner(normalized)).toBe(partner);
  });

  it("maps site presets and reads the per-universe appearance", () => {
    expect([
      themeForPreset("parchment"),
      themeForPreset("ink"),
      themeForPreset("midnight"),
    ]).toEqual(["halvenmoor-light", "halvenmoor-light", "halvenmoor-dark"]);
    const text = serializeReaderAppearance({
      theme: "night-owl",
      primaryFont: "humanist",
    });
    expect(text).toBe(
      '{\n  "version": 1,\n  "theme": "night-owl",\n  "primaryFont": "humanist"\n}\n',
    );
    expect(readReaderAppearance(text)).toEqual({
      version: 1,
      theme: "night-owl",
      primaryFont: "humanist",
    });
    expect(readReaderAppearance("[]")).toBeUndefined();
  });
});

describe("universeProfileText", () => {
  it("keeps the profile's other keys and writes no name when it is blank", () => {
    const previous = JSON.stringify({
      name: "Old",
      id: "u1",
      icon: { type: "preset", value: "book" },
    });
    expect(
      JSON.parse(
        universeProfileText(previous, "  ", { type: "preset", value: "globe" }),
      ),
    ).toEqual({
      id: "u1",
      icon: { type: "preset", value: "globe" },
    });
    expect(
      universeProfileText(previous, " New ", { type: "preset", value: "book" }),
    ).toBe(
      '{\n  "id": "u1",\n  "icon": {\n    "type": "preset",\n    "value": "book"\n  },\n  "name": "New"\n}\n',
    );
  });
});
