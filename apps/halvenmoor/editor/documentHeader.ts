// The document header: the note's name above its first line, renamed in place.
import type { Extension } from "@codemirror/state";
import { Decoration, EditorView, WidgetType } from "@codemirror/view";
import { fieldKey, keepSelectionWithin } from "./fieldInEditor";

export const EMPTY_NAME = "Document name cannot be empty.";

/** The name as committed: runs of line breaks become one blank, then trimmed. */
export function normalizeDocumentName(text: string): string {
  return text.replace(/[\r\n]+/g, " ").trim();
}

export interface DocumentHeaderOptions {
  readonly name: string;
  readonly projectName?: string;
  readonly showProjectName: boolean;
  rename?(name: string): Promise<void>;
}

class DocumentHeaderWidget extends WidgetType {
  constructor(readonly options: DocumentHeaderOptions) {
    super();
  }
  eq(other: DocumentHeaderWidget) {
    return (
      other.options.name === this.options.name &&
      other.options.projectName === this.options.projectName &&
      other.options.showProjectName === this.options.showProjectName &&
      other.options.rename === this.options.rename
    );
  }
  ignoreEvent() {
    return true;
  }
  toDOM(): HTMLElement {
    const { options } = this;
    const header = document.createElement("div");
    header.className = "document-header";
    const title = document.createElement("span");
    title.className = "document-header-title";
    title.setAttribute("contenteditable", "true");
    title.spellcheck = false;
    title.setAttribute("role", "textbox");
    title.setAttribute("aria-label", "Document name");
    title.textContent = options.name;
    header.appendChild(title);
    if (options.showProjectName && options.projectName) {
      header.append(" • ");
      const project = document.createElement("span");
      project.className = "document-header-project";
      project.textContent = options.projectName;
      header.appendChild(project);
    }

    let remembered = options.name;
    let composing = false;
    let busy = false;
    let skipBlur = false;
    const setError = (message: string | null) => {
      if (message === null) {
        title.removeAttribute("data-error");
        title.removeAttribute("title");
      } else {
        title.dataset.error = "true";
        title.title = message;
      }
    };
    const commit = async (): Promise<boolean> => {
      if (composing || busy) return false;
      const name = normalizeDocumentName(title.textContent ?? "");
      title.textContent = name;
      if (name === "") {
        setError(EMPTY_NAME);
        title.focus();
        return false;
      }
      if (name === remembered || !options.rename) return true;
      busy = true;
      title.setAttribute("aria-busy", "true");
      setError(null);
      try {
        await options.rename(name);
        remembered = name;
        return true;
      } catch (error) {
        setError(error instanceof Error ? error.message : String(error));
        title.focus();
        return false;
      } finally {
        busy = false;
        title.removeAttribute("aria-busy");
      }
    };
    title.addEventListener("focus", () => {
      remembered = normalizeDocumentName(title.textContent ?? "");
    });
    title.addEventListener("compositionstart", () => (composing = true));
    title.addEventListener("compositionend", () => (composing = false));
    let moving = false;
    title.addEventListener("keydown", (event) => {
      event.stopPropagation();
      moving = true;
      try {
        if (fieldKey(title, event)) return;
      } finally {
        moving = false;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        title.textContent = remembered;
        setError(null);
        skipBlur = true;
        title.blur();
      } else if (event.key === "Enter" && !event.isComposing && !composing) {
        event.preventDefault();
        void commit().then((ok) => {
          if (!ok) return;
          skipBlur = true;
          title.blur();
        });
      }
    });
    keepSelectionWithin(title);
    title.addEventListener("blur", () => {
      // The browser may carry a moving caret out of the title for a moment: that is no leaving.
      if (moving) return;
      if (skipBlur) {
        skipBlur = false;
        return;
      }
      void commit();
    });
    title.addEventListener("paste", (event) => {
      event.preventDefault();
      const text = (event.clipboardData?.getData("text/plain") ?? "").replace(
        /[\r\n]+/g,
        " ",
      );
      const selection = title.ownerDocument.getSelection();
      if (!selection || selection.rangeCount === 0) return;
      const range = selection.getRangeAt(0);
      range.deleteContents();
      range.insertNode(title.ownerDocument.createTextNode(text));
      range.collapse(false);
    });
    title.addEventListener("mousedown", (event) => event.stopPropagation());
    title.addEventListener("dragstart", (event) => event.preventDefault());
    return header;
  }
}

export function documentHeader(options: DocumentHeaderOptions): Extension {
  return EditorView.decorations.of(
    Decoration.set([
      Decoration.widget({
        widget: new DocumentHeaderWidget(options),
        block: true,
        side: -1,
      }).range(0),
    ]),
  );
}
