// @vitest-environment jsdom
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { describe, expect, it } from "vitest";
import { breaksHiddenRange, findVariantBlocks, hiddenVariantRanges, variantBlocks } from "./variantBlocks";

const body =
  'Intro\n<!-- orvanel:variant id="young" -->\nYoung text\n<!-- /orvanel:variant -->\nMiddle\n<!-- orvanel:variant id=\'old\' -->\r\nOld\r\n<!-- /orvanel:variant -->\r\nEnd\n<!-- orvanel:variant id="open" -->\nunclosed';

describe("variant blocks", () => {
  const blocks = findVariantBlocks(body);

  it("finds each closed block with its marker line breaks, LF or CRLF", () => {
    expect(blocks.map((block) => [block.id, body.slice(block.contentFrom, block.contentTo)])).toEqual([
      ["young", "Young text\n"],
      ["old", "Old\r\n"],
    ]);
    expect(body.slice(blocks[1].closeFrom, blocks[1].closeTo)).toBe("<!-- /orvanel:variant -->\r\n");
    expect(body.slice(blocks[0].to, blocks[0].to + 6)).toBe("Middle");
  });

  it("hides other variants whole and only the markers of the active one", () => {
    const hidden = hiddenVariantRanges(blocks, "young");
    expect(hidden.map((range) => body.slice(range.from, range.to))).toEqual([
      '<!-- orvanel:variant id="young" -->\n',
      "<!-- /orvanel:variant -->\n",
      body.slice(blocks[1].from, blocks[1].to),
    ]);
  });

  it.each([
    ["an insertion strictly inside", 1, 1, true],
    ["an insertion at the block's end", 10, 10, false],
    ["an insertion at the block's start", 0, 0, false],
    ["a deletion of the character before the end", 9, 10, true],
    ["a deletion after the block", 10, 11, false],
  ])("%s", (_name, from, to, broken) => {
    expect(breaksHiddenRange([{ from: 0, to: 10 }], from, to)).toBe(broken);
  });

  it("drops Backspace into a hidden block but lets typing after it and a reload through", () => {
    // The editor keeps LF line breaks only.
    const text = body.replace(/\r\n/g, "\n");
    const state = EditorState.create({ doc: text, extensions: [variantBlocks("base")] });
    const end = findVariantBlocks(text)[0].to;
    const backspace = state.update({ changes: { from: end - 1, to: end }, userEvent: "delete.backward" });
    expect(backspace.state.doc.toString()).toBe(text);
    const typed = state.update({ changes: { from: end, insert: "x" }, userEvent: "input.type" });
    expect(typed.state.doc.toString()).toContain("-->\nxMiddle");
    const reload = state.update({ changes: { from: 0, to: state.doc.length, insert: "new" } });
    expect(reload.state.doc.toString()).toBe("new");
  });

  it("draws an empty line between the active variant's markers, where the cursor can write", () => {
    const text = 'Before\n\n<!-- orvanel:variant id="young" -->\n\n<!-- /orvanel:variant -->';
    const view = new EditorView({
      state: EditorState.create({ doc: text, extensions: [variantBlocks("young")] }),
      parent: document.body,
    });
    try {
      const drawn = [...view.contentDOM.children].map((child) =>
        child.classList.contains("cm-line") ? `line:${child.textContent}` : "hidden",
      );
      expect(drawn).toEqual(["line:Before", "line:", "hidden", "line:", "hidden"]);
      // The position right after the opening marker's line break is drawn in that empty line.
      const { node } = view.domAtPos(text.indexOf("-->") + 4);
      expect(view.contentDOM.children[3]?.contains(node)).toBe(true);
    } finally {
      view.destroy();
    }
  });
});
