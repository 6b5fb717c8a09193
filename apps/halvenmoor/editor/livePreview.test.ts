// @vitest-environment jsdom
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { ensureSyntaxTree } from "@codemirror/language";
import { EditorSelection, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { imageWidgets } from "./imageWidgets";
import { livePreview, type WritingMode } from "./livePreview";

const views: EditorView[] = [];
afterEach(() => views.splice(0).forEach((view) => view.destroy()));

function viewOf(doc: string, writingMode: WritingMode, cursor: number) {
  const state = EditorState.create({
    doc,
    selection: EditorSelection.cursor(cursor),
    extensions: [
      markdown({ base: markdownLanguage }),
      // The images stay loading: the drawn page does not depend on when a resolver answers.
      imageWidgets(writingMode === "semi", () => new Promise(() => undefined)),
      livePreview({
        writingMode,
        wikilinks: true,
        fonts: true,
        resolveWikilink: (target) => (target === "Kela" ? { label: target, targetPath: "kela.md", status: "resolved" } : { label: target, status: "missing" }),
      }),
    ],
  });
  ensureSyntaxTree(state, state.doc.length, 60_000);
  const view = new EditorView({ state, parent: document.body });
  views.push(view);
  return view;
}

const text = "Say **bold** and [[Kela|the warden]] or [[Nobody]].\n- item";

describe("the live preview", () => {
  it("hides markup everywhere in processed mode, even under the cursor", () => {
    const view = viewOf(text, "processed", text.indexOf("bold") + 1);
    const shown = view.contentDOM.textContent ?? "";
    expect(shown).toContain("Say bold and the warden or Nobody.");
    expect(shown).not.toContain("**");
    expect(view.contentDOM.querySelector(".cm-md-bold")?.textContent).toBe("bold");
    expect(view.contentDOM.querySelector(".cm-list-marker-bullet")?.textContent).toBe("•");
    const links = [...view.contentDOM.querySelectorAll(".cm-wikilink")].map((link) => [link.textContent, link.classList.contains("cm-wikilink-missing")]);
    expect(links).toEqual([
      ["the warden", false],
      ["Nobody", true],
    ]);
  });

  it("shows the markup of the element under the cursor, muted, in semi-processed mode", () => {
    const view = viewOf(text, "semi", text.indexOf("bold") + 1);
    const muted = [...view.contentDOM.querySelectorAll(".cm-markdown-syntax-muted")].map((mark) => mark.textContent);
    expect(muted).toEqual(["**", "**"]);
    expect(view.contentDOM.textContent).not.toContain("[[");
  });

  it.each([
    ["processed", "processed" as const, 0, [
      ["the warden", "Kela", "resolved", "Cmd/Ctrl-click to open kela.md", false],
      ["Nobody", "Nobody", "missing", "Missing wikilink: Nobody", false],
    ]],
    ["semi, the cursor in the first link", "semi" as const, text.indexOf("warden"), [
      ["[[Kela|the warden]]", "Kela", "resolved", null, true],
      ["Nobody", "Nobody", "missing", "Missing wikilink: Nobody", false],
    ]],
  ])("names each wikilink's target and status (%s)", (_, mode, cursor, expected) => {
    const view = viewOf(text, mode, cursor);
    const links = [...view.contentDOM.querySelectorAll<HTMLElement>("[data-wikilink]")].map((link) => [
      link.textContent,
      link.dataset.wikilink,
      link.dataset.wikilinkStatus,
      link.getAttribute("title"),
      link.classList.contains("cm-markdown-syntax-muted"),
    ]);
    expect(links).toEqual(expected);
  });

  it("sets a span's font family as a property value", () => {
    const family = 'Georgia"; color: red';
    const doc = `<span data-font='${family}'>old hand</span>`;
    const view = viewOf(doc, "processed", 0);
    const span = view.contentDOM.querySelector<HTMLElement>(".cm-font-span");
    expect(span?.textContent).toBe("old hand");
    expect(span?.style.getPropertyValue("color")).toBe("");
  });
});

// An edit inside one block redraws only that block: whatever the edit does to the text around it,
// the page must read as a freshly opened editor reads the same text.
describe("the live preview after an edit", () => {
  const note = [
    "# Ash roads",
    "",
    "The keepers write to [[Kela]] and read *the",
    "ledger* before the tide turns **twice** again.",
    "",
    "- item with `code`",
    "- [ ] task for [[Harbor|the harbor]]",
    "",
    "> A quote, kept for the archive.",
    "",
    "See ![gate](gate.png) and the rest.",
    "",
    "Last words.",
  ].join("\n");
  const at = (text: string) => note.indexOf(text);
  const cases: [string, { from: number; to?: number; insert: string }][] = [
    ["a letter inside a bold word", { from: at("twice") + 2, insert: "x" }],
    ["a letter inside a wikilink", { from: at("Kela") + 1, insert: "x" }],
    ["a mark that doubles emphasis across the paragraph's lines", { from: at("read *"), insert: "*" }],
    ["a heading mark that splits emphasis across the paragraph's lines", { from: at("ledger*"), insert: "# " }],
    ["a heading mark at a paragraph's start", { from: at("The keepers"), insert: "## " }],
    ["a blank line taken out between two blocks", { from: at("\n\n- item"), to: at("\n\n- item") + 1, insert: "" }],
    ["a fence that turns the rest into code", { from: at("> A quote"), insert: "```\n" }],
    ["a rule under a paragraph that makes it a heading", { from: at("\n\n- item"), insert: "\n---" }],
    ["a task ticked", { from: at("[ ]") + 1, to: at("[ ]") + 2, insert: "x" }],
    ["an image's name changed", { from: at("gate.png"), to: at("gate.png") + 4, insert: "tide" }],
    ["an image written into a paragraph", { from: at("Last"), insert: "![new](new.png) " }],
    ["a list mark taken away", { from: at("- item"), to: at("- item") + 2, insert: "" }],
  ];
  it.each(cases)("draws %s as a fresh editor does", (_name, change) => {
    for (const writingMode of ["processed", "semi"] as const) {
      const view = viewOf(note, writingMode, 0);
      view.dispatch({ changes: change, userEvent: "input.type" });
      const fresh = viewOf(view.state.doc.toString(), writingMode, view.state.selection.main.head);
      expect(view.contentDOM.innerHTML).toBe(fresh.contentDOM.innerHTML);
    }
  });

  it("keeps drawing right over a run of keystrokes in one paragraph", () => {
    const view = viewOf(note, "processed", 0);
    let pos = at("twice");
    for (const char of "** and *more*") {
      view.dispatch({ changes: { from: pos, insert: char }, userEvent: "input.type" });
      pos += 1;
    }
    const fresh = viewOf(view.state.doc.toString(), "processed", 0);
    expect(view.contentDOM.innerHTML).toBe(fresh.contentDOM.innerHTML);
  });
});
