// @vitest-environment jsdom
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { ensureSyntaxTree } from "@codemirror/language";
import { EditorSelection, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { livePreview, type WritingMode } from "./livePreview";

const views: EditorView[] = [];
afterEach(() => views.splice(0).forEach((view) => view.destroy()));

function viewOf(doc: string, writingMode: WritingMode, cursor: number) {
  const state = EditorState.create({
    doc,
    selection: EditorSelection.cursor(cursor),
    extensions: [
      markdown({ base: markdownLanguage }),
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

  it("sets a span's font family as a property value", () => {
    const family = 'Georgia"; color: red';
    const doc = `<span data-font='${family}'>old hand</span>`;
    const view = viewOf(doc, "processed", 0);
    const span = view.contentDOM.querySelector<HTMLElement>(".cm-font-span");
    expect(span?.textContent).toBe("old hand");
    expect(span?.style.getPropertyValue("color")).toBe("");
  });
});
