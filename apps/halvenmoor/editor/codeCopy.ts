// The copy button of a fenced code block in Write mode, at the end of its first line.
import type { Extension, Range } from "@codemirror/state";
import {
  Decoration,
  EditorView,
  ViewPlugin,
  WidgetType,
  type DecorationSet,
  type ViewUpdate,
} from "@codemirror/view";
import { fencedCodeBlocks, mayHoldFencedCode } from "./elementIndex";
import { editedBlock } from "./livePreview";
import { treeGrewIntoView } from "./parseNearView";

const copiedFor = 1200;

class CodeCopyWidget extends WidgetType {
  constructor(readonly code: string) {
    super();
  }
  eq(other: CodeCopyWidget) {
    return other.code === this.code;
  }
  toDOM(): HTMLElement {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "cm-code-copy";
    button.textContent = "Copy";
    button.setAttribute("aria-label", "Copy code block");
    // The press stays with the button: the cursor does not jump into the block.
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      // A clipboard that cannot be written leaves the button as it was.
      navigator.clipboard?.writeText(this.code).then(
        () => {
          button.textContent = "Copied";
          setTimeout(() => (button.textContent = "Copy"), copiedFor);
        },
        () => undefined,
      );
    });
    return button;
  }
  ignoreEvent() {
    return true;
  }
}

function build(view: EditorView): DecorationSet {
  const { state } = view;
  const ranges: Range<Decoration>[] = [];
  for (const block of fencedCodeBlocks(state, view.viewport))
    ranges.push(
      Decoration.widget({
        widget: new CodeCopyWidget(block.code),
        side: 1,
      }).range(state.doc.lineAt(block.from).to),
    );
  return Decoration.set(ranges, true);
}

export function codeCopyButtons(): Extension {
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = build(view);
      }
      update(update: ViewUpdate) {
        if (update.viewportMoved || treeGrewIntoView(update))
          this.decorations = build(update.view);
        else if (update.docChanged) {
          // An edit inside one block that neither is nor may hold a code block changes no
          // button: they move with the text instead of being looked for again over the screen.
          const block = editedBlock(update);
          this.decorations =
            block && !mayHoldFencedCode(block.name)
              ? this.decorations.map(update.changes)
              : build(update.view);
        }
      }
    },
    { decorations: (value) => value.decorations },
  );
}
