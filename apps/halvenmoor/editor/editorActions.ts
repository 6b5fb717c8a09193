// Runs a text command on an editor view. Part of the lazily loaded editor module.
import { foldCode } from "@codemirror/language";
import { findNext, findPrevious, openSearchPanel } from "@codemirror/search";
import type { TransactionSpec } from "@codemirror/state";
import type { EditorView } from "@codemirror/view";
import type { EditorAction } from "./commandMap";
import {
  applyHeading,
  applyList,
  insertAtSelection,
  insertFootnote,
  insertFontSpan,
  insertMarkdownLink,
  insertTable,
  insertWikilink,
  toggleBlockquote,
  toggleInlineFormat,
  wrapCodeBlock,
} from "./editing";
import { toggleParagraphSpacing } from "./paragraphSpacing";

export interface EditorActionContext {
  readonly tableToolsEnabled: boolean;
  requestUrl(): Promise<string | null>;
  showError(message: string): void;
}

function dispatch(view: EditorView, spec: TransactionSpec | null): void {
  if (spec) view.dispatch(spec);
  view.focus();
}

export async function runEditorAction(
  view: EditorView,
  action: Extract<EditorAction, { on: "editor" }>,
  context: EditorActionContext,
): Promise<void> {
  const state = view.state;
  switch (action.action) {
    case "search":
      openSearchPanel(view);
      return;
    case "find":
      (action.direction === 1 ? findNext : findPrevious)(view);
      return;
    case "inlineFormat":
      return dispatch(view, toggleInlineFormat(state, action.format));
    case "wrapSelection":
      return dispatch(view, wrapCodeBlock(state));
    case "heading":
      return dispatch(view, applyHeading(state, action.level));
    case "blockquote":
      return dispatch(view, toggleBlockquote(state));
    case "list":
      return dispatch(view, applyList(state, action.kind));
    case "markdownLink": {
      const url = await context.requestUrl();
      return dispatch(
        view,
        url === null ? null : insertMarkdownLink(view.state, url),
      );
    }
    case "wikilink":
      return dispatch(view, insertWikilink(state));
    case "footnote":
      return dispatch(view, insertFootnote(state));
    case "table":
      if (!context.tableToolsEnabled) {
        context.showError("Enable Table Tools in Settings to insert a table.");
        return;
      }
      return dispatch(view, insertTable(state));
    case "insert":
      return dispatch(view, insertAtSelection(state, action.text));
    case "foldBlock":
      foldCode(view);
      return;
    case "paragraphSpacing":
      return dispatch(view, toggleParagraphSpacing(state, action.side));
  }
}

export function runFontSnippet(view: EditorView, family: string): void {
  dispatch(view, insertFontSpan(view.state, family));
}
