/**
 * The story editor's shortcut texts ("Mod+Shift+Z"): Mod is Command or Control, Ctrl and Meta name one key
 * each; a modifier that is not named is not refused, except Alt and Shift, which must match exactly.
 */
export type ShortcutKeys = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey" | "shiftKey">;

export function matchesKeyboardShortcut(event: ShortcutKeys, shortcut: string | undefined): boolean {
  if (!shortcut) return false;
  const parts = shortcut.split("+");
  const named = (modifier: string) => parts.includes(modifier);
  if (named("Mod") && !(event.metaKey || event.ctrlKey)) return false;
  if (named("Ctrl") && !event.ctrlKey) return false;
  if (named("Meta") && !event.metaKey) return false;
  if (named("Alt") !== event.altKey || named("Shift") !== event.shiftKey) return false;
  const key = parts.filter((part) => !["Mod", "Ctrl", "Meta", "Alt", "Shift"].includes(part)).pop();
  if (key === undefined || key === "") return true;
  const upper = (text: string) => (text.length === 1 ? text.toUpperCase() : text);
  return upper(event.key) === upper(key);
}
