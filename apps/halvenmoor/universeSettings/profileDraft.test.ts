import { describe, expect, it } from "vitest";
import { parseUniverseProfile } from "../../universe/universeProfile";
import {
  addInventedLanguage,
  addLanguage,
  choosePrimaryLanguage,
  draftFromProfile,
  removeLanguage,
  universeProfileFileText,
} from "./profileDraft";

const stored = parseUniverseProfile(
  JSON.stringify({
    name: "Ashen Reach",
    taxonomyVersion: 2,
    icon: { type: "preset", value: "castle" },
    localization: {
      primaryLocale: "es-419",
      locales: ["es-419", "en-US", "und-x-eldarin"],
      localeNames: { "und-x-eldarin": "Eldarin", fr: "dropped" },
    },
  }),
).profile;

describe("universe profile draft", () => {
  it("saves untouched languages as they were and drops other keys", () => {
    const draft = draftFromProfile(stored, "Folder", "de-DE");
    expect(JSON.parse(universeProfileFileText(draft, "de-DE"))).toEqual({
      name: "Ashen Reach",
      icon: { type: "preset", value: "castle" },
      localization: {
        primaryLocale: "es-419",
        locales: ["es-419", "en-US", "und-x-eldarin"],
        localeNames: { "und-x-eldarin": "Eldarin" },
      },
    });
  });

  it("starts a universe without a profile from its folder name, the book and the browser language", () => {
    const draft = draftFromProfile(undefined, "Folder", "fr-FR");
    expect(draft).toEqual({
      name: "Folder",
      icon: { type: "preset", value: "book" },
      localization: { primaryLocale: "fr-FR", locales: ["fr-FR"] },
    });
    const blank = universeProfileFileText({ ...draft, name: "  " }, "fr-FR");
    expect(blank.endsWith("}\n")).toBe(true);
    expect("name" in JSON.parse(blank)).toBe(false);
  });

  it("keeps the first language primary through every change", () => {
    const draft = draftFromProfile(stored, "Folder", "en").localization;
    const primary = choosePrimaryLanguage(draft, "en-US");
    expect(primary.locales).toEqual(["en-US", "es-419", "und-x-eldarin"]);
    expect(primary.primaryLocale).toBe("en-US");
    const removed = removeLanguage(primary, "und-x-eldarin");
    expect(removed.locales).toEqual(["en-US", "es-419"]);
    expect(removed.localeNames).toBeUndefined();
    expect(addLanguage(removed, "es-419").locales).toEqual(["en-US", "es-419"]);
  });

  it("gives the same invented name twice two distinct private-use tags", () => {
    const once = addInventedLanguage(
      { primaryLocale: "en", locales: ["en"] },
      " Élfico Alto ",
    );
    const twice = addInventedLanguage(once, "Élfico Alto");
    expect(twice.locales).toEqual([
      "en",
      "und-x-elfico-alto",
      "und-x-elfico-alto-2",
    ]);
    expect(twice.localeNames).toEqual({
      "und-x-elfico-alto": "Élfico Alto",
      "und-x-elfico-alto-2": "Élfico Alto",
    });
  });
});
