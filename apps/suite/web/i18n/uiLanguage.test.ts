// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { applyUiLanguage, normalizeLanguagePreference, resolveUiLanguage } from "./uiLanguage";
import { fillText } from "./fillText";

describe("interface language choice", () => {
  it.each([
    ["en", ["es-ES"], "en"],
    ["es", ["en-US"], "es"],
    ["system", ["pt-BR", "es_MX"], "es"],
    ["system", ["de"], "en"],
    ["system", [" EN-gb ", "es"], "en"],
    ["system", ["fr-FR", "ES"], "es"],
    ["system", [], "en"],
    ["fr", ["pt", "es-AR"], "es"],
    [undefined, ["es"], "es"],
    ["system", ["eng", "esp"], "en"],
  ])("preference %j with browser languages %j gives %s", (preference, languages, expected) => {
    expect(resolveUiLanguage(preference, languages)).toBe(expected);
  });

  it.each([
    ["en", "en"],
    ["es", "es"],
    ["system", "system"],
    ["fr", "system"],
    ["", "system"],
    [null, "system"],
  ])("normalises the stored preference %j to %s", (stored, expected) => {
    expect(normalizeLanguagePreference(stored)).toBe(expected);
  });

  it("sets the document language and direction", () => {
    document.documentElement.dir = "rtl";
    expect(applyUiLanguage("es")).toBe("es");
    expect(document.documentElement.lang).toBe("es");
    expect(document.documentElement.dir).toBe("ltr");
  });
});

describe("placeholder filling", () => {
  it("replaces only the first occurrence of each placeholder", () => {
    expect(fillText("Move {{count}} items", { count: 3 })).toBe("Move 3 items");
    expect(fillText("{{name}} and {{name}}", { name: "Ada" })).toBe("Ada and {{name}}");
  });

  it("inserts values as plain text, without reading placeholders inside them", () => {
    expect(fillText("{{fileName}} changed {{count}}", { fileName: "{{count}} <b>.md", count: 2 })).toBe(
      "{{count}} <b>.md changed 2",
    );
    expect(fillText("Version {{version}} is ready", { name: "x" })).toBe("Version {{version}} is ready");
  });
});
