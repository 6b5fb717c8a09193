// Live preview of Write mode: markup hidden (processed) or muted under the selection (semi), and
// the lines, list markers, rules and wikilinks drawn from the element index.
import {
  RangeSet,
  type ChangeSet,
  type EditorState,
  type Extension,
  type Range,
  type Text,
} from "@codemirror/state";
import {
  Decoration,
  EditorView,
  ViewPlugin,
  WidgetType,
  type DecorationSet,
  type ViewUpdate,
} from "@codemirror/view";
import { syntaxTree } from "@codemirror/language";
import type { SyntaxNode, Tree } from "@lezer/common";
import { elementIndex, type MarkdownElement } from "./elementIndex";
import { parsedLength, treeGrewIntoView } from "./parseNearView";

export type WritingMode = "processed" | "semi";

export interface WikilinkResolution {
  readonly label: string;
  readonly targetPath?: string;
  readonly status: "resolved" | "missing";
}

export interface LivePreviewOptions {
  readonly writingMode: WritingMode;
  readonly wikilinks: boolean;
  readonly fonts: boolean;
  resolveWikilink?(target: string): WikilinkResolution;
}

class ListMarkerWidget extends WidgetType {
  constructor(
    readonly kind: "bullet" | "ordered" | "task",
    readonly text: string,
    readonly checked: boolean,
  ) {
    super();
  }
  eq(other: ListMarkerWidget) {
    return (
      other.kind === this.kind &&
      other.text === this.text &&
      other.checked === this.checked
    );
  }
  toDOM() {
    const span = document.createElement("span");
    span.className = `cm-list-marker cm-list-marker-${this.kind}`;
    if (this.kind === "task") {
      span.textContent = this.checked ? "☑" : "☐";
      span.setAttribute("role", "checkbox");
      span.setAttribute("aria-checked", String(this.checked));
    } else {
      span.textContent = this.kind === "bullet" ? "•" : this.text;
      span.setAttribute("aria-hidden", "true");
    }
    return span;
  }
  ignoreEvent() {
    return this.kind !== "task";
  }
}

class RuleWidget extends WidgetType {
  eq() {
    return true;
  }
  toDOM() {
    const span = document.createElement("span");
    span.className = "cm-md-hr";
    span.setAttribute("aria-hidden", "true");
    return span;
  }
}

class HeaderSpacerWidget extends WidgetType {
  eq() {
    return true;
  }
  toDOM() {
    const div = document.createElement("div");
    div.className = "cm-header-spacer";
    return div;
  }
}

const hidden = Decoration.replace({});
const muted = Decoration.mark({ class: "cm-markdown-syntax-muted" });
const inlineClasses: Partial<Record<MarkdownElement["kind"], string>> = {
  bold: "cm-md-bold",
  italic: "cm-md-italic",
  "inline-code": "cm-md-inline-code",
  strikethrough: "cm-md-strike",
  link: "cm-md-link-label",
};

/**
 * From the first to the last visible position: the lines on screen, without the margin the view
 * draws above and below them (a new visible range rebuilds the decorations anyway).
 */
export function visibleSpan(view: EditorView): { from: number; to: number } {
  const ranges = view.visibleRanges;
  return ranges.length > 0
    ? { from: ranges[0].from, to: ranges[ranges.length - 1].to }
    : { from: view.viewport.from, to: view.viewport.to };
}

/** The lines of the new text that a change wrote into, those that meet merged into one span. */
export function changedLines(
  changes: ChangeSet,
  doc: Text,
): { from: number; to: number }[] {
  const spans: { from: number; to: number }[] = [];
  changes.iterChangedRanges((_fromA, _toA, fromB, toB) => {
    const from = doc.lineAt(fromB).from;
    const to = doc.lineAt(toB).to;
    const last = spans[spans.length - 1];
    if (last && from <= last.to + 1) last.to = Math.max(last.to, to);
    else spans.push({ from, to });
  });
  return spans;
}

/** Does the selection touch [from, to)? A cursor touches from <= p < to; a range touches by overlap. */
export function touched(state: EditorState, from: number, to: number): boolean {
  return state.selection.ranges.some((range) =>
    range.empty
      ? from <= range.head && range.head < to
      : range.from < to && range.to > from,
  );
}

function listLevel(indent: string): number {
  let level = 0;
  for (const char of indent) level += char === "\t" ? 1 : 0.5;
  return Math.floor(level);
}

interface Built {
  readonly out: Range<Decoration>[];
  readonly atomic: Range<Decoration>[];
}

/** The decorations of the lines in view; with a region, of the lines in view inside it alone. */
function collect(
  view: EditorView,
  options: LivePreviewOptions,
  region?: { from: number; to: number },
): Built {
  const state = view.state;
  const out: Range<Decoration>[] = [];
  const atomic: Range<Decoration>[] = [];
  const clip = (range: { from: number; to: number }) =>
    region
      ? {
          from: Math.max(range.from, region.from),
          to: Math.min(range.to, region.to),
        }
      : range;
  const window = clip(visibleSpan(view));
  if (window.to < window.from) return { out, atomic };
  // Only the lines in view are indexed: a long note is never walked whole per keystroke.
  const index = elementIndex(state, window);
  const doc = state.doc;
  const reveal = (from: number, to: number) =>
    options.writingMode === "semi" && touched(state, from, to);
  const markup = (from: number, to: number, revealed: boolean) => {
    if (to <= from) return;
    if (revealed) out.push(muted.range(from, to));
    else {
      out.push(hidden.range(from, to));
      atomic.push(hidden.range(from, to));
    }
  };
  const visible = view.visibleRanges
    .map(clip)
    .filter((range) => range.to >= range.from);
  const inView = (element: MarkdownElement) =>
    visible.some(
      (range) => element.from <= range.to && element.to >= range.from,
    );

  for (const element of index.elements) {
    if (!inView(element)) continue;
    switch (element.kind) {
      case "heading": {
        const line = doc.lineAt(element.from);
        const level = element.level ?? 1;
        out.push(
          Decoration.line({
            class: `cm-md-heading-line cm-md-heading-${level}`,
          }).range(line.from),
        );
        if (line.number > 1)
          out.push(
            Decoration.widget({
              widget: new HeaderSpacerWidget(),
              side: -1,
            }).range(line.from),
          );
        const revealed = reveal(line.from, Math.min(doc.length, line.to + 1));
        for (const range of element.syntaxRanges)
          markup(range.from, range.to, revealed);
        const text = element.visibleRanges[0];
        if (text && text.to > text.from)
          out.push(
            Decoration.mark({
              class: `cm-md-heading-text cm-md-heading-text-${level}`,
            }).range(text.from, text.to),
          );
        break;
      }
      case "bold":
      case "italic":
      case "inline-code":
      case "strikethrough":
      case "link": {
        const revealed = reveal(element.from, element.to);
        for (const range of element.syntaxRanges)
          markup(range.from, range.to, revealed);
        const text = element.visibleRanges[0];
        if (text && text.to > text.from)
          out.push(
            Decoration.mark({ class: inlineClasses[element.kind] }).range(
              text.from,
              text.to,
            ),
          );
        break;
      }
      case "list":
      case "task": {
        const line = doc.lineAt(element.from);
        const indent = /^\s*/.exec(line.text)?.[0] ?? "";
        const level = listLevel(indent);
        out.push(
          Decoration.line({
            class: `cm-list-line${level > 0 ? ` cm-list-indent-${Math.min(level, 5)}` : ""}`,
          }).range(line.from),
        );
        const mark = element.syntaxRanges[0];
        if (!mark) break;
        if (reveal(line.from, line.to + 1))
          out.push(
            Decoration.mark({ class: "cm-list-marker" }).range(
              mark.from,
              mark.to,
            ),
          );
        else {
          const markerText = doc.sliceString(mark.from, mark.to).trim();
          const kind =
            element.kind === "task"
              ? "task"
              : /^\d/.test(markerText)
                ? "ordered"
                : "bullet";
          out.push(
            Decoration.replace({
              widget: new ListMarkerWidget(
                kind,
                markerText,
                element.checked === true,
              ),
            }).range(mark.from, mark.to),
          );
          atomic.push(hidden.range(mark.from, mark.to));
        }
        break;
      }
      case "quote": {
        const line = doc.lineAt(element.from);
        out.push(
          Decoration.line({ class: "cm-md-quote-line" }).range(line.from),
        );
        for (const range of element.syntaxRanges)
          markup(range.from, range.to, reveal(line.from, line.to + 1));
        break;
      }
      case "divider": {
        if (reveal(element.from, element.to + 1))
          out.push(muted.range(element.from, element.to));
        else {
          out.push(
            Decoration.replace({ widget: new RuleWidget() }).range(
              element.from,
              element.to,
            ),
          );
          atomic.push(hidden.range(element.from, element.to));
        }
        break;
      }
      case "fenced-code": {
        const first = doc.lineAt(element.from);
        const last = doc.lineAt(element.to);
        for (let n = first.number; n <= last.number; n++) {
          const classes = ["cm-md-codeblock-line"];
          if (n === first.number) classes.push("cm-md-codeblock-first");
          if (n === last.number) classes.push("cm-md-codeblock-last");
          out.push(
            Decoration.line({ class: classes.join(" ") }).range(
              doc.line(n).from,
            ),
          );
        }
        const revealed = reveal(element.from, element.to);
        const fence = /^\s*(`{3,}|~{3,})/.exec(first.text);
        if (fence) {
          const fenceEnd = first.from + fence[0].length;
          markup(first.from, fenceEnd, revealed);
          if (revealed && first.to > fenceEnd)
            out.push(
              Decoration.mark({ class: "cm-md-code-lang" }).range(
                fenceEnd,
                first.to,
              ),
            );
          else markup(fenceEnd, first.to, false);
        }
        if (
          last.number > first.number &&
          /^\s*(`{3,}|~{3,})\s*$/.test(last.text)
        )
          markup(last.from, last.to, revealed);
        break;
      }
      case "wikilink": {
        if (!options.wikilinks) break;
        const target = element.target ?? "";
        if (target.trim() === "") break;
        const revealed = reveal(element.from, element.to);
        for (const range of element.syntaxRanges)
          markup(range.from, range.to, revealed);
        const resolution = options.resolveWikilink?.(target);
        const status = resolution?.status ?? "missing";
        const linkClass =
          status === "missing"
            ? "cm-wikilink cm-wikilink-missing"
            : "cm-wikilink";
        const attributes = {
          "data-wikilink": target,
          "data-wikilink-status": status,
        };
        if (revealed) {
          out.push(
            Decoration.mark({
              class: `${linkClass} cm-markdown-syntax-muted`,
              attributes,
            }).range(element.from, element.to),
          );
          break;
        }
        const text = element.visibleRanges[0];
        if (text && text.to > text.from)
          out.push(
            Decoration.mark({
              class: linkClass,
              attributes: {
                ...attributes,
                title:
                  status === "missing" || !resolution?.targetPath
                    ? `Missing wikilink: ${target}`
                    : `Cmd/Ctrl-click to open ${resolution.targetPath}`,
              },
            }).range(text.from, text.to),
          );
        break;
      }
      case "font-span": {
        if (!options.fonts) break;
        const family = /data-font\s*=\s*(?:"([^"]*)"|'([^']*)')/.exec(
          element.text,
        );
        const revealed = reveal(element.from, element.to);
        for (const range of element.syntaxRanges)
          markup(range.from, range.to, revealed);
        const text = element.visibleRanges[0];
        if (text && text.to > text.from && family)
          out.push(
            Decoration.mark({
              class: "cm-font-span",
              attributes: {
                "data-font-family": (family[1] ?? family[2] ?? "").trim(),
              },
            }).range(text.from, text.to),
          );
        break;
      }
      case "footnote": {
        const text = element.visibleRanges[0];
        if (text)
          out.push(
            Decoration.mark({ class: "cm-footnote-ref" }).range(
              element.from,
              element.to,
            ),
          );
        break;
      }
      default:
        break;
    }
  }
  // Lines inside a list that carry no mark of their own continue the item above.
  for (const { from, to } of visible) {
    syntaxTree(state).iterate({
      from,
      to,
      enter(node) {
        if (node.name !== "BulletList" && node.name !== "OrderedList") return;
        const first = doc.lineAt(node.from).number;
        const last = doc.lineAt(node.to).number;
        for (let n = first; n <= last; n++) {
          const line = doc.line(n);
          if (
            line.text.trim() === "" ||
            /^\s*([-*+]|\d+[.)])(\s|$)/.test(line.text)
          )
            continue;
          out.push(
            Decoration.line({
              class: "cm-list-line cm-list-continuation",
            }).range(line.from),
          );
        }
        return false;
      },
    });
  }
  if (!region) return { out, atomic };
  const inside = (range: Range<Decoration>) =>
    range.from >= region.from && range.to <= region.to;
  return { out: out.filter(inside), atomic: atomic.filter(inside) };
}

export function buildDecorations(
  view: EditorView,
  options: LivePreviewOptions,
): { decorations: DecorationSet; atomic: DecorationSet } {
  const { out, atomic } = collect(view, options);
  return {
    decorations: Decoration.set(out, true),
    atomic: Decoration.set(atomic, true),
  };
}

/** The top-level block of a tree that holds [from, to] whole, parsed to its end; null if none. */
function blockAround(
  tree: Tree,
  doc: Text,
  from: number,
  to: number,
): SyntaxNode | null {
  for (const side of [1, -1] as const) {
    let node: SyntaxNode | null = tree.resolve(from, side);
    while (node?.parent?.parent) node = node.parent;
    if (!node?.parent || node.from > from || node.to < to) continue;
    // A block the parser stopped inside may still grow.
    const parsed = parsedLength(tree);
    if (parsed < doc.length && node.to >= parsed) return null;
    return node;
  }
  return null;
}

/**
 * The block an edit stayed inside: one change, within one top-level block that keeps its kind and
 * its bounds across the edit. Nothing outside such a block reads differently after the edit.
 */
export function editedBlock(
  update: ViewUpdate,
): { from: number; to: number; name: string } | null {
  const ranges: [number, number, number, number][] = [];
  update.changes.iterChangedRanges((fromA, toA, fromB, toB) =>
    ranges.push([fromA, toA, fromB, toB]),
  );
  if (ranges.length !== 1) return null;
  const [fromA, toA, fromB, toB] = ranges[0];
  const before = blockAround(
    syntaxTree(update.startState),
    update.startState.doc,
    fromA,
    toA,
  );
  const after = blockAround(
    syntaxTree(update.state),
    update.state.doc,
    fromB,
    toB,
  );
  if (
    !before ||
    !after ||
    before.name !== after.name ||
    update.changes.mapPos(before.from, -1) !== after.from ||
    update.changes.mapPos(before.to, 1) !== after.to
  )
    return null;
  return { from: after.from, to: after.to, name: after.name };
}

/** Font families from a font span are set as a property value, never spliced into CSS text. */
function applyFontFamilies(view: EditorView): void {
  for (const element of view.contentDOM.querySelectorAll<HTMLElement>(
    "[data-font-family]",
  )) {
    const family = element.dataset.fontFamily ?? "";
    if (element.style.getPropertyValue("font-family") !== family)
      element.style.setProperty("font-family", family);
  }
}

export function livePreview(options: LivePreviewOptions): Extension {
  const plugin = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      atomic: DecorationSet;
      constructor(view: EditorView) {
        ({ decorations: this.decorations, atomic: this.atomic } =
          buildDecorations(view, options));
      }
      update(update: ViewUpdate) {
        // Processed mode reveals nothing under the selection: a cursor move changes no decoration.
        // Visible ranges that only moved with the text (every edit) keep the decorations.
        const full =
          update.viewportMoved ||
          (update.selectionSet && options.writingMode === "semi");
        // The parser going on below the lines in view changes nothing on screen.
        if (!full && !update.docChanged && !treeGrewIntoView(update)) return;
        // An edit inside one block redraws that block; the rest of the screen moves with the text.
        const region = !full && update.docChanged ? editedBlock(update) : null;
        if (region) {
          const { out, atomic } = collect(update.view, options, region);
          const outside = (from: number, to: number) =>
            from < region.from || to > region.to;
          const merge = (set: DecorationSet, add: Range<Decoration>[]) =>
            set.map(update.changes).update({
              add,
              sort: true,
              filter: outside,
              filterFrom: region.from,
              filterTo: region.to,
            });
          this.decorations = merge(this.decorations, out);
          this.atomic = merge(this.atomic, atomic);
          return;
        }
        ({ decorations: this.decorations, atomic: this.atomic } =
          buildDecorations(update.view, options));
      }
    },
    { decorations: (value) => value.decorations },
  );
  return [
    plugin,
    EditorView.atomicRanges.of(
      (view) => view.plugin(plugin)?.atomic ?? RangeSet.empty,
    ),
    ViewPlugin.define((view) => {
      applyFontFamilies(view);
      return { update: (update) => applyFontFamilies(update.view) };
    }),
  ];
}
