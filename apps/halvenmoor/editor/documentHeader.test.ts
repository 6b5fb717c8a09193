// @vitest-environment jsdom
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it, vi } from "vitest";
import { documentHeader } from "./documentHeader";

describe("the document's title in the editor", () => {
  const views: EditorView[] = [];
  afterEach(() => {
    views.splice(0).forEach((view) => view.destroy());
    delete (Selection.prototype as { modify?: unknown }).modify;
  });

  function titleOf(rename: (name: string) => Promise<void>) {
    const view = new EditorView({
      state: EditorState.create({
        doc: "First line of the note.\nSecond line.",
        extensions: [
          documentHeader({
            name: "Kela",
            projectName: "",
            showProjectName: false,
            rename,
          }),
        ],
      }),
      parent: document.body,
    });
    views.push(view);
    return {
      view,
      title: view.dom.querySelector<HTMLElement>(".document-header-title")!,
    };
  }
  const press = (target: HTMLElement, key: string, ctrlKey = false) =>
    target.dispatchEvent(
      new KeyboardEvent("keydown", {
        key,
        ctrlKey,
        bubbles: true,
        cancelable: true,
      }),
    );

  it("selects only its own text on select-all, and keeps a moving caret without renaming", () => {
    const rename = vi.fn(async () => {});
    const { view, title } = titleOf(rename);
    title.focus();
    title.textContent = "Kela Vorn";
    press(title, "a", true);
    expect(String(document.getSelection())).toBe("Kela Vorn");
    // The browser carries a caret moved down out of the title into the note's first line.
    const line = view.contentDOM.querySelector(".cm-line")!;
    Object.defineProperty(Selection.prototype, "modify", {
      configurable: true,
      value(this: Selection) {
        (line as HTMLElement).focus();
        this.collapse(line.firstChild, 3);
      },
    });
    press(title, "ArrowDown");
    const selection = document.getSelection()!;
    expect(document.activeElement).toBe(title);
    expect([selection.focusNode, selection.focusOffset]).toEqual([title, 1]);
    expect(rename).not.toHaveBeenCalled();
    expect(view.state.doc.toString()).toBe(
      "First line of the note.\nSecond line.",
    );
  });
});
