// The editor shell of a document tab: mode control, source views, save button and the editor.
import { lazy, Suspense, useEffect, useRef } from "react";
import type { EditorView } from "@codemirror/view";
import type { EditorSettings } from "../../model/notesSettings";
import { splitFrontmatter } from "../../model/frontMatter";
import {
  updateTabText,
  type DocumentTab,
  type SourceView,
} from "../../workspace/model/documentTabs";
import type { NoteEditing } from "../useNoteEditing";
import { JsonReader } from "./JsonReader";
import { ModeControl, type ModeChoice } from "./ModeControl";
import { XmlReader } from "./XmlReader";

const CodeMirrorEditor = lazy(() => import("../CodeMirrorEditor"));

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
  onChange(path: string, text: string): void;
  onChooseMode(path: string, choice: ModeChoice): void;
  onSourceView(path: string, view: SourceView): void;
  onSave(path: string): void;
  onActivate(path: string): void;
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
      className="hm-editor-shell"
      onMouseDownCapture={() => props.onActivate(tab.path)}
      data-document-path={tab.path}
    >
      <div className="hm-editor-controls">
        <ModeControl
          mode={tab.mode}
          writingMode={tab.writingMode}
          disabled={fixedSource(tab.path)}
          onChoose={(choice) => props.onChooseMode(tab.path, choice)}
        />
        {tab.mode === "source" && (
          <select
            aria-label="Source view"
            value={tab.sourceView}
            onChange={(event) =>
              props.onSourceView(tab.path, event.target.value as SourceView)
            }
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
        {reader === "json" ? (
          <JsonReader text={tab.rawMarkdown} />
        ) : reader === "xml" ? (
          <XmlReader text={tab.rawMarkdown} />
        ) : (
          <Suspense
            fallback={<p className="hm-editor-loading">Loading editor...</p>}
          >
            <CodeMirrorEditor
              className="hm-codemirror hm-document-text"
              ariaLabel={`Text of ${tab.title}`}
              documentPath={tab.path}
              value={value}
              onChange={(text) => {
                written.current = {
                  raw: updateTabText(tab, text).rawMarkdown,
                  text,
                  mode: tab.mode,
                };
                props.onChange(tab.path, text);
              }}
              readOnly={props.readOnly}
              mode={tab.mode}
              writingMode={tab.writingMode}
              settings={settings}
              pluginSettings={editing.pluginSettings}
              keybindings={editing.keybindings}
              noteSuggestions={editing.noteSuggestions}
              documentName={tab.title}
              resolveWikilink={editing.resolveWikilink}
              onOpenWikilink={(path) => editing.openWikilink(path)}
              onMissingWikilink={editing.missingWikilink}
              onOpenUrl={editing.openUrl}
              onEditorReady={(view: EditorView) =>
                editing.registerEditor(tab.path, view)
              }
            />
          </Suspense>
        )}
      </div>
    </div>
  );
}
