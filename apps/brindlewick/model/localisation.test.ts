import { describe, expect, it } from "vitest";
import {
  canonicalizeLocale,
  detectBrowserLocale,
  filterLocaleNames,
  getBlockTranslations,
  inventLocaleTag,
  localeDisplayName,
  localeList,
  localeOptions,
  pickLocalizedText,
  setLocalizedText,
  syncLocalizationCatalog,
} from "./localisation";
import { normalizeProject } from "./normalizeProject";
import { applyCanonVariant, listCanonVariants, resolveCanonVariant, speakerLabel, UNKNOWN_SPEAKER_ID } from "./speakers";

describe("locales", () => {
  it.each([
    ["EN-us", "en-US"],
    ["  ", "und"],
    ["not a tag!", "und"],
    ["zh-hans", "zh-Hans"],
  ])("canonicalises %j as %j", (tag, canonical) => {
    expect(canonicalizeLocale(tag)).toBe(canonical);
  });

  it("detects the browser locale with fallbacks", () => {
    expect(detectBrowserLocale({ languages: ["pt-br"] })).toBe("pt-BR");
    expect(detectBrowserLocale({ language: "fr" })).toBe("fr");
    expect(detectBrowserLocale({})).toBe("en");
    expect(detectBrowserLocale(undefined)).toBe("en");
  });

  it("lists, names and filters locales", () => {
    expect(localeList("ES", ["en", "es", "EN"])).toEqual(["es", "en"]);
    expect(filterLocaleNames({ EN: "English", fr: " ", de: "Deutsch" }, ["en", "fr"])).toEqual({ en: "English" });
    expect(filterLocaleNames({ fr: "" }, ["fr"])).toBeUndefined();
    expect(localeDisplayName("en", { en: "Inglés propio" })).toBe("Inglés propio");
    expect(localeDisplayName("de")).toBe("alemán");
    const options = localeOptions(["und-x-elfico"]);
    expect(options).toHaveLength(25);
    expect(options[0]).toBe("de-DE");
  });

  it("invents private-use tags for languages without a code", () => {
    const first = inventLocaleTag("Élfico", []);
    expect(first).toBe("und-x-elfico");
    expect(inventLocaleTag("Élfico", [first])).toBe("und-x-elfico-2");
    expect(inventLocaleTag("???", [])).toBe("und-x-language");
  });

  it("picks the language part before the primary", () => {
    expect(pickLocalizedText({ es: "Hola", en: "Hi" }, "es-MX", "en")).toBe("Hola");
    expect(pickLocalizedText({ en: "Hi" }, "fr", "EN")).toBe("Hi");
    expect(pickLocalizedText({ und: "?" }, "fr", "en")).toBe("?");
    expect(pickLocalizedText({}, "fr", "en")).toBe("");
  });
});

describe("localisation catalogue", () => {
  const project = normalizeProject({
    scriptDocuments: [{ id: "s", name: "S", blocks: [{ id: "b", kind: "speech", content: "Hola", speakerRef: "character:ana", translations: { EN: "Hello" } }] }],
  });

  it("builds entries from blocks and keeps an overridden block text as undetermined", () => {
    const synced = syncLocalizationCatalog(project, "es");
    expect(synced.localizationCatalog).toEqual({
      primaryLocale: "es",
      locales: ["es", "en"],
      entries: { "script.s.b": { values: { en: "Hello", es: "Hola" } } },
    });
    expect(synced.scriptDocuments[0].blocks[0]).toMatchObject({ textKey: "script.s.b", characterRef: "character:ana" });
    const overridden = syncLocalizationCatalog(
      { ...synced, localizationCatalog: { ...synced.localizationCatalog!, entries: { "script.s.b": { values: { es: "Buenas" } } } } },
      "es",
    );
    expect(overridden.localizationCatalog?.entries["script.s.b"].values).toEqual({ en: "Hello", es: "Buenas", und: "Hola" });
  });

  it("sets one locale's text and writes the primary back into the block", () => {
    const synced = syncLocalizationCatalog(project, "es");
    const edited = setLocalizedText(synced, "script.s.b", "es", "Adiós", "es");
    expect(edited.scriptDocuments[0].blocks[0]).toMatchObject({ content: "Adiós", translations: { en: "Hello" } });
    const english = setLocalizedText(edited, "script.s.b", "en-us", "Bye", "es");
    expect(english.scriptDocuments[0].blocks[0].translations).toEqual({ en: "Hello", "en-US": "Bye" });
    expect(getBlockTranslations(english, "s", english.scriptDocuments[0].blocks[0], "es")).toEqual({ en: "Hello", es: "Adiós", "en-US": "Bye" });
    expect(getBlockTranslations(project, "s", project.scriptDocuments[0].blocks[0], "es")).toEqual({ es: "Hola", en: "Hello" });
  });
});

describe("speakers and canon variants", () => {
  it.each([
    [undefined, undefined, "Narrator"],
    [UNKNOWN_SPEAKER_ID, "x", "???"],
    ["character:ana", "Ana", "Ana"],
    ["character:ana", undefined, "character:ana"],
  ])("labels %j", (id, name, label) => {
    expect(speakerLabel(id, name)).toBe(label);
  });

  const frontmatter = {
    name: "Ana",
    look: { hair: "red", eyes: "green" },
    variants: {
      young: { label: " Young ", overrides: { look: { hair: "brown" }, age: 9 } },
      "-x": { label: "Bad id" },
      nolabel: { overrides: {} },
    },
  };

  it("lists valid variants after the base", () => {
    expect(listCanonVariants(frontmatter)).toEqual([
      { id: "base", label: "Base" },
      { id: "young", label: "Young" },
    ]);
    expect(resolveCanonVariant(frontmatter, "young")).toBe("young");
    expect(resolveCanonVariant(frontmatter, "-x")).toBe("base");
  });

  it("applies a variant's overrides deeply without touching the note", () => {
    expect(applyCanonVariant(frontmatter, "young")).toEqual({ name: "Ana", look: { hair: "brown", eyes: "green" }, age: 9 });
    expect(applyCanonVariant(frontmatter, "base")).toEqual({ name: "Ana", look: { hair: "red", eyes: "green" } });
    expect(frontmatter.look.hair).toBe("red");
  });
});
