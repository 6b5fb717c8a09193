// The slash menu: when it opens, which items a query offers, and what applying one writes.
import {
  EditorSelection,
  type EditorState,
  type TransactionSpec,
} from "@codemirror/state";
import { nextFootnoteNumber, tableSnippet } from "./editing";
import { inCodeContext } from "./noteSuggestions";

export type SlashItemId =
  | "text"
  | "heading1"
  | "heading2"
  | "heading3"
  | "heading4"
  | "heading5"
  | "heading6"
  | "bullet"
  | "ordered"
  | "task"
  | "quote"
  | "code"
  | "divider"
  | "wikilink"
  | "link"
  | "image"
  | "footnote"
  | "table";

export interface SlashItem {
  readonly id: SlashItemId;
  readonly label: string;
  readonly keywords: readonly string[];
  readonly group: "block" | "insert";
}

const headingKeywords = [["h1", "title"], ["h2", "subtitle"], ["h3"], ["h4"], ["h5"], ["h6"]];

export const slashItems: readonly SlashItem[] = [
  { id: "text", label: "Text", keywords: ["paragraph", "normal"], group: "block" },
  ...headingKeywords.map((keywords, i) => ({
    id: `heading${i + 1}` as SlashItemId,
    label: `Heading ${i + 1}`,
    keywords,
    group: "block" as const,
  })),
  { id: "bullet", label: "Bullet list", keywords: ["ul", "list"], group: "block" },
  { id: "ordered", label: "Ordered list", keywords: ["ol", "number"], group: "block" },
  { id: "task", label: "Task list", keywords: ["todo", "checkbox"], group: "block" },
  { id: "quote", label: "Quote", keywords: ["blockquote"], group: "block" },
  { id: "code", label: "Code block", keywords: ["pre", "snippet"], group: "block" },
  { id: "divider", label: "Divider", keywords: ["rule", "hr"], group: "insert" },
  { id: "wikilink", label: "Wikilink", keywords: ["page", "note"], group: "insert" },
  { id: "link", label: "Link", keywords: ["url"], group: "insert" },
  { id: "image", label: "Image", keywords: ["img", "picture", "photo"], group: "insert" },
  { id: "footnote", label: "Footnote", keywords: ["reference", "note"], group: "insert" },
  { id: "table", label: "Table", keywords: ["grid", "columns", "gfm"], group: "insert" },
];

export interface SlashQuery {
  /** Offset of the "/". */
  readonly from: number;
  /** The cursor. */
  readonly to: number;
  readonly query: string;
}

/** The slash command being typed at the cursor, if the menu may open there. */
export function slashQueryAt(state: EditorState): SlashQuery | null {
  const range = state.selection.main;
  if (!range.empty || state.selection.ranges.length > 1) return null;
  if (inCodeContext(state, range.head)) return null;
  const line = state.doc.lineAt(range.head);
  const before = line.text.slice(0, range.head - line.from);
  const match = /(^|\s)\/([\w-]*)$/.exec(before);
  if (!match) return null;
  const query = match[2];
  return { from: range.head - query.length - 1, to: range.head, query };
}

const MAX_ITEMS = 8;

export function matchSlashItems(query: string, tableTools: boolean): SlashItem[] {
  const wanted = query.toLowerCase();
  return slashItems
    .filter((item) => tableTools || item.id !== "table")
    .filter(
      (item) =>
        item.label.toLowerCase().includes(wanted) ||
        item.keywords.some((keyword) => keyword.includes(wanted)),
    )
    .slice(0, MAX_ITEMS);
}

/** What an item needs from outside the editor, asked before the line is rewritten. */
export interface SlashInputs {
  /** The link's URL (item `link`); empty or null cancels. */
  readonly url?: string | null;
  /** The chosen image's Markdown (item `image`); null cancels. */
  readonly imageMarkdown?: string | null;
}

const leadingMarker = /^(\s*)(#{1,6}\s+|[-*]\s+\[[ xX]\]\s+|[-*]\s+|\d+[.)]\s+|>\s?)/;

/**
 * The whole cursor line rewritten for the item: its content is the text around the "/query",
 * less a leading block marker. Null when a needed input was cancelled.
 */
export function applySlashItem(
  state: EditorState,
  menu: SlashQuery,
  id: SlashItemId,
  inputs: SlashInputs = {},
): TransactionSpec | null {
  const line = state.doc.lineAt(menu.from);
  const around =
    line.text.slice(0, menu.from - line.from) + line.text.slice(menu.to - line.from);
  const content = around.replace(leadingMarker, "$1").trim();
  const or = (fallback: string) => content || fallback;
  let text: string;
  let select: [number, number] | null = null;
  const heading = /^heading([1-6])$/.exec(id);
  if (heading) {
    const level = Number(heading[1]);
    text = `${"#".repeat(level)} ${or(`Heading ${level}`)}`;
  } else
    switch (id) {
      case "text":
        text = content;
        break;
      case "bullet":
        text = `- ${or("List item")}`;
        break;
      case "ordered":
        text = `1. ${or("List item")}`;
        break;
      case "task":
        text = `- [ ] ${or("Task")}`;
        break;
      case "quote":
        text = `> ${or("Quote")}`;
        break;
      case "code":
        text = "```\ncode\n```";
        break;
      case "divider":
        text = "---";
        break;
      case "wikilink": {
        const target = or("Page Name");
        const alias = or("Alias");
        text = `[[${target}|${alias}]]`;
        const aliasFrom = 3 + target.length;
        select = [aliasFrom, aliasFrom + alias.length];
        break;
      }
      case "footnote":
        text = `[^${nextFootnoteNumber(state.doc.toString())}]`;
        break;
      case "link": {
        const url = inputs.url?.trim();
        if (!url) return null;
        text = `[${or("link text")}](${url})`;
        break;
      }
      case "image":
        if (!inputs.imageMarkdown) return null;
        text = inputs.imageMarkdown;
        break;
      case "table":
        text = tableSnippet("").text;
        break;
      default:
        return null;
    }
  return {
    changes: { from: line.from, to: line.to, insert: text },
    selection: select
      ? EditorSelection.range(line.from + select[0], line.from + select[1])
      : EditorSelection.cursor(line.from + text.length),
    userEvent: "input",
  };
}
