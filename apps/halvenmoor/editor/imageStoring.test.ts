// @vitest-environment jsdom
import { EditorSelection, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it, vi } from "vitest";
import { imageStoring, storeImages } from "./imageStoring";

const views: EditorView[] = [];
afterEach(() => views.splice(0).forEach((view) => view.destroy()));

function editor(doc: string, cursor: number) {
  const view = new EditorView({
    state: EditorState.create({
      doc,
      selection: EditorSelection.cursor(cursor),
      extensions: [imageStoring],
    }),
    parent: document.body,
  });
  views.push(view);
  return view;
}

const png = (name: string) => new File(["x"], name, { type: "image/png" });

describe("storing pasted or dropped images", () => {
  it("inserts each stored image at the cursor, skipping one that was not stored", async () => {
    const view = editor("Ash\n", 4);
    const report = vi.fn();
    await storeImages(
      view,
      [png("gate [old].png"), png("lost.png"), png("my map.png")],
      async (file) => (file.name === "lost.png" ? null : `assets/${file.name}`),
      "input.paste",
      report,
    );
    expect(view.state.doc.toString()).toBe(
      "Ash\n![gate old](assets/gate%20[old].png)\n![my map](assets/my%20map.png)\n",
    );
    expect(report).not.toHaveBeenCalled();
  });

  it("reports a failed store and stores nothing after it", async () => {
    const view = editor("", 0);
    const report = vi.fn();
    const insert = vi.fn(async (file: File) => {
      if (file.name === "b.png") throw new Error("Permission denied");
      return `assets/${file.name}`;
    });
    await storeImages(
      view,
      [png("a.png"), png("b.png"), png("c.png")],
      insert,
      "input.drop",
      report,
    );
    expect(report).toHaveBeenCalledWith(
      "Could not insert image b.png: Permission denied",
    );
    expect(insert).toHaveBeenCalledTimes(2);
    expect(view.state.doc.toString()).toBe("![a](assets/a.png)\n");
  });

  it("inserts nothing once the editor has closed while the image was stored", async () => {
    const view = editor("Ash", 3);
    const dispatched = vi.spyOn(view, "dispatch");
    let store: (path: string) => void = () => {};
    const pending = storeImages(
      view,
      [png("a.png")],
      () => new Promise<string>((resolve) => (store = resolve)),
      "input.paste",
      vi.fn(),
    );
    view.destroy();
    store("assets/a.png");
    await expect(pending).resolves.toBeUndefined();
    expect(dispatched).not.toHaveBeenCalled();
  });
});
