// @vitest-environment jsdom
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it, vi } from "vitest";
import { codeCopyButtons } from "./codeCopy";
import { stateOf } from "./editorState.test-helpers";
import { linkAt } from "./linkHover";

const views: EditorView[] = [];
afterEach(() => {
  views.splice(0).forEach((view) => view.destroy());
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function viewOf(doc: string) {
  const state = EditorState.create({
    doc,
    extensions: [markdown({ base: markdownLanguage }), codeCopyButtons()],
  });
  ensureSyntaxTree(state, state.doc.length, 60_000);
  const view = new EditorView({ state, parent: document.body });
  views.push(view);
  return view;
}

const note = "Before.\n\n```js\nlet a = 1;\nlet b = 2;\n```\n\nAfter.\n";

describe("the copy button of a code block", () => {
  it("sits on the block's first line and copies its inner text", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(() => Promise.resolve());
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    const view = viewOf(note);
    const buttons = view.contentDOM.querySelectorAll<HTMLButtonElement>(
      "button.cm-code-copy",
    );
    expect(buttons).toHaveLength(1);
    const button = buttons[0]!;
    expect(button.getAttribute("aria-label")).toBe("Copy code block");
    expect(button.closest(".cm-line")?.textContent).toContain("```js");
    button.click();
    await vi.advanceTimersByTimeAsync(0);
    expect(button.textContent).toBe("Copied");
    expect(writeText).toHaveBeenCalledWith("let a = 1;\nlet b = 2;");
    vi.advanceTimersByTime(1199);
    expect(button.textContent).toBe("Copied");
    vi.advanceTimersByTime(1);
    expect(button.textContent).toBe("Copy");
  });

  it("stays as it was when the clipboard refuses", async () => {
    const writeText = vi.fn(() => Promise.reject(new Error("denied")));
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    const button = viewOf(note).contentDOM.querySelector<HTMLButtonElement>(
      "button.cm-code-copy",
    )!;
    button.click();
    expect(writeText).toHaveBeenCalled();
    await new Promise((settled) => setTimeout(settled, 0));
    expect(button.textContent).toBe("Copy");
  });

  it("follows the text: a new block gets its button, a removed one loses it", () => {
    const view = viewOf("Plain.\n");
    expect(view.contentDOM.querySelector(".cm-code-copy")).toBeNull();
    view.dispatch({ changes: { from: 7, insert: "```\nx\n```\n" } });
    expect(view.contentDOM.querySelectorAll(".cm-code-copy")).toHaveLength(1);
  });

  // Typed one character at a time, as a writer types: each edit stays inside one block.
  it.each([
    [
      "typed in the paragraph above",
      note,
      (text: string) => text.indexOf("Before") + 3,
      "xyz",
      ["let a = 1;\nlet b = 2;"],
    ],
    [
      "typed in the paragraph below",
      note,
      (text: string) => text.indexOf("After") + 2,
      "xyz",
      ["let a = 1;\nlet b = 2;"],
    ],
    [
      "typed inside the code",
      note,
      (text: string) => text.indexOf("= 1") + 3,
      "23",
      ["let a = 123;\nlet b = 2;"],
    ],
    [
      "the third backtick of a fence",
      "Text.\n\n``\ncode\n```\n\nEnd.\n",
      (text: string) => text.indexOf("``") + 2,
      "`",
      ["code"],
    ],
    [
      "typed into a list that holds a block",
      "- item\n\n  ```\n  one\n  ```\n",
      (text: string) => text.indexOf("one") + 3,
      "s",
      ["  ones"],
    ],
  ])(
    "stays right when a character is %s",
    async (_what, text, at, typed, copies) => {
      const writeText = vi.fn((_text: string) => Promise.resolve());
      vi.stubGlobal("navigator", { clipboard: { writeText } });
      const view = viewOf(text);
      let pos = at(text);
      for (const character of typed) {
        view.dispatch({ changes: { from: pos, insert: character } });
        pos += 1;
      }
      const buttons = [
        ...view.contentDOM.querySelectorAll<HTMLButtonElement>(
          "button.cm-code-copy",
        ),
      ];
      for (const button of buttons) {
        expect(button.closest(".cm-line")?.textContent).toMatch(/^\s*```/);
        button.click();
      }
      expect(writeText.mock.calls.map(([copied]) => copied)).toEqual(copies);
    },
  );

  it("loses the button when the block is cut out", () => {
    const view = viewOf(note);
    const from = note.indexOf("```js");
    view.dispatch({ changes: { from, to: note.lastIndexOf("```") + 4 } });
    expect(view.contentDOM.querySelector(".cm-code-copy")).toBeNull();
  });
});

describe("the link under the pointer", () => {
  it.each([
    ["[gate](https://a.example)", "gate", "https://a.example"],
    ["**[gate](https://a.example)** now", "gate", "https://a.example"],
    ["see [gate]( https://a.example ) now", "gate", "https://a.example"],
    ["see [gate](https://a.example) now", "now", undefined],
    ["![map](maps/ash.png)", "map", undefined],
    ["[[Kela]]", "Kela", undefined],
  ])("in %j at %j is %j", (text, word, url) => {
    expect(linkAt(stateOf(text), text.indexOf(word) + 1)?.url).toBe(url);
  });
});
