// Editing the shortcut list from the settings panel: key presses turned into shortcut text, clashes refused.
import { commandDefinitions, type Keybinding } from "../model/editorCommands";

export type KeyPress = Pick<
  KeyboardEvent,
  "key" | "ctrlKey" | "metaKey" | "altKey" | "shiftKey"
>;

const modifierKeys = new Set([
  "Control",
  "Meta",
  "Alt",
  "Shift",
  "AltGraph",
  "OS",
]);

/** "Mod", "Alt", "Shift", then the key (one character upper-cased, else its name); modifiers alone give modifiers alone. */
export function shortcutFromKeyPress(press: KeyPress): string {
  const parts: string[] = [];
  if (press.ctrlKey || press.metaKey) parts.push("Mod");
  if (press.altKey) parts.push("Alt");
  if (press.shiftKey) parts.push("Shift");
  if (!modifierKeys.has(press.key))
    parts.push(press.key.length === 1 ? press.key.toUpperCase() : press.key);
  return parts.join("+");
}

export type AssignResult =
  { readonly keybindings: Keybinding[] } | { readonly error: string };

const labelOf = (commandId: string): string =>
  commandDefinitions.find((definition) => definition.id === commandId)?.label ??
  commandId;

/**
 * Gives `commandId` the shortcut. A shortcut another command holds is refused; an empty one never
 * clashes and is kept as an explicit "unassigned" entry so that it survives the next load.
 */
export function assignShortcut(
  keybindings: readonly Keybinding[],
  commandId: string,
  shortcut: string,
): AssignResult {
  const text = shortcut.trim();
  if (text !== "") {
    const holder = keybindings.find(
      (binding) =>
        binding.commandId !== commandId &&
        binding.shortcut.toLowerCase() === text.toLowerCase(),
    );
    if (holder)
      return {
        error: `${text} is already assigned to ${labelOf(holder.commandId)}.`,
      };
  }
  const others = keybindings.filter(
    (binding) => binding.commandId !== commandId,
  );
  const order = commandDefinitions.map((definition) => definition.id);
  const next = [...others, { commandId, shortcut: text }].sort(
    (a, b) => order.indexOf(a.commandId) - order.indexOf(b.commandId),
  );
  return { keybindings: next };
}
