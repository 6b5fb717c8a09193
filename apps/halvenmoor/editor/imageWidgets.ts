// Images in Write mode: each image element drawn inline through the resolver, or its source muted
// in semi mode while the selection touches it.
import type { Extension, Range } from "@codemirror/state";
import {
  Decoration,
  EditorView,
  ViewPlugin,
  WidgetType,
  type DecorationSet,
  type ViewUpdate,
} from "@codemirror/view";
import { elementIndex } from "./elementIndex";
import { changedLines, touched, visibleSpan } from "./livePreview";

export type ImageResolver = (rawPath: string) => Promise<string | null>;

class ImageWidget extends WidgetType {
  constructor(
    readonly path: string,
    readonly alt: string,
    readonly width: number | undefined,
    readonly align: string,
    readonly resolve: ImageResolver,
  ) {
    super();
  }
  eq(other: ImageWidget) {
    return (
      other.path === this.path &&
      other.alt === this.alt &&
      other.width === this.width &&
      other.align === this.align
    );
  }
  toDOM(view: EditorView): HTMLElement {
    const span = document.createElement("span");
    span.className = `cm-image-widget cm-image-loading cm-image-align-${this.align}`;
    span.dataset.imagePath = this.path;
    if (this.width !== undefined)
      span.style.setProperty("--cm-image-width", `${this.width}%`);
    const image = document.createElement("img");
    image.alt = this.alt || this.path;
    span.appendChild(image);
    const fail = () => {
      span.classList.remove("cm-image-loading");
      span.classList.add("cm-image-error");
      span.replaceChildren(`⚠ Image not found: ${this.path}`);
      view.requestMeasure();
    };
    image.addEventListener("load", () => {
      span.classList.remove("cm-image-loading");
      view.requestMeasure();
    });
    image.addEventListener("error", fail);
    this.resolve(this.path).then(
      (url) => (url ? (image.src = url) : fail()),
      fail,
    );
    return span;
  }
}

const muted = Decoration.mark({ class: "cm-markdown-syntax-muted" });


/** The image decorations of the lines in view, or of those lines within `lines` alone. */
function collect(
  view: EditorView,
  semi: boolean,
  resolve: ImageResolver,
  lines?: { from: number; to: number },
): Range<Decoration>[] {
  const state = view.state;
  const ranges: Range<Decoration>[] = [];
  // Images of the lines in view: a long note's other images are drawn as they scroll in.
  const span = visibleSpan(view);
  const window = lines
    ? { from: Math.max(span.from, lines.from), to: Math.min(span.to, lines.to) }
    : span;
  if (window.to < window.from) return ranges;
  for (const element of elementIndex(state, window).elements) {
    if (element.kind !== "image" || !element.target) continue;
    if (lines && (element.from < lines.from || element.to > lines.to)) continue;
    if (semi && touched(state, element.from, element.to)) {
      ranges.push(muted.range(element.from, element.to));
      continue;
    }
    const presentation = element.imagePresentation;
    ranges.push(
      Decoration.replace({
        widget: new ImageWidget(
          element.target,
          element.label ?? "",
          presentation?.width,
          presentation?.align ?? "center",
          resolve,
        ),
      }).range(element.from, element.to),
    );
  }
  return ranges;
}

export function imageWidgets(semi: boolean, resolve: ImageResolver): Extension {
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = Decoration.set(collect(view, semi, resolve), true);
      }
      update(update: ViewUpdate) {
        if (update.viewportMoved || (semi && update.selectionSet))
          this.decorations = Decoration.set(collect(update.view, semi, resolve), true);
        else if (update.docChanged) {
          // An image lies on one line: an edit redraws the images of the lines it wrote into.
          let next = this.decorations.map(update.changes);
          for (const lines of changedLines(update.changes, update.state.doc))
            next = next.update({
              add: collect(update.view, semi, resolve, lines),
              sort: true,
              filter: (from, to) => from < lines.from || to > lines.to,
              filterFrom: lines.from,
              filterTo: lines.to,
            });
          this.decorations = next;
        }
      }
    },
    { decorations: (value) => value.decorations },
  );
}
