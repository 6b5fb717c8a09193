// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { JsonReader, jsonSummary, parseJsonText } from "./JsonReader";
import { ownText, parseXmlText, XmlReader } from "./XmlReader";

describe("the JSON reader", () => {
  it.each([
    ["[1,2,3]", "Array(3)"],
    ['{"a":1,"b":{}}', "Object(2)"],
    ['"x"', null],
  ])("summarises %s as %s", (text, summary) => {
    const parsed = parseJsonText(text);
    expect(parsed.ok && jsonSummary(parsed.value)).toBe(summary ?? null);
  });

  it("shows typed leaves, folds deep branches and reports invalid text", () => {
    const { container, unmount } = render(
      <JsonReader
        text={
          '{"name":"Kela","age":31,"alive":true,"gone":null,"deep":{"deeper":{"x":1}}}'
        }
      />,
    );
    expect(container.querySelector(".json-string")?.textContent).toBe('"Kela"');
    expect(container.querySelector(".json-number")?.textContent).toBe("31");
    expect(container.querySelector(".json-boolean")?.textContent).toBe("true");
    expect(container.querySelector(".json-null")?.textContent).toBe("null");
    // Depth 2 starts closed: its leaf is hidden until opened.
    expect(screen.queryByText("x")).toBeNull();
    fireEvent.click(screen.getByText("deeper"));
    expect(screen.getByText("x")).toBeTruthy();
    unmount();
    render(<JsonReader text="{oops" />);
    expect(screen.getByRole("alert").textContent).toContain("Invalid JSON");
  });
});

describe("the XML reader", () => {
  it("reads own text, attributes and empty elements", () => {
    const parsed = parseXmlText(
      '<world name="Aldemar"><city>  Ash <b>x</b> gate </city><void/></world>',
    );
    expect(parsed.ok).toBe(true);
    if (!parsed.ok) return;
    expect(ownText(parsed.root.children[0])).toBe("Ash gate");
    const { container } = render(
      <XmlReader text={'<world name="Aldemar"><void/></world>'} />,
    );
    expect(container.querySelector(".xml-attribute")?.textContent).toBe(
      'name="Aldemar"',
    );
    expect(container.querySelector(".xml-empty")?.textContent).toBe("empty");
  });

  it.each(["<open>", "not xml at all"])("refuses %j", (text) => {
    render(<XmlReader text={text} />);
    expect(screen.getAllByRole("alert").at(-1)?.textContent).toContain(
      "Invalid XML",
    );
  });
});
