// Every registry command mapped to the action that performs it: text actions run on the active
// editor; workspace actions are the notes root's own.
export type EditorAction =
  | { readonly on: "editor"; readonly action: "search" }
  | {
      readonly on: "editor";
      readonly action: "find";
      readonly direction: 1 | -1;
    }
  | {
      readonly on: "editor";
      readonly action: "inlineFormat";
      readonly format: "bold" | "italic" | "code" | "strike";
    }
  | { readonly on: "editor"; readonly action: "wrapSelection" }
  | {
      readonly on: "editor";
      readonly action: "heading";
      readonly level: number;
    }
  | { readonly on: "editor"; readonly action: "blockquote" }
  | {
      readonly on: "editor";
      readonly action: "list";
      readonly kind: "bullet" | "ordered" | "task";
    }
  | {
      readonly on: "editor";
      readonly action:
        "markdownLink" | "wikilink" | "footnote" | "table" | "foldBlock";
    }
  | { readonly on: "editor"; readonly action: "insert"; readonly text: string }
  | {
      readonly on: "editor";
      readonly action: "paragraphSpacing";
      readonly side: "before" | "after";
    }
  | {
      readonly on: "workspace";
      readonly action:
        | "save"
        | "toggleOutline"
        | "collapseExplorerFolders"
        | "switchMode"
        | "closeTab";
    }
  | {
      readonly on: "workspace";
      readonly action: "openPanel";
      readonly panel: "commandPalette" | "quickSwitcher";
    }
  | {
      readonly on: "workspace";
      readonly action: "activateAdjacentTab";
      readonly direction: 1 | -1;
    };

const editor = <
  const T extends Omit<Extract<EditorAction, { on: "editor" }>, "on">,
>(
  spec: T,
) => ({ on: "editor" as const, ...spec });
const workspace = <
  const T extends Omit<Extract<EditorAction, { on: "workspace" }>, "on">,
>(
  spec: T,
) => ({ on: "workspace" as const, ...spec });

const actions: Readonly<Record<string, EditorAction>> = {
  save: workspace({ action: "save" }),
  search: editor({ action: "search" }),
  replace: editor({ action: "search" }),
  findNext: editor({ action: "find", direction: 1 }),
  findPrevious: editor({ action: "find", direction: -1 }),
  bold: editor({ action: "inlineFormat", format: "bold" }),
  italic: editor({ action: "inlineFormat", format: "italic" }),
  inlineCode: editor({ action: "inlineFormat", format: "code" }),
  strikethrough: editor({ action: "inlineFormat", format: "strike" }),
  codeBlock: editor({ action: "wrapSelection" }),
  ...Object.fromEntries(
    [1, 2, 3, 4, 5, 6].map((level) => [
      `heading${level}`,
      editor({ action: "heading", level }),
    ]),
  ),
  blockquote: editor({ action: "blockquote" }),
  unorderedList: editor({ action: "list", kind: "bullet" }),
  orderedList: editor({ action: "list", kind: "ordered" }),
  taskList: editor({ action: "list", kind: "task" }),
  link: editor({ action: "markdownLink" }),
  wikilink: editor({ action: "wikilink" }),
  footnote: editor({ action: "footnote" }),
  table: editor({ action: "table" }),
  horizontalRule: editor({ action: "insert", text: "\n\n---\n\n" }),
  foldBlock: editor({ action: "foldBlock" }),
  commandPalette: workspace({ action: "openPanel", panel: "commandPalette" }),
  quickSwitcher: workspace({ action: "openPanel", panel: "quickSwitcher" }),
  toggleOutline: workspace({ action: "toggleOutline" }),
  collapseExplorerFolders: workspace({ action: "collapseExplorerFolders" }),
  switchMode: workspace({ action: "switchMode" }),
  closeTab: workspace({ action: "closeTab" }),
  nextTab: workspace({ action: "activateAdjacentTab", direction: 1 }),
  previousTab: workspace({ action: "activateAdjacentTab", direction: -1 }),
  spaceBefore: editor({ action: "paragraphSpacing", side: "before" }),
  spaceAfter: editor({ action: "paragraphSpacing", side: "after" }),
};

export function commandAction(commandId: string): EditorAction | undefined {
  return actions[commandId];
}
