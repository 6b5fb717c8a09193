// The pointer, paste and drop in the editor: task boxes, Ctrl/Cmd-click on links, the format panel at
// the pointer (and its actions), and images pasted or dropped in.
import { EditorSelection, type Extension } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { reportToConsole, type Live } from "./editorLive";
import { elementIndexAt, type MarkdownElement } from "./elementIndex";
import {
  actionText,
  commitText,
  copyText,
  type PanelActionId,
  type PanelFields,
} from "./formatPanel";
import { insertImageAt, storeImages } from "./imageStoring";

/** Opens the format panel for the innermost element at the pointer; a primary press also places the cursor in it. */
function openPanelAt(
  live: Live,
  view: EditorView,
  event: MouseEvent,
  place: boolean,
): boolean {
  const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
  if (pos === null) return false;
  const index = elementIndexAt(view.state, pos);
  const element = index.at(pos);
  if (!element) return false;
  event.preventDefault();
  if (place) {
    const visible = element.visibleRanges[0];
    const at = visible
      ? Math.min(Math.max(pos, visible.from), visible.to)
      : pos;
    view.dispatch({
      selection: EditorSelection.cursor(at),
      userEvent: "select.pointer",
    });
    view.focus();
  }
  live.setSuggestion(null);
  live.setPanel({
    element,
    parents: index.parentsOf(element),
    x: Math.max(12, Math.min(event.clientX, window.innerWidth - 332)),
    y: Math.max(12, Math.min(event.clientY, window.innerHeight - 360)),
  });
  return true;
}

/** Runs a format-panel action; replacing ones write over the element's range with the cursor after it. */
export function runPanelAction(
  live: Live,
  view: EditorView,
  element: MarkdownElement,
  action: PanelActionId,
  fields: PanelFields,
): void {
  const replace = (text: string) => {
    view.dispatch({
      changes: { from: element.from, to: element.to, insert: text },
      selection: EditorSelection.cursor(element.from + text.length),
      userEvent: "input",
    });
    view.focus();
  };
  live.setPanel(null);
  if (action === "open-note") {
    const target = element.target ?? "";
    const resolution = live.props.resolveWikilink?.(target);
    if (resolution?.status === "resolved" && resolution.targetPath)
      live.props.onOpenWikilink?.(resolution.targetPath, target);
    else live.props.onMissingWikilink?.(target);
  } else if (action === "open-link") {
    const url = fields.target.trim();
    if (url) live.props.onOpenUrl?.(url);
  } else if (action === "copy")
    void navigator.clipboard?.writeText(copyText(element, fields));
  else if (action === "open-source") {
    const pending = commitText(element, fields);
    if (pending !== null) replace(pending);
    live.props.onOpenSource?.();
  } else {
    const text = actionText(element, action, fields);
    if (text !== null) replace(text);
  }
}

export function mouseAndPaste(live: Live): Extension {
  return EditorView.domEventHandlers({
    mousedown(event, view) {
      const target = event.target instanceof HTMLElement ? event.target : null;
      if (!target) return false;
      const marker = target.closest(".cm-list-marker-task");
      if (marker && event.button === 0) {
        const line = view.state.doc.lineAt(view.posAtDOM(marker));
        const box = /^(\s*[-*] \[)([ xX])\]/.exec(line.text);
        if (!box) return false;
        const at = line.from + box[1].length;
        view.dispatch({
          changes: { from: at, to: at + 1, insert: box[2] === " " ? "x" : " " },
          userEvent: "input",
        });
        event.preventDefault();
        return true;
      }
      if (!(event.ctrlKey || event.metaKey))
        return (
          event.button === 0 &&
          (live.props.mode ?? "write") === "write" &&
          (live.props.writingMode ?? "processed") === "processed" &&
          openPanelAt(live, view, event, true)
        );
      const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
      if (pos === null) return false;
      const element = elementIndexAt(view.state, pos)
        .containing(pos)
        .find((entry) => entry.kind === "wikilink" || entry.kind === "link");
      if (!element) return false;
      event.preventDefault();
      if (element.kind === "link" && element.url)
        live.props.onOpenUrl?.(element.url);
      if (element.kind === "wikilink") {
        const target = element.target ?? "";
        const resolution = live.props.resolveWikilink?.(target);
        if (resolution?.status === "resolved" && resolution.targetPath)
          live.props.onOpenWikilink?.(resolution.targetPath, target);
        else live.props.onMissingWikilink?.(target);
      }
      return true;
    },
    contextmenu(event, view) {
      if ((live.props.mode ?? "write") !== "write") return false;
      return openPanelAt(live, view, event, false);
    },
    paste(event, view) {
      const insert = live.props.onInsertImageFile;
      const files = [...(event.clipboardData?.files ?? [])].filter((file) =>
        file.type.startsWith("image/"),
      );
      if (!insert || files.length === 0) return false;
      event.preventDefault();
      void storeImages(
        view,
        files,
        insert,
        "input.paste",
        live.props.onError ?? reportToConsole,
      );
      return true;
    },
    drop(event, view) {
      const dropped = event.dataTransfer?.getData(
        "application/halvenmoor-image",
      );
      const files = [...(event.dataTransfer?.files ?? [])].filter((file) =>
        file.type.startsWith("image/"),
      );
      if (!dropped && files.length === 0) return false;
      event.preventDefault();
      const at =
        view.posAtCoords({ x: event.clientX, y: event.clientY }) ??
        view.state.selection.main.head;
      if (dropped) {
        insertImageAt(
          view,
          at,
          dropped,
          dropped.split("/").pop() ?? dropped,
          "input.drop",
        );
        return true;
      }
      view.dispatch({ selection: EditorSelection.cursor(at) });
      const insert = live.props.onInsertImageFile;
      if (!insert) return true;
      void storeImages(
        view,
        files,
        insert,
        "input.drop",
        live.props.onError ?? reportToConsole,
      );
      return true;
    },
  });
}
