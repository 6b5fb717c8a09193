// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { settingsTexts, getSettingsTexts } from "./settingsTexts";
import { uiTexts } from "./uiTexts";
import { getInterfaceLanguageTexts } from "./interfaceLanguageTexts";
import { getWritingModeTexts } from "./writingModeTexts";
import { UiLanguageProvider, useUiTexts } from "./UiLanguageProvider";

function placeholders(text: string): string[] {
  return (text.match(/\{\{\w+\}\}/g) ?? []).sort();
}

describe("language tables", () => {
  it.each([
    ["settings", settingsTexts],
    ["notes", uiTexts],
  ])("the %s table has the same keys and placeholders in both languages", (_name, table) => {
    expect(Object.keys(table.es)).toEqual(Object.keys(table.en));
    for (const key of Object.keys(table.en) as (keyof typeof table.en)[]) {
      expect(table.es[key].trim(), key).not.toBe("");
      expect(placeholders(table.es[key]), key).toEqual(placeholders(table.en[key]));
    }
  });

  it("keeps the words that stay English in Spanish", () => {
    expect(getSettingsTexts("es").vorne).toBe("Vorne");
    expect(getSettingsTexts("es").suiteTitle).toBe("Orvanel Vorne Suite");
    expect(getWritingModeTexts("es").source).toBe("Source");
    expect(getInterfaceLanguageTexts("es").system).toBe("Predeterminado del sistema");
  });

  it("gives the notes texts of the provider's language, English outside a provider", () => {
    expect(renderHook(() => useUiTexts()).result.current.cancel).toBe("Cancel");
    const wrapper = ({ children }: { children: ReactNode }) => (
      <UiLanguageProvider language="es">{children}</UiLanguageProvider>
    );
    const { result } = renderHook(() => useUiTexts(), { wrapper });
    expect(result.current.cancel).toBe("Cancelar");
    expect(result.current.moveItems).toBe("Mover {{count}} elementos");
  });
});
