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
import {
  type CodeMirrorEditorProps,
  type Live,
  type PanelState,
  type SlashState,
  type SuggestionState,
} from "./editorLive";
import { mouseAndPaste, runPanelAction } from "./editorEvents";
import { applySlash, scheduleSlashCheck, slashMatches } from "./slashControl";
import {
  inlineSuggestionKeys,
  openPicker,
  scheduleSuggestionCheck,
} from "./suggestionControl";
import "./editor.css";
import { matchesShortcut } from "../../suite/web/ui/shortcuts";
import { isPluginEnabled } from "../model/plugins";
import { pluginEditorCondition } from "../model/notesSettings";
import {
  continueOnEnter,
  escapedTableInput,
  toggleInlineFormat,
} from "./editing";
import { elementIndex } from "./elementIndex";
import { keyPressRouter, withoutCommandKeys } from "./keyRouting";
import { livePreview } from "./livePreview";
import { parsedNearView } from "./parseNearView";
import { imageStoring } from "./imageStoring";
import { paragraphSpacingField } from "./paragraphSpacing";
import { deleteElementMarkup } from "./processedAids";
import {
  closeTypedLink,
  pickSuggestion,
  takeTypedBrackets,
} from "./noteSuggestions";
import { NotePicker } from "./views/NotePicker";
import { SlashMenu } from "./views/SlashMenu";
import { FormatPanel } from "./views/FormatPanel";
import { codeLanguages } from "./codeLanguages";
import { documentHeader } from "./documentHeader";
import { codeCopyButtons } from "./codeCopy";
import { linkHover } from "./linkHover";
import { imageWidgets } from "./imageWidgets";
import { tableWidgets } from "./tableWidget";
import { variantBlocks } from "./variantBlocks";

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
        parsedNearView(
          markdown({
            base: markdownLanguage,
            codeLanguages: [...codeLanguages],
          }),
        ),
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
    setSuggestion(null);
    // Focused first: taking the focus reads the page's caret, which would put the cursor back inside the link.
    view.focus();
    view.dispatch(
      typedClose
        ? closeTypedLink(view.state, suggestion.from, label)
        : pickSuggestion(view.state, suggestion.from, label),
    );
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
          suggestions={props.noteSuggestions?.() ?? []}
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
