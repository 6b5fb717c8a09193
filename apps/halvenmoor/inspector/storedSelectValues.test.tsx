// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import {
  createBasePropertyDefinitions,
  createDefaultPropertiesConfig,
  type PropertyDefinition,
} from "../model/propertiesConfig";
import { CompactForm } from "./CompactForm";
import { PropertyWidget } from "./PropertyWidget";

afterEach(cleanup);

const config = createDefaultPropertiesConfig();
const base = (id: string) =>
  createBasePropertyDefinitions().find((definition) => definition.id === id)!;
const mood: PropertyDefinition = {
  id: "mood",
  label: "Mood",
  type: "select",
  options: [
    { value: "calm", label: "Calm" },
    { value: "stern", label: "Stern" },
  ],
};

// What the select shows: its selected option's text ("" when it shows nothing).
const shown = (select: HTMLSelectElement | null) =>
  select?.selectedOptions[0]?.textContent ?? "";

describe("a select shows the stored value, never another one", () => {
  it.each([
    ["a status outside the universe's list", base("status"), "canon", "canon"],
    ["a status in the list", base("status"), "review", "Review"],
    ["a type outside the list", base("type"), "dragon-rider", "dragon-rider"],
    ["an option outside a property's choices", mood, "wistful", "wistful"],
    ["an option among them", mood, "stern", "Stern"],
    ["no value of an optional property", mood, undefined, "None"],
  ])("in the inspector: %s", (_, definition, value, text) => {
    const { container } = render(
      <PropertyWidget
        definition={definition}
        config={config}
        value={value}
        readOnly={false}
        entities={[]}
        onChange={() => {}}
        onOpenEntity={() => {}}
      />,
    );
    expect(shown(container.querySelector("select"))).toBe(text);
  });

  it.each([
    ["status", "canon", "canon"],
    ["status", "draft", "Draft"],
    ["type", "dragon-rider", "dragon-rider"],
  ])("in the compact form: %s %j", (key, value, text) => {
    const { container } = render(
      <CompactForm
        config={config}
        values={{ id: "kela", name: "Kela", type: "character", [key]: value }}
        type="character"
        onPatch={() => {}}
      />,
    );
    const label = key === "status" ? "Status" : "Type";
    const select = [...container.querySelectorAll("label")]
      .find((element) => element.firstChild?.textContent === label)
      ?.querySelector("select");
    expect(shown(select ?? null)).toBe(text);
  });
});
