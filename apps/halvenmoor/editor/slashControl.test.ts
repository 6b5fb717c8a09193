// @vitest-environment jsdom
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it, vi } from "vitest";
import { defaultPluginSettings } from "../model/plugins";
import type { CodeMirrorEditorProps, Live } from "./editorLive";
import { acceptedSlashItem, applySlash, openSlashAt } from "./slashControl";
import { applySlashItem, slashQueryAt } from "./slashMenu";

let view: EditorView | undefined;
afterEach(() => view?.destroy());

// The menu as it was drawn for "/ta", while the text already reads "/tab": the keystroke's redraw has not come yet.
function typedPastTheMenu(highlight: number) {
  view = new EditorView({
    state: EditorState.create({ doc: "/tab", selection: { anchor: 4 } }),
    parent: document.body,
  });
  const live = {
    slash: { from: 0, to: 3, query: "ta", x: 0, y: 0 },
    slashHighlight: highlight,
    setSlash: vi.fn(),
    props: {
      pluginSettings: defaultPluginSettings(),
    } as unknown as CodeMirrorEditorProps,
  } as unknown as Live;
  return { live, view };
}

describe("Enter in a slash menu one keystroke behind the text", () => {
  it.each([0, 1])(
    "picks from the text as it is and rewrites the whole command (highlight %i)",
    async (highlight) => {
      const { live, view } = typedPastTheMenu(highlight);
      const query = openSlashAt(live, view)!;
      expect(query).toMatchObject({ from: 0, to: 4, query: "tab" });
      const item = acceptedSlashItem(live, query);
      expect(item?.id).toBe("table");
      await applySlash(live, view, item!);
      // As the same command gives on a menu drawn for "/tab".
      const fresh = EditorState.create({
        doc: "/tab",
        selection: { anchor: 4 },
      });
      const expected = fresh.update(
        applySlashItem(fresh, slashQueryAt(fresh)!, "table")!,
      ).state;
      expect(view.state.doc.toString()).toBe(expected.doc.toString());
    },
  );

  it("keeps the highlighted item while the menu shows the current query", () => {
    const { live, view } = typedPastTheMenu(0);
    const current = { ...live, slash: { ...live.slash!, to: 4, query: "tab" } };
    expect(acceptedSlashItem(current, openSlashAt(current, view)!)?.id).toBe(
      "table",
    );
    expect(openSlashAt({ ...live, slash: null }, view)).toBeNull();
  });
});
