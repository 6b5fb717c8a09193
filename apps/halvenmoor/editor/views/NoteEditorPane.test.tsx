// @vitest-environment jsdom
import { act, render, waitFor } from "@testing-library/react";
import type { EditorView } from "@codemirror/view";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { defaultEditorSettings } from "../../model/notesSettings";
import { defaultPluginSettings } from "../../model/plugins";
import type { DocumentTab } from "../../workspace/model/documentTabs";
import { flushPendingText } from "../pendingText";
import type { NoteEditing } from "../useNoteEditing";
import { NoteEditorPane } from "./NoteEditorPane";

const saved = "---\nid: a\n---\n\nBody";

function mount() {
  let view: EditorView | null = null;
  let tab!: DocumentTab;
  let hide!: () => void;
  const editing = {
    pluginSettings: defaultPluginSettings(),
    keybindings: [],
    noteSuggestions: () => [],
    resolveWikilink: () => ({ kind: "missing" }),
    openWikilink: () => {},
    missingWikilink: () => {},
    openUrl: () => {},
    registerEditor: (_path: string, ready: EditorView | null) => {
      if (ready) view = ready;
    },
    runCommand: () => {},
    runMenu: () => false,
    resolveImage: async () => null,
    requestUrl: async () => null,
    renameDocument: async () => {},
    variantOf: () => "base",
    insertAtCursor: () => false,
  } as unknown as NoteEditing;
  function Holder() {
    const [current, setTab] = useState<DocumentTab>({
      path: "a.md",
      title: "a",
      rawMarkdown: saved,
      savedMarkdown: saved,
      modifiedMs: 1,
      dirty: false,
      mode: "write",
      writingMode: "processed",
      sourceView: "raw",
      isTemplate: false,
    });
    const [shown, setShown] = useState(true);
    tab = current;
    hide = () => setShown(false);
    return (
      shown && (
        <NoteEditorPane
          tab={current}
          active
          editorSettings={defaultEditorSettings}
          editing={editing}
          canSave
          readOnly={false}
          onChange={(path, change) =>
            setTab((open) => (open.path === path ? change(open) : open))
          }
          onChooseMode={() => {}}
          onSourceView={() => {}}
          onSave={() => {}}
          onActivate={() => {}}
        />
      )
    );
  }
  render(<Holder />);
  const editor = () => view as unknown as EditorView;
  return {
    // The editor's module is loaded on first use; on a busy machine the first import takes seconds.
    ready: () =>
      waitFor(() => expect(view).not.toBeNull(), { timeout: 15_000 }),
    insert: (at: number | "end", text: string) =>
      act(() => {
        const from = at === "end" ? editor().state.doc.length : at;
        editor().dispatch({ changes: { from, insert: text } });
      }),
    handOver: () => act(() => flushPendingText("a.md")),
    text: () => editor().state.doc.toString(),
    tab: () => tab,
    close: () => act(hide),
  };
}

// The body read back from a note drops its leading blank lines: the pane must recognise the text it
// handed over as its own, or the editor would take the shorter body for a text from outside and
// replace what was typed since.
describe("the note editor pane's hand-over", () => {
  it("hands every edit to the tab and keeps typing after it, for a body that starts with blank lines", async () => {
    const pane = mount();
    await pane.ready();
    expect(pane.text()).toBe("Body");
    pane.insert(0, "\n\n");
    pane.insert("end", "X");
    pane.handOver();
    expect(pane.tab()).toMatchObject({
      rawMarkdown: "---\nid: a\n---\n\n\nBodyX",
      dirty: true,
    });
    pane.insert("end", "Y");
    expect(pane.text()).toBe("\n\nBodyXY");
    pane.handOver();
    expect(pane.tab().rawMarkdown).toBe("---\nid: a\n---\n\n\nBodyXY");
    expect(pane.text()).toBe("\n\nBodyXY");
    // Letting go of the tab hands over what is still pending.
    pane.insert("end", "Z");
    pane.close();
    expect(pane.tab().rawMarkdown).toBe("---\nid: a\n---\n\n\nBodyXYZ");
  });
});
