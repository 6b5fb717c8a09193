// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import type { EditorView } from "@codemirror/view";
import { describe, expect, it } from "vitest";
import { defaultEditorSettings } from "../model/notesSettings";
import { defaultPluginSettings } from "../model/plugins";
import { CodeMirrorEditor } from "./CodeMirrorEditor";

// The holder of a long note reads the editor's text only when it needs it and hands it back as
// `value` later; by then more may have been typed, which must survive the echo.
describe("the editor's value", () => {
  it("keeps what was typed after the text it handed out, and takes a text from outside", () => {
    let view: EditorView | null = null;
    const reads: (() => string)[] = [];
    const props = {
      settings: defaultEditorSettings,
      pluginSettings: defaultPluginSettings(),
      mode: "source" as const,
      onEdit: (read: () => string) => reads.push(read),
      onEditorReady: (ready: EditorView) => {
        view = ready;
      },
    };
    const { rerender, unmount } = render(
      <CodeMirrorEditor {...props} value="abc" />,
    );
    const editor = () => view as unknown as EditorView;
    const type = (text: string) =>
      act(() =>
        editor().dispatch({
          changes: { from: editor().state.doc.length, insert: text },
        }),
      );

    type("X");
    expect(reads).toHaveLength(1);
    const first = reads[0]();
    expect(first).toBe("abcX");
    type("Y");
    const second = reads[1]();
    type("Z");
    // The holder may show an older text it was handed after a newer one was read.
    for (const late of [first, second]) {
      rerender(<CodeMirrorEditor {...props} value={late} />);
      expect(editor().state.doc.toString()).toBe("abcXYZ");
    }

    rerender(<CodeMirrorEditor {...props} value="from disk" />);
    expect(editor().state.doc.toString()).toBe("from disk");

    // A reader keeps working after the editor is gone, so the last edits can still be handed over.
    type("!");
    const last = reads[reads.length - 1];
    unmount();
    expect(last()).toBe("from disk!");
  });
});
