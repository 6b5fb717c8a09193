// A document tab's pane: the note editor, or a way back when the note is no longer open.
import {
  NoteEditorPane,
  type NoteEditorPaneProps,
} from "../../editor/views/NoteEditorPane";
import type { DocumentTab } from "../model/documentTabs";

export function DocumentPane({
  tab,
  onReopen,
  ...editor
}: Omit<NoteEditorPaneProps, "tab"> & {
  tab: DocumentTab | undefined;
  onReopen(): void;
}) {
  if (!tab)
    return (
      <div className="dock-empty">
        <h2>Document is not open</h2>
        <button type="button" onClick={onReopen}>
          Reopen
        </button>
      </div>
    );
  return <NoteEditorPane tab={tab} {...editor} />;
}
