// The registry of editor commands with their default shortcuts ("Mod" is Control here, Command on macOS).
import { isPlainMapping } from "../../universe/frontMatter";

export type CommandGroup =
  "file" | "navigation" | "format" | "insert" | "workspace";

export interface CommandDefinition {
  readonly id: string;
  readonly label: string;
  readonly group: CommandGroup;
  readonly defaultShortcut?: string;
}

export interface Keybinding {
  readonly commandId: string;
  readonly shortcut: string;
}

const command = (
  id: string,
  label: string,
  group: CommandGroup,
  defaultShortcut?: string,
): CommandDefinition =>
  defaultShortcut === undefined
    ? { id, label, group }
    : { id, label, group, defaultShortcut };

export const commandDefinitions: readonly CommandDefinition[] = [
  command("save", "Save", "file", "Mod+S"),
  command("search", "Find", "navigation", "Mod+F"),
  command("replace", "Find and Replace", "navigation", "Mod+H"),
  command("findNext", "Find Next", "navigation", "F3"),
  command("findPrevious", "Find Previous", "navigation", "Shift+F3"),
  command("bold", "Bold", "format", "Mod+B"),
  command("italic", "Italic", "format", "Mod+I"),
  command("inlineCode", "Inline Code", "format", "Mod+E"),
  command("strikethrough", "Strikethrough", "format", "Mod+Shift+X"),
  command("codeBlock", "Code Block", "format", "Mod+Shift+C"),
  command("heading1", "Heading 1", "format", "Mod+Alt+1"),
  command("heading2", "Heading 2", "format", "Mod+Alt+2"),
  command("heading3", "Heading 3", "format", "Mod+Alt+3"),
  command("heading4", "Heading 4", "format"),
  command("heading5", "Heading 5", "format"),
  command("heading6", "Heading 6", "format"),
  command("blockquote", "Blockquote", "format", "Mod+Shift+."),
  command("unorderedList", "Unordered List", "format", "Mod+Shift+8"),
  command("orderedList", "Ordered List", "format", "Mod+Shift+7"),
  command("taskList", "Task List", "format", "Mod+Shift+9"),
  command("link", "Link", "insert", "Mod+K"),
  command("wikilink", "Wikilink", "insert", "Mod+Shift+K"),
  command("footnote", "Footnote", "insert", "Mod+Alt+F"),
  command("table", "Table", "insert"),
  command("horizontalRule", "Horizontal Rule", "insert", "Mod+Shift+H"),
  command("foldBlock", "Fold Current Block", "navigation", "Mod+Alt+["),
  command("commandPalette", "Command Palette", "workspace", "Mod+P"),
  command("quickSwitcher", "Quick Switcher", "workspace", "Mod+Alt+O"),
  command("toggleOutline", "Toggle Outline", "workspace", "Mod+Shift+O"),
  command(
    "collapseExplorerFolders",
    "Collapse Explorer Folders",
    "workspace",
    "Mod+Shift+E",
  ),
  command("switchMode", "Switch Write/Source Mode", "workspace", "Mod+/"),
  command("closeTab", "Close Tab", "workspace", "Mod+W"),
  command("nextTab", "Next Tab", "workspace", "Mod+Shift+]"),
  command("previousTab", "Previous Tab", "workspace", "Mod+Shift+["),
  command("spaceBefore", "Space Before Paragraph", "format"),
  command("spaceAfter", "Space After Paragraph", "format"),
];

export const defaultKeybindings: readonly Keybinding[] =
  commandDefinitions.flatMap((definition) =>
    definition.defaultShortcut === undefined
      ? []
      : [{ commandId: definition.id, shortcut: definition.defaultShortcut }],
  );

export function getCommandShortcut(
  commandId: string,
  keybindings: readonly Keybinding[],
): string {
  return (
    keybindings.find((binding) => binding.commandId === commandId)?.shortcut ??
    ""
  );
}

/** Stored keybindings laid over the defaults: only commands with a default shortcut, in registry order. */
export function normalizeKeybindings(stored: unknown): Keybinding[] {
  if (!Array.isArray(stored) || stored.length === 0)
    return [...defaultKeybindings];
  const storedShortcuts = new Map<string, string>();
  for (const entry of stored) {
    if (
      isPlainMapping(entry) &&
      typeof entry.commandId === "string" &&
      typeof entry.shortcut === "string"
    )
      storedShortcuts.set(entry.commandId, entry.shortcut);
  }
  return defaultKeybindings.map((binding) => ({
    commandId: binding.commandId,
    shortcut: storedShortcuts.get(binding.commandId) ?? binding.shortcut,
  }));
}
