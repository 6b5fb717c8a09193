// @vitest-environment jsdom
import createDOMPurify, { type WindowLike } from "dompurify";
import { describe, expect, it } from "vitest";
import { createReaderSanitizer, sanitizeReaderHtml } from "./sanitizeHtml";

function parsed(html: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = sanitizeReaderHtml(html);
  return holder;
}

describe("sanitizeReaderHtml", () => {
  it.each([
    ['<a href="javascript:alert(1)">x</a>'],
    ['<a href="JaVaScRiPt:alert(1)">x</a>'],
    ['<a href=" java\tscript:alert(1)">x</a>'],
    ['<a href="&#106;avascript:alert(1)">x</a>'],
    ['<a href="vbscript:msgbox(1)">x</a>'],
    ['<a href="mailto:someone@example.org">x</a>'],
    ['<a href="//evil.example/x">x</a>'],
    ['<a href=" //evil.example/x">x</a>'],
    ['<a href="/\t/evil.example/x">x</a>'],
    ['<a href="\\\\evil.example/x">x</a>'],
    ['<a href="/\\evil.example/x">x</a>'],
    ['<img src="data:image/svg+xml;base64,PHN2Zz4=" alt="x">'],
    ['<img src="//evil.example/pixel.png" alt="x">'],
  ])("drops the unsafe target of %s", (html) => {
    const element = parsed(html).firstElementChild!;
    expect(element.hasAttribute("href")).toBe(false);
    expect(element.hasAttribute("src")).toBe(false);
  });

  it.each([
    ['<a href="/character/ada/">Ada</a>', "href", "/character/ada/"],
    [
      '<a href="https://example.org/page">x</a>',
      "href",
      "https://example.org/page",
    ],
    [
      '<a href="HTTP://example.org/page">x</a>',
      "href",
      "HTTP://example.org/page",
    ],
    ['<a href="#section">x</a>', "href", "#section"],
    [
      '<img src="/assets/maps/world%20map.png" alt="World">',
      "src",
      "/assets/maps/world%20map.png",
    ],
  ])("keeps the safe target of %s", (html, attribute, value) => {
    expect(parsed(html).firstElementChild!.getAttribute(attribute)).toBe(value);
  });

  it("keeps only the allowed tags and attributes", () => {
    const html = sanitizeReaderHtml(
      '<h2 id="t" class="c" style="color:red" data-x="1" aria-label="l">Title</h2>' +
        '<script>alert(1)</script><img src="/assets/a.png" onerror="alert(1)" alt="A" title="T" width="3">' +
        '<iframe src="https://example.org"></iframe><svg><a href="/x">s</a></svg><table><tr><td style="x">cell</td></tr></table>' +
        "<form><input value=x></form><style>p{}</style><p>kept <em>em</em> <strong>b</strong> <code>c</code></p>",
    );
    expect(html).toBe(
      '<h2>Title</h2><img src="/assets/a.png" alt="A" title="T">' +
        "<table><tbody><tr><td>cell</td></tr></tbody></table><p>kept <em>em</em> <strong>b</strong> <code>c</code></p>",
    );
  });

  it("refuses to run without a DOM rather than hand the input back", () => {
    const purifierWithoutWindow = createDOMPurify({} as WindowLike);
    expect(() => createReaderSanitizer(purifierWithoutWindow)).toThrow(
      "The HTML sanitiser needs a DOM window.",
    );
  });
});
