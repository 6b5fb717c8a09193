// The editor shell of a document tab: mode control, source views, save button and the editor.
import {
  lazy,
  Suspense,
  useCallback,
  useDeferredValue,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import type { EditorView } from "@codemirror/view";
import type { EditorSettings } from "../../model/notesSettings";
import { splitFrontmatter } from "../../../universe/frontMatter";
import {
  updateTabText,
  type DocumentTab,
  type SourceView,
} from "../../workspace/model/documentTabs";
import type { NoteEditing } from "../useNoteEditing";
import { JsonReader } from "./JsonReader";
import { ModeControl, type ModeChoice } from "./ModeControl";
import { XmlReader } from "./XmlReader";
import { FormatToolbars } from "./FormatToolbars";
import { OutlineGuide } from "../../../suite/web/ui/OutlineGuide";
import { isPluginEnabled } from "../../model/plugins";
import { pluginEditorCondition } from "../../model/notesSettings";
import { useAvailableFonts } from "../../settings/availableFonts";
import {
  emptyFormatState,
  formatStateOf,
  type FormatState,
} from "../formatState";
import {
  buildOutline,
  currentOutlineHeading,
  keepOutline,
  type OutlineEntry,
} from "../outline";
import { holdPendingText } from "../pendingText";

const CodeMirrorEditor = lazy(() => import("../CodeMirrorEditor"));

/** How long typing must pause before a changed note's text is handed to its tab. */
const settleMs = 300;

const sameFormat = (a: FormatState, b: FormatState) =>
  (Object.keys(a) as (keyof FormatState)[]).every((key) => a[key] === b[key]);

const fixedSource = (path: string) => /\.(json|xml)$/i.test(path);

/** The text the editor holds: the body in Write mode, the whole file in Source mode. */
export function editorValue(tab: DocumentTab): string {
  return tab.mode === "write"
    ? splitFrontmatter(tab.rawMarkdown).bodyMarkdown
    : tab.rawMarkdown;
}

export interface NoteEditorPaneProps {
  readonly tab: DocumentTab;
  readonly active: boolean;
  readonly editorSettings: EditorSettings;
  readonly editing: NoteEditing;
  readonly canSave: boolean;
  readonly readOnly: boolean;
  /** Hands the editor's text to the tab on `path`: `change` makes the tab's next state from its latest one. */
  onChange(path: string, change: (tab: DocumentTab) => DocumentTab): void;
  onChooseMode(path: string, choice: ModeChoice): void;
  onSourceView(path: string, view: SourceView): void;
  onSave(path: string): void;
  onActivate(path: string): void;
  /** The variant the note shows; the chosen one of the active tab when not given. */
  readonly activeVariantId?: string;
  /** Shown above the text in Write mode; it carries the title, so the editor's own header is off. */
  readonly presentationHeader?: ReactNode;
}

export function NoteEditorPane(props: NoteEditorPaneProps) {
  const { tab, editorSettings: settings, editing } = props;
  // What the editor last wrote, so that the body read back from the file (which drops leading
  // line breaks) never replaces the editor's own text under the cursor.
  const written = useRef<{ raw: string; text: string; mode: string } | null>(
    null,
  );
  const value =
    written.current &&
    written.current.raw === tab.rawMarkdown &&
    written.current.mode === tab.mode
      ? written.current.text
      : editorValue(tab);
  useEffect(
    () => () => editing.registerEditor(tab.path, null),
    [editing, tab.path],
  );
  // Edits reach the tab after a pause in typing (at once on a clean tab, so it shows as changed),
  // and before anything reads the tab's text for keeps: a long note is not copied per keystroke.
  const latest = useRef(props);
  latest.current = props;
  // The pane may be handed another tab while edits are pending: they belong to the tab they were made in.
  const pending = useRef<{
    read: () => string;
    path: string;
    timer?: ReturnType<typeof setTimeout>;
  } | null>(null);
  const flush = useCallback(() => {
    const edit = pending.current;
    if (!edit) return;
    pending.current = null;
    clearTimeout(edit.timer);
    const text = edit.read();
    // The tab's new text is made once, from the tab's latest state; the pane remembers that very
    // string, so recognising it on the next render is a comparison of one reference.
    latest.current.onChange(edit.path, (tab) => {
      const next = updateTabText(tab, text);
      if (latest.current.tab.path === edit.path)
        written.current = { raw: next.rawMarkdown, text, mode: next.mode };
      return next;
    });
  }, []);
  useEffect(() => {
    const release = holdPendingText(tab.path, flush);
    return () => {
      release();
      flush();
    };
  }, [tab.path, flush]);
  const view = useRef<EditorView | null>(null);
  const shell = useRef<HTMLDivElement | null>(null);
  const [format, setFormat] = useState<FormatState>(emptyFormatState);
  const [cursorLine, setCursorLine] = useState(0);
  const [selectionBox, setSelectionBox] = useState<{
    left: number;
    top: number;
  } | null>(null);
  const { fonts } = useAvailableFonts();
  // The outline follows the text at a lower priority than the typing itself, and is first built
  // after the note's first paint.
  const outlineText = useDeferredValue(value, "");
  // The outline keeps its identity while the headings stay as they were (the text is handed over
  // after every pause in typing): the guide, with a row per heading, is then not drawn again.
  const shownOutline = useRef<readonly OutlineEntry[]>([]);
  const outline = useMemo(
    () =>
      (shownOutline.current = keepOutline(
        shownOutline.current,
        settings.outlineGuideEnabled ? buildOutline(outlineText) : [],
      )),
    [settings.outlineGuideEnabled, outlineText],
  );
  const current = currentOutlineHeading(outline, cursorLine);
  const navigate = useCallback((line: number) => {
    const editor = view.current;
    if (!editor) return;
    const at = editor.state.doc.line(
      Math.min(line + 1, editor.state.doc.lines),
    ).from;
    // The view module is loaded with the editor already; importing it here keeps it out of the shell.
    void import("@codemirror/view").then(({ EditorView: View }) => {
      editor.dispatch({
        selection: { anchor: at },
        effects: View.scrollIntoView(at, { y: "center" }),
      });
      editor.focus();
    });
    setCursorLine(line);
  }, []);
  const guide = useMemo(
    () =>
      settings.outlineGuideEnabled ? (
        <OutlineGuide
          outline={outline}
          currentHeader={current?.id ?? null}
          position={settings.outlinePosition}
          onNavigate={navigate}
        />
      ) : null,
    [
      settings.outlineGuideEnabled,
      settings.outlinePosition,
      outline,
      current?.id,
      navigate,
    ],
  );
  const writing = tab.mode === "write";
  const tableTools = isPluginEnabled(
    editing.pluginSettings,
    "table-tools",
    pluginEditorCondition(settings, "table-tools"),
  );
  const reader =
    tab.mode === "source" && tab.sourceView !== "raw" ? tab.sourceView : null;
  const surfaceClasses = [
    "editor-surface",
    `page-style-${settings.pageStyle}`,
    `mode-${tab.mode}`,
    tab.mode === "write" && settings.showPaperShadow ? "paper-shadow" : "",
  ].filter(Boolean);

  return (
    <div
      ref={shell}
      className="hm-editor-shell editor-shell"
      onMouseDownCapture={() => props.onActivate(tab.path)}
      data-document-path={tab.path}
    >
      {writing && props.active && (
        <FormatToolbars
          state={format}
          fixed={settings.floatingToolbarEnabled}
          tableTools={tableTools}
          selection={selectionBox}
          fonts={fonts}
          onCommand={(id) => editing.runCommand(id)}
          onFont={(family) => {
            const editor = view.current;
            if (editor)
              void import("../editorActions").then(({ runFontSnippet }) =>
                runFontSnippet(editor, family),
              );
          }}
        />
      )}
      <div className="hm-editor-controls floating-control-panel">
        <ModeControl
          mode={tab.mode}
          writingMode={tab.writingMode}
          disabled={fixedSource(tab.path)}
          onChoose={(choice) => {
            flush();
            props.onChooseMode(tab.path, choice);
          }}
        />
        {tab.mode === "source" && (
          <select
            className="source-view-select"
            aria-label="Source view"
            value={tab.sourceView}
            onChange={(event) => {
              flush();
              props.onSourceView(tab.path, event.target.value as SourceView);
            }}
          >
            <option value="raw">Raw</option>
            <option value="json">JSON</option>
            <option value="xml">XML</option>
          </select>
        )}
        <button
          type="button"
          title="Save"
          className="hm-editor-save"
          disabled={!props.canSave}
          onClick={() => props.onSave(tab.path)}
        >
          Save
        </button>
      </div>
      <div
        className={surfaceClasses.join(" ")}
        style={
          settings.pageStyle === "custom"
            ? ({
                "--hm-custom-page": settings.customPageColor,
              } as React.CSSProperties)
            : undefined
        }
      >
        {writing && props.presentationHeader}
        {reader === "json" ? (
          <JsonReader text={tab.rawMarkdown} />
        ) : reader === "xml" ? (
          <XmlReader text={tab.rawMarkdown} />
        ) : (
          <Suspense
            fallback={
              <p className="hm-editor-loading loading-banner">
                Loading editor...
              </p>
            }
          >
            <CodeMirrorEditor
              className="hm-codemirror codemirror-wrap hm-document-text"
              ariaLabel={`Text of ${tab.title}`}
              documentPath={tab.path}
              value={value}
              onEdit={(read) => {
                if (pending.current?.path !== tab.path) flush();
                const edit =
                  pending.current ??
                  (pending.current = { read, path: tab.path });
                edit.read = read;
                clearTimeout(edit.timer);
                edit.timer = setTimeout(flush, tab.dirty ? settleMs : 0);
              }}
              readOnly={props.readOnly}
              mode={tab.mode}
              writingMode={tab.writingMode}
              settings={settings}
              pluginSettings={editing.pluginSettings}
              keybindings={editing.keybindings}
              noteSuggestions={editing.noteSuggestions}
              documentName={tab.title}
              showDocumentHeader={!(writing && props.presentationHeader)}
              projectName={editing.projectName}
              onDocumentNameChange={(name) =>
                editing.renameDocument(tab.path, tab.title, name)
              }
              resolveImage={(reference) =>
                editing.resolveImage(tab.path, reference)
              }
              onInsertImageFile={editing.insertImageFile}
              onError={editing.showError}
              onRequestImage={editing.requestImage}
              onRequestUrl={editing.requestUrl}
              onOpenSource={() => {
                flush();
                props.onChooseMode(tab.path, "source");
              }}
              activeVariantId={
                props.activeVariantId ??
                (props.active ? editing.variantOf(tab.path) : "base")
              }
              onCursorMove={() => {
                const editor = view.current;
                if (!editor || !props.active) return;
                const next = formatStateOf(editor.state);
                setFormat((last) => (sameFormat(last, next) ? last : next));
                setCursorLine(
                  editor.state.doc.lineAt(editor.state.selection.main.head)
                    .number - 1,
                );
              }}
              onSelectionChange={(rect) => {
                // The pane's box is read only for a selection: reading it forces the page's layout.
                const pane = rect
                  ? shell.current?.getBoundingClientRect()
                  : undefined;
                setSelectionBox(
                  rect && pane
                    ? { left: rect.left - pane.left, top: rect.top - pane.top }
                    : null,
                );
              }}
              resolveWikilink={editing.resolveWikilink}
              onOpenWikilink={(path) => editing.openWikilink(path)}
              onMissingWikilink={editing.missingWikilink}
              onOpenUrl={editing.openUrl}
              onEditorReady={(ready: EditorView) => {
                view.current = ready;
                editing.registerEditor(tab.path, ready);
              }}
            />
          </Suspense>
        )}
      </div>
      {guide}
    </div>
  );
}
