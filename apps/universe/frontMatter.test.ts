import { describe, expect, it } from "vitest";
import {
  joinFrontmatter,
  parseNoteFrontmatter,
  readNoteFrontmatter,
  replaceBodyKeepingFrontmatter,
  splitFrontmatter,
} from "./frontMatter";
import {
  getBaseName,
  noteBaseName,
  parentPath,
  rootNotePath,
  toRelativePath,
} from "./notePath";

describe("strict front matter", () => {
  it.each([
    ["no fence", "id: a", "Missing YAML frontmatter fence."],
    ["leading space", " ---\nid: a\n---\n", "Missing YAML frontmatter fence."],
    [
      "no closing fence",
      "---\nid: a\n",
      "Unterminated YAML frontmatter fence.",
    ],
  ])("%s throws", (_case, text, message) => {
    expect(() => parseNoteFrontmatter(text)).toThrow(message);
  });

  it("reads YAML 1.2 core values and leaves dates and yes as text", () => {
    const { data, content } = parseNoteFrontmatter(
      "---\nn: 0x10\nd: 2024-01-01\nb: yes\nt: true\n---\nBody\n",
    );
    expect(data).toEqual({ n: 16, d: "2024-01-01", b: "yes", t: true });
    expect(content).toBe("Body\n");
  });

  it.each([
    [
      "closing line with text after the dashes",
      "---\nid: a\n----- end\nBody",
      { id: "a" },
      "Body",
    ],
    [
      "CRLF line endings",
      "---\r\nid: a\r\n---\r\nBody\r\n",
      { id: "a" },
      "Body\n",
    ],
    ["an empty block", "---\n---\nBody", {}, "Body"],
    ["a list document", "---\n- a\n---\n", {}, ""],
    [
      "dashes inside a value do not close",
      "---\nname: a --- b\n---\nx",
      { name: "a --- b" },
      "x",
    ],
  ])("fences: %s", (_case, text, data, content) => {
    expect(readNoteFrontmatter(text)).toEqual({ ok: true, data, content });
  });

  it("reads a duplicate key as the parser's error, never throwing", () => {
    const reading = readNoteFrontmatter("---\nid: a\nid: b\n---\n");
    expect(reading.ok).toBe(false);
    expect(!reading.ok && reading.message).toMatch(/^Map keys must be unique/);
  });

  it("gives an empty body when the closing fence is the last line", () => {
    expect(parseNoteFrontmatter("---\nid: a\n---")).toEqual({
      data: { id: "a" },
      content: "",
    });
  });
});

describe("lenient split, join and body replacement", () => {
  it.each([
    [
      "note",
      "---\nid: a\n---\n\n\nBody",
      { frontmatterRaw: "---\nid: a\n---", bodyMarkdown: "Body" },
    ],
    [
      "CRLF note",
      "---\r\nid: a\r\n---\r\nBody",
      { frontmatterRaw: "---\nid: a\n---", bodyMarkdown: "Body" },
    ],
    [
      "no front matter",
      "\n\nBody",
      { frontmatterRaw: "", bodyMarkdown: "Body" },
    ],
    [
      "unterminated",
      "---\nid: a",
      { frontmatterRaw: "", bodyMarkdown: "---\nid: a" },
    ],
  ])("splits a %s", (_case, text, expected) => {
    expect(splitFrontmatter(text)).toEqual(expected);
  });

  it("joins with one blank line, or the body alone", () => {
    expect(joinFrontmatter("  ---\nid: a\n---  ", "\n\nBody")).toBe(
      "---\nid: a\n---\n\nBody",
    );
    expect(joinFrontmatter(" ", "\nBody")).toBe("Body");
  });

  it.each([
    [
      "keeps front matter and its blank lines",
      "---\nid: a\n---\n\nOld",
      "New\nText",
      "---\nid: a\n---\n\nNew\nText",
    ],
    [
      "keeps CRLF style",
      "---\r\nid: a\r\n---  \r\nOld",
      "New\nText",
      "---\r\nid: a\r\n---  \r\nNew\r\nText",
    ],
    [
      "writes a CRLF body into an LF note with LF, a lone CR kept",
      "Old",
      "New\r\nText\rMore\n",
      "New\nText\rMore\n",
    ],
    [
      "writes every line of a mixed body in CRLF style",
      "---\r\nid: a\r\n---\r\nOld",
      "A\r\nB\nC",
      "---\r\nid: a\r\n---\r\nA\r\nB\r\nC",
    ],
    [
      "puts a body with blank lines of its own right after the fence",
      "---\nid: a\n---\n\nOld",
      "\n\nNew",
      "---\nid: a\n---\n\n\nNew",
    ],
    [
      "puts a CRLF body with blank lines right after the fence",
      "---\r\nid: a\r\n---\r\n\r\nOld",
      "\nNew",
      "---\r\nid: a\r\n---\r\n\r\nNew",
    ],
    ["without front matter", "Old", "New", "New"],
    ["without a closing fence", "---\nid: a\nOld", "New", "New"],
  ])("replaces the body: %s", (_case, existing, body, expected) => {
    expect(replaceBodyKeepingFrontmatter(existing, body)).toBe(expected);
    // An editor hands its body over again and again as the user pauses: the note must not grow.
    const again = replaceBodyKeepingFrontmatter(expected, body);
    expect(again).toBe(expected);
  });
});

describe("path helpers", () => {
  it("split, name and relate paths", () => {
    expect(parentPath("a/b/c.md")).toBe("a/b");
    expect(parentPath("c.md")).toBe("");
    expect(getBaseName("browser:My World")).toBe("My World");
    expect(getBaseName("C:\\u\\World")).toBe("World");
    expect(
      ["a\\b/c", "a/b\\c", "plain", "folder/", ""].map(getBaseName),
    ).toEqual(["c", "c", "plain", "", ""]);
    expect(noteBaseName("a/Note.MD")).toBe("Note");
    expect(
      ["x.Md", "a/b\\c.mD", "x.mdx", "x.m", ".md", "md", "x.md.md"].map(
        noteBaseName,
      ),
    ).toEqual(["x", "c", "x.mdx", "x.m", "", "md", "x.md"]);
    expect(toRelativePath("/u/W", "/u/W//a/b.md")).toBe("a/b.md");
    expect(toRelativePath("/u/W", "/x/a.md")).toBe("/x/a.md");
    expect(rootNotePath("browser:World")).toBe("World.md");
  });
});
