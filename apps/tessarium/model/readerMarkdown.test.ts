// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderReaderMarkdown } from "./readerMarkdown";
import { sanitizeReaderHtml } from "./sanitizeHtml";

function rendered(markdown: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = renderReaderMarkdown(
    markdown,
    () => undefined,
    sanitizeReaderHtml,
    () => undefined,
  );
  return holder;
}

const texts = (root: HTMLElement, css: string) =>
  [...root.querySelectorAll(css)].map((cell) => cell.textContent);

describe("a body's structure in the reader", () => {
  it("keeps a table's header row, its rows and a column's alignment", () => {
    const body = rendered(
      "| Name | Age |\n| :--- | ---: |\n| Ada | 31 |\n| Bram | 7 |\n",
    );
    expect(texts(body, "table thead th")).toEqual(["Name", "Age"]);
    expect(texts(body, "table tbody tr td")).toEqual([
      "Ada",
      "31",
      "Bram",
      "7",
    ]);
    expect(body.querySelector("tbody td + td")?.getAttribute("align")).toBe(
      "right",
    );
    expect(body.querySelector("p")).toBeNull();
  });

  it.each([
    ["- one\n- two\n", "ul > li", ["one", "two"]],
    ["1. first\n2. second\n", "ol > li", ["first", "second"]],
    ["- outer\n  - inner\n", "ul > li > ul > li", ["inner"]],
  ])("keeps the list items of %j", (markdown, css, items) => {
    expect(texts(rendered(markdown), css)).toEqual(items);
  });

  it("still drops what a cell must not carry", () => {
    const body = rendered(
      '| A |\n| - |\n| <img src="x" onerror="alert(1)"> <a href="javascript:alert(1)">x</a> |\n',
    );
    expect(body.querySelector("td img")?.hasAttribute("onerror")).toBe(false);
    expect(body.querySelector("td a")?.hasAttribute("href")).toBe(false);
  });
});
