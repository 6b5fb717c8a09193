// The notes editor: a CodeMirror 6 view with the live preview in Write mode and plain Markdown in
// Source mode. Loaded on first use as its own module.
import {
  closeBrackets,
  closeBracketsKeymap,
  autocompletion,
  completionKeymap,
} from "@codemirror/autocomplete";
import {
  defaultKeymap,
  history,
  historyKeymap,
  indentLess,
  indentMore,
  insertNewline,
  selectLineBoundaryBackward,
  selectLineBoundaryForward,
} from "@codemirror/commands";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import {
  bracketMatching,
  codeFolding,
  foldGutter,
  foldKeymap,
  indentOnInput,
  indentUnit,
} from "@codemirror/language";
import { lintKeymap } from "@codemirror/lint";
import { highlightSelectionMatches, searchKeymap } from "@codemirror/search";
import {
  Compartment,
  EditorSelection,
  EditorState,
  Prec,
  Text,
  type Extension,
} from "@codemirror/state";
import {
  crosshairCursor,
  drawSelection,
  dropCursor,
  EditorView,
  keymap,
  lineNumbers,
  rectangularSelection,
} from "@codemirror/view";
import { useEffect, useRef, useState } from "react";
import "./editor.css";
import { matchesShortcut } from "../../suite/web/ui/shortcuts";
import { isPluginEnabled, type PluginSettings } from "../model/plugins";
import {
  pluginEditorCondition,
  type EditorSettings,
} from "../model/notesSettings";
import type { Keybinding } from "../model/editorCommands";
import {
  continueOnEnter,
  escapedTableInput,
  toggleInlineFormat,
} from "./editing";
import { elementIndex, elementIndexAt } from "./elementIndex";
import { keyPressRouter, withoutCommandKeys } from "./keyRouting";
import { livePreview, type WikilinkResolution } from "./livePreview";
import {
  imageStoring,
  insertImageAt,
  isViewClosed,
  storeImages,
} from "./imageStoring";
import { paragraphSpacingField } from "./paragraphSpacing";
import { deleteElementMarkup } from "./processedAids";
import {
  closeTypedLink,
  matchSuggestions,
  openWikilinkQuery,
  pickSuggestion,
  takeTypedBrackets,
  type NoteSuggestion,
} from "./noteSuggestions";
import { NotePicker } from "./views/NotePicker";
import { SlashMenu } from "./views/SlashMenu";
import { FormatPanel } from "./views/FormatPanel";
import {
  actionText,
  commitText,
  copyText,
  type PanelActionId,
  type PanelFields,
} from "./formatPanel";
import type { MarkdownElement } from "./elementIndex";
import { codeLanguages } from "./codeLanguages";
import { documentHeader } from "./documentHeader";
import { codeCopyButtons } from "./codeCopy";
import { linkHover } from "./linkHover";
import { imageWidgets } from "./imageWidgets";
import {
  applySlashItem,
  matchSlashItems,
  slashQueryAt,
  type SlashItem,
  type SlashQuery,
} from "./slashMenu";
import { tableWidgets } from "./tableWidget";
import { variantBlocks } from "./variantBlocks";
import { buildImageMarkdown } from "../model/noteImages";

export type { WikilinkResolution } from "./livePreview";

export interface CodeMirrorEditorProps {
  readonly value: string;
  /** Every document change, with the new text. */
  onChange?(text: string): void;
  /**
   * Every document change, without the text: `read` gives the editor's text when called, so a
   * long note is copied out only when its holder needs it. A `value` equal to the last text read
   * this way is the editor's own and is not applied again.
   */
  onEdit?(read: () => string): void;
  readonly readOnly?: boolean;
  readonly mode?: "write" | "source";
  readonly writingMode?: "processed" | "semi";
  readonly settings: EditorSettings;
  readonly pluginSettings: PluginSettings;
  readonly documentName?: string;
  readonly showDocumentHeader?: boolean;
  readonly projectName?: string;
  onDocumentNameChange?(name: string): Promise<void>;
  resolveImage?(rawPath: string): Promise<string | null>;
  onRequestImage?(): Promise<{ path: string; alt: string } | null>;
  onRequestUrl?(): Promise<string | null>;
  /** The bounding rectangle of a non-empty selection; undefined when the selection is empty. */
  onSelectionChange?(rect: DOMRect | undefined): void;
  readonly activeVariantId?: string;
  onOpenSource?(): void;
  resolveWikilink?(target: string): WikilinkResolution;
  onOpenWikilink?(path: string, target: string): void;
  onMissingWikilink?(target: string): void;
  onOpenUrl?(url: string): void;
  onInsertImageFile?(file: File): Promise<string | null>;
  /** A failure of the editor's own work (storing an image) to show to the writer. */
  onError?(message: string): void;
  onCursorMove?(): void;
  onEditorReady?(view: EditorView): void;
  /** The notes shortcuts: CodeMirror's own bindings on the same keys are left out. */
  readonly keybindings?: readonly Keybinding[];
  readonly className?: string;
  readonly documentPath?: string;
  readonly noteSuggestions?: readonly NoteSuggestion[];
  readonly ariaLabel?: string;
}

const reportToConsole = (message: string) => console.error(message);

const inlineShortcuts = [
  ["Mod+B", "bold", "bold"],
  ["Mod+I", "italic", "italic"],
  ["Mod+Shift+X", "strikethrough", "strike"],
] as const;

function openingCursor(doc: Text): number {
  const first = doc.line(1);
  if (
    doc.lines >= 2 &&
    first.text.includes("|") &&
    /^\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)+\|?\s*$/.test(doc.line(2).text)
  )
    return doc.length;
  return first.to;
}

interface SuggestionState {
  readonly from: number;
  readonly query: string;
  readonly visual: boolean;
  readonly x: number;
  readonly y: number;
}

interface SlashState extends SlashQuery {
  readonly x: number;
  readonly y: number;
}

interface PanelState {
  readonly element: MarkdownElement;
  readonly parents: readonly MarkdownElement[];
  readonly x: number;
  readonly y: number;
}

interface Live {
  panel: PanelState | null;
  setPanel(next: PanelState | null): void;
  props: CodeMirrorEditorProps;
  suggestion: SuggestionState | null;
  highlight: number;
  setSuggestion(next: SuggestionState | null): void;
  setHighlight(index: number): void;
  timer?: ReturnType<typeof setTimeout>;
  slash: SlashState | null;
  slashHighlight: number;
  setSlash(next: SlashState | null): void;
  setSlashHighlight(index: number): void;
  slashTimer?: ReturnType<typeof setTimeout>;
}

const tableToolsOn = (props: CodeMirrorEditorProps) =>
  isPluginEnabled(
    props.pluginSettings,
    "table-tools",
    pluginEditorCondition(props.settings, "table-tools"),
  );

const slashMatches = (live: Live): SlashItem[] =>
  live.slash ? matchSlashItems(live.slash.query, tableToolsOn(live.props)) : [];

/** After a change, and 100 ms of quiet, a "/word" at the cursor opens the menu; a failed check closes it at once. */
function scheduleSlashCheck(live: Live, view: EditorView): void {
  clearTimeout(live.slashTimer);
  if ((live.props.mode ?? "write") !== "write" || !slashQueryAt(view.state)) {
    if (live.slash) live.setSlash(null);
    return;
  }
  live.slashTimer = setTimeout(() => {
    const query = slashQueryAt(view.state);
    if (!query) return live.setSlash(null);
    const coords = view.coordsAtPos(query.to);
    if (live.slash?.query !== query.query) live.setSlashHighlight(0);
    live.setSlash({ ...query, x: coords?.left ?? 0, y: coords?.bottom ?? 0 });
  }, 100);
}

/** Applies a slash item, asking first for a link's URL or an image; a cancelled ask changes nothing. */
async function applySlash(
  live: Live,
  view: EditorView,
  item: SlashItem,
): Promise<void> {
  const menu = live.slash;
  if (!menu) return;
  live.setSlash(null);
  let inputs = {};
  try {
    if (item.id === "link")
      inputs = { url: (await live.props.onRequestUrl?.()) ?? null };
    if (item.id === "image") {
      const chosen = (await live.props.onRequestImage?.()) ?? null;
      inputs = {
        imageMarkdown: chosen
          ? buildImageMarkdown(chosen.path, chosen.alt)
          : null,
      };
    }
  } catch (error) {
    (live.props.onError ?? reportToConsole)(
      error instanceof Error ? error.message : String(error),
    );
    return;
  }
  // The asking may outlast the editor.
  if (isViewClosed(view)) return;
  const spec = applySlashItem(view.state, menu, item.id, inputs);
  if (spec) view.dispatch(spec);
  view.focus();
}

function openPicker(
  live: Live,
  view: EditorView,
  at: number,
  visual: boolean,
  query = "",
): void {
  const coords = view.coordsAtPos(at);
  live.setHighlight(0);
  live.setSuggestion({
    from: at,
    query,
    visual,
    x: coords?.left ?? 0,
    y: coords?.bottom ?? 0,
  });
}

/** After a change, and 100 ms of quiet, the open wikilink at the cursor (if any) offers notes. */
function scheduleSuggestionCheck(live: Live, view: EditorView): void {
  clearTimeout(live.timer);
  if (live.suggestion?.visual) return;
  live.timer = setTimeout(() => {
    if (live.suggestion?.visual || (live.props.mode ?? "write") !== "write")
      return;
    const open = openWikilinkQuery(view.state);
    if (!open) live.setSuggestion(null);
    else {
      const coords = view.coordsAtPos(view.state.selection.main.head);
      if (live.suggestion?.query !== open.query) live.setHighlight(0);
      live.setSuggestion({
        from: open.from,
        query: open.query,
        visual: false,
        x: coords?.left ?? 0,
        y: coords?.bottom ?? 0,
      });
    }
  }, 100);
}

function inlineSuggestionKeys(live: Live) {
  const matches = () =>
    live.suggestion && !live.suggestion.visual
      ? matchSuggestions(
          live.props.noteSuggestions ?? [],
          live.suggestion.query,
        )
      : [];
  const move = (step: number) => () => {
    const list = matches();
    if (list.length === 0) return false;
    live.setHighlight((live.highlight + step + list.length) % list.length);
    return true;
  };
  const accept = (view: EditorView) => {
    const list = matches();
    const chosen = list[Math.min(live.highlight, list.length - 1)];
    if (!live.suggestion || !chosen) return false;
    view.dispatch(
      pickSuggestion(view.state, live.suggestion.from, chosen.label),
    );
    live.setSuggestion(null);
    return true;
  };
  const moveSlash = (step: number) => () => {
    const list = slashMatches(live);
    if (list.length === 0) return false;
    live.setSlashHighlight(
      (live.slashHighlight + step + list.length) % list.length,
    );
    return true;
  };
  const acceptSlash = (view: EditorView) => {
    const list = slashMatches(live);
    const chosen = list[Math.min(live.slashHighlight, list.length - 1)];
    if (!chosen) return false;
    void applySlash(live, view, chosen);
    return true;
  };
  const either =
    (
      first: (view: EditorView) => boolean,
      second: (view: EditorView) => boolean,
    ) =>
    (view: EditorView) =>
      first(view) || second(view);
  return Prec.highest(
    keymap.of([
      { key: "ArrowDown", run: either(move(1), moveSlash(1)) },
      { key: "ArrowUp", run: either(move(-1), moveSlash(-1)) },
      { key: "Enter", run: either(accept, acceptSlash) },
      { key: "Tab", run: either(accept, acceptSlash) },
      {
        // The format panel closes first (it holds the focus while open), then the suggestions, then the slash menu.
        key: "Escape",
        run: () => {
          if (live.panel) {
            live.setPanel(null);
            return true;
          }
          if (live.suggestion) {
            live.setSuggestion(null);
            return true;
          }
          if (live.slash) {
            clearTimeout(live.slashTimer);
            live.setSlash(null);
            return true;
          }
          return false;
        },
      },
    ]),
  );
}

function modeExtensions(live: Live): Extension {
  const {
    mode = "write",
    writingMode = "processed",
    settings,
    pluginSettings,
  } = live.props;
  const write = mode === "write";
  const processed = write && writingMode === "processed";
  const plugin = (id: string) =>
    isPluginEnabled(pluginSettings, id, pluginEditorCondition(settings, id));
  const extensions: Extension[] = [];
  if (write && live.props.activeVariantId)
    extensions.push(variantBlocks(live.props.activeVariantId));
  if (
    write &&
    plugin("document-header") &&
    settings.documentHeaderEnabled &&
    live.props.documentName &&
    live.props.showDocumentHeader !== false
  )
    extensions.push(
      documentHeader({
        name: live.props.documentName,
        projectName: live.props.projectName,
        showProjectName: settings.showProjectNameInHeader,
        rename: live.props.onDocumentNameChange,
      }),
    );
  if (plugin("code-folding") && settings.codeFoldingEnabled)
    extensions.push(
      codeFolding(),
      ...(write
        ? []
        : [
            foldGutter({
              markerDOM: (open) =>
                Object.assign(document.createElement("span"), {
                  textContent: open ? "▼" : "▶",
                }),
            }),
          ]),
      keymap.of(withoutCommandKeys(foldKeymap, live.props.keybindings ?? [])),
    );
  if (processed)
    extensions.push(
      Prec.highest(
        keymap.of([
          {
            key: "Backspace",
            run: (view) =>
              dispatchSpec(view, deleteElementMarkup(view.state, "backward")),
          },
          {
            key: "Delete",
            run: (view) =>
              dispatchSpec(view, deleteElementMarkup(view.state, "forward")),
          },
        ]),
      ),
    );
  if (processed)
    extensions.push(
      EditorView.inputHandler.of((view, from, to, text) => {
        const taken = takeTypedBrackets(view.state, from, to, text);
        if (!taken) return false;
        view.dispatch(taken.spec);
        openPicker(live, view, taken.at, true);
        return true;
      }),
    );
  if (write && plugin("table-tools")) extensions.push(tableWidgets(!processed));
  if (write && plugin("table-tools") && processed)
    extensions.push(
      EditorView.inputHandler.of((view, from, to, text) =>
        dispatchSpec(view, escapedTableInput(view.state, from, to, text)),
      ),
    );
  if (write)
    extensions.push(
      livePreview({
        writingMode,
        wikilinks: plugin("wikilinks"),
        fonts: plugin("font-family-rendering"),
        resolveWikilink: (target) =>
          live.props.resolveWikilink?.(target) ?? {
            label: target,
            status: "missing",
          },
      }),
      codeCopyButtons(),
      ...(live.props.onOpenUrl
        ? [linkHover((url) => live.props.onOpenUrl?.(url))]
        : []),
      paragraphSpacingField,
      ...(plugin("image-rendering") && live.props.resolveImage
        ? [
            imageWidgets(!processed, (path) =>
              live.props.resolveImage
                ? live.props.resolveImage(path)
                : Promise.resolve(null),
            ),
          ]
        : []),
      // Bold, italic and strikethrough belong to the editor in Write mode; the shared router makes
      // sure the window's shortcut handler and the native menu do not toggle them a second time.
      EditorView.domEventHandlers({
        keydown(event, view) {
          for (const [shortcut, commandId, format] of inlineShortcuts) {
            if (!matchesShortcut(event, shortcut)) continue;
            keyPressRouter.fromKey(event, commandId, () =>
              view.dispatch(toggleInlineFormat(view.state, format)),
            );
            return true;
          }
          return false;
        },
      }),
    );
  extensions.push(
    keymap.of(
      withoutCommandKeys(
        [
          ...closeBracketsKeymap,
          ...defaultKeymap,
          ...searchKeymap,
          ...historyKeymap,
          ...completionKeymap,
          ...lintKeymap,
        ],
        live.props.keybindings ?? [],
      ),
    ),
  );
  if (settings.lineWrap) extensions.push(EditorView.lineWrapping);
  if (!write || settings.lineNumbers) extensions.push(lineNumbers());
  extensions.push(
    EditorState.tabSize.of(settings.tabSize),
    indentUnit.of(" ".repeat(Math.max(1, settings.tabSize))),
  );
  extensions.push(
    EditorView.editable.of(!live.props.readOnly),
    EditorState.readOnly.of(live.props.readOnly === true),
  );
  return extensions;
}

function dispatchSpec(
  view: EditorView,
  spec: ReturnType<typeof continueOnEnter>,
): boolean {
  if (!spec) return false;
  view.dispatch(spec);
  return true;
}

const editorKeymap = Prec.highest(
  keymap.of([
    {
      key: "Enter",
      run: (view) =>
        dispatchSpec(view, continueOnEnter(view.state)) || insertNewline(view),
    },
    { key: "Tab", run: indentMore, shift: indentLess },
    { key: "Mod-Shift-ArrowLeft", run: selectLineBoundaryBackward },
    { key: "Alt-Shift-ArrowLeft", run: selectLineBoundaryBackward },
    { key: "Mod-Shift-ArrowRight", run: selectLineBoundaryForward },
    { key: "Alt-Shift-ArrowRight", run: selectLineBoundaryForward },
  ]),
);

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
function runPanelAction(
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

function mouseAndPaste(live: Live): Extension {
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

const look = EditorView.theme({
  "&": {
    height: "100%",
    backgroundColor: "var(--hm-editor-bg)",
    color: "var(--hm-editor-text)",
  },
  ".cm-scroller": { fontFamily: "inherit" },
  ".cm-gutters": {
    backgroundColor: "var(--hm-editor-bg)",
    color: "var(--hm-muted)",
    borderRight: "1px solid var(--hm-border)",
  },
  ".cm-cursor, .cm-dropCursor": {
    borderLeft: "2px solid var(--hm-accent)",
    boxShadow: "0 0 6px color-mix(in srgb, var(--hm-accent) 45%, transparent)",
  },
});

export function CodeMirrorEditor(props: CodeMirrorEditorProps) {
  const host = useRef<HTMLDivElement | null>(null);
  const viewRef = useRef<EditorView | null>(null);
  const [suggestion, setSuggestion] = useState<SuggestionState | null>(null);
  const [highlight, setHighlight] = useState(0);
  const [slash, setSlash] = useState<SlashState | null>(null);
  const [slashHighlight, setSlashHighlight] = useState(0);
  const [panel, setPanel] = useState<PanelState | null>(null);
  const live = useRef<Live>({
    panel: null,
    setPanel,
    props,
    suggestion: null,
    highlight: 0,
    setSuggestion,
    setHighlight,
    slash: null,
    slashHighlight: 0,
    setSlash,
    setSlashHighlight,
  });
  live.current.props = props;
  live.current.panel = panel;
  live.current.suggestion = suggestion;
  live.current.highlight = highlight;
  live.current.slash = slash;
  live.current.slashHighlight = slashHighlight;
  const configured = useRef(new Compartment());
  // The texts handed out since the last one taken in: any of them coming back as `value` is the
  // editor's own, however late (more may have been typed since, and must stay).
  const own = useRef<string[]>([]);
  const handOut = (text: string) => {
    own.current = [...own.current.slice(-15), text];
    return text;
  };
  // The view is created with the first configuration and the first document name.
  const mounted = useRef({ configured: false, named: false });
  const {
    mode = "write",
    writingMode = "processed",
    settings,
    pluginSettings,
    readOnly,
    keybindings,
  } = props;

  useEffect(() => {
    if (!host.current) return;
    own.current = [props.value];
    // Read from this view even after it is destroyed: a holder may hand its last edits over then.
    let created: EditorView | null = null;
    const readText = () => {
      return handOut(created?.state.doc.toString() ?? props.value);
    };
    const doc = Text.of(
      props.value.includes("\r")
        ? props.value.split(/\r\n?|\n/)
        : props.value.split("\n"),
    );
    const state = EditorState.create({
      doc,
      // The opening cursor is part of the first state: no second update before the first paint.
      selection: EditorSelection.cursor(openingCursor(doc)),
      extensions: [
        markdown({ base: markdownLanguage, codeLanguages: [...codeLanguages] }),
        configured.current.of(modeExtensions(live.current)),
        history(),
        drawSelection(),
        dropCursor(),
        EditorState.allowMultipleSelections.of(true),
        indentOnInput(),
        bracketMatching(),
        closeBrackets(),
        imageStoring,
        autocompletion(),
        rectangularSelection(),
        crosshairCursor(),
        highlightSelectionMatches(),
        inlineSuggestionKeys(live.current),
        editorKeymap,
        mouseAndPaste(live.current),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) {
            const { onEdit, onChange } = live.current.props;
            if (onEdit) onEdit(readText);
            else if (onChange) {
              const text = update.state.doc.toString();
              handOut(text);
              onChange(text);
            }
          }
          if (update.docChanged || update.selectionSet) {
            scheduleSlashCheck(live.current, update.view);
            scheduleSuggestionCheck(live.current, update.view);
            live.current.props.onCursorMove?.();
          }
          if (update.selectionSet) {
            const range = update.state.selection.main;
            // A cursor that was already a cursor (every typed character) has nothing new to report.
            if (range.empty) {
              if (!update.startState.selection.main.empty)
                live.current.props.onSelectionChange?.(undefined);
            } else {
              const start = update.view.coordsAtPos(range.from);
              const end = update.view.coordsAtPos(range.to);
              live.current.props.onSelectionChange?.(
                start && end
                  ? new DOMRect(
                      Math.min(start.left, end.left),
                      Math.min(start.top, end.top),
                      Math.abs(end.right - start.left),
                      Math.max(start.bottom, end.bottom) -
                        Math.min(start.top, end.top),
                    )
                  : undefined,
              );
            }
          }
        }),
        look,
        EditorView.contentAttributes.of({
          "aria-label": props.ariaLabel ?? "Note text",
        }),
      ],
    });
    const view = new EditorView({ state, parent: host.current });
    viewRef.current = created = view;
    live.current.props.onEditorReady?.(view);
    return () => {
      clearTimeout(live.current.timer);
      clearTimeout(live.current.slashTimer);
      view.destroy();
      viewRef.current = null;
    };
    // The view lives as long as the component; later prop changes reconfigure it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!mounted.current.configured) {
      mounted.current.configured = true;
      return;
    }
    viewRef.current?.dispatch({
      effects: configured.current.reconfigure(modeExtensions(live.current)),
    });
  }, [
    mode,
    writingMode,
    settings,
    pluginSettings,
    readOnly,
    keybindings,
    props.documentName,
    props.projectName,
    props.showDocumentHeader,
    props.activeVariantId,
    Boolean(props.resolveImage),
  ]);

  // A new text from outside (a reload, a mode switch) replaces the document.
  useEffect(() => {
    const view = viewRef.current;
    if (!view || own.current.includes(props.value)) return;
    own.current = [props.value];
    if (view.state.doc.toString() === props.value) return;
    view.dispatch({
      changes: { from: 0, to: view.state.doc.length, insert: props.value },
    });
  }, [props.value]);

  useEffect(() => {
    const view = viewRef.current;
    if (!view) return;
    if (!mounted.current.named) {
      mounted.current.named = true;
      return;
    }
    view.dispatch({
      selection: EditorSelection.cursor(openingCursor(view.state.doc)),
    });
  }, [props.documentName]);

  // User-chosen font families are property values, never spliced into style text.
  useEffect(() => {
    const view = viewRef.current;
    if (!view) return;
    view.dom.style.setProperty(
      "font-family",
      mode === "source" ? settings.sourceFontFamily : settings.writeFontFamily,
    );
    view.dom.style.setProperty("font-size", `${settings.fontSize}px`);
  }, [
    mode,
    settings.sourceFontFamily,
    settings.writeFontFamily,
    settings.fontSize,
  ]);

  const pick = (label: string, typedClose = false) => {
    const view = viewRef.current;
    if (!view || !suggestion) return;
    view.dispatch(
      typedClose
        ? closeTypedLink(view.state, suggestion.from, label)
        : pickSuggestion(view.state, suggestion.from, label),
    );
    setSuggestion(null);
    view.focus();
  };

  return (
    <>
      <div
        ref={host}
        className={props.className ?? "hm-codemirror"}
        data-document-path={props.documentPath}
      />
      {suggestion && mode === "write" && (
        <NotePicker
          suggestions={props.noteSuggestions ?? []}
          query={suggestion.query}
          visual={suggestion.visual}
          x={suggestion.x}
          y={suggestion.y}
          highlight={highlight}
          onHighlight={setHighlight}
          onPick={(label) => pick(label)}
          onCloseTyped={(typed) => pick(typed, true)}
          onClose={() => {
            setSuggestion(null);
            viewRef.current?.focus();
          }}
        />
      )}
      {panel && mode === "write" && (
        <FormatPanel
          key={panel.element.id}
          element={panel.element}
          parents={panel.parents}
          x={panel.x}
          y={panel.y}
          resolves={(target) =>
            target !== "" &&
            props.resolveWikilink?.(target).status === "resolved"
          }
          onReplace={(text) => {
            const view = viewRef.current;
            setPanel(null);
            if (!view) return;
            view.dispatch({
              changes: {
                from: panel.element.from,
                to: panel.element.to,
                insert: text,
              },
              selection: EditorSelection.cursor(
                panel.element.from + text.length,
              ),
              userEvent: "input",
            });
            view.focus();
          }}
          onAction={(action, fields) => {
            const view = viewRef.current;
            if (view)
              runPanelAction(live.current, view, panel.element, action, fields);
          }}
          onShowParent={(parent) => {
            const index = viewRef.current
              ? elementIndex(viewRef.current.state, parent)
              : null;
            setPanel({
              ...panel,
              element: parent,
              parents: index ? index.parentsOf(parent) : [],
            });
          }}
          onClose={() => {
            setPanel(null);
            viewRef.current?.focus();
          }}
        />
      )}
      {slash && mode === "write" && (
        <SlashMenu
          items={slashMatches(live.current)}
          x={slash.x}
          y={slash.y}
          highlight={Math.min(
            slashHighlight,
            Math.max(0, slashMatches(live.current).length - 1),
          )}
          onHighlight={setSlashHighlight}
          onApply={(item) => {
            const view = viewRef.current;
            if (view) void applySlash(live.current, view, item);
          }}
        />
      )}
    </>
  );
}

export default CodeMirrorEditor;
