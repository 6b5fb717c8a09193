// One action per key press. A shortcut can be seen by the editor's keymap, the window-level handler
// and (when the page leaves the key alone) the native menu's accelerator; the first to act claims
// the press and the others stand down.
import {
  matchesShortcut,
  type ShortcutEvent,
} from "../../suite/web/ui/shortcuts";
import type { Keybinding } from "../model/editorCommands";

/** The native menu ids that stand for an editor command. */
export const menuCommandIds: Readonly<Record<string, string>> = {
  "hm:file:save": "save",
  "hm:edit:find": "search",
  "hm:edit:bold": "bold",
  "hm:edit:italic": "italic",
  "hm:view:command-palette": "commandPalette",
};

/** The first binding, in list order, whose shortcut the press matches. */
export function commandForKeyPress(
  event: ShortcutEvent,
  keybindings: readonly Keybinding[],
  mac?: boolean,
): string | null {
  for (const binding of keybindings)
    if (matchesShortcut(event, binding.shortcut, mac)) return binding.commandId;
  return null;
}

// A menu event that follows a key press which already ran the same command is that press's echo.
const MENU_ECHO_MS = 500;

export interface KeyPressRouter {
  /** Runs `action` for this press unless another path already ran something for it. */
  fromKey(
    event: KeyboardEvent,
    commandId: string,
    action: () => void,
    now?: number,
  ): boolean;
  /** Runs `action` for a menu activation unless it echoes a key press that ran the command. */
  fromMenu(commandId: string, action: () => void, now?: number): boolean;
}

export function createKeyPressRouter(): KeyPressRouter {
  const claimed = new WeakSet<KeyboardEvent>();
  let last: { commandId: string; at: number } | null = null;
  return {
    fromKey(event, commandId, action, now = Date.now()) {
      event.preventDefault();
      if (claimed.has(event)) return false;
      claimed.add(event);
      last = { commandId, at: now };
      action();
      return true;
    },
    fromMenu(commandId, action, now = Date.now()) {
      if (
        last &&
        last.commandId === commandId &&
        now - last.at < MENU_ECHO_MS
      ) {
        last = null;
        return false;
      }
      action();
      return true;
    },
  };
}

/** The page's one router, shared by the editor keymap, the window handler and the menu listener. */
export const keyPressRouter = createKeyPressRouter();

interface NamedKey {
  readonly key?: string;
  readonly mac?: string;
}

function eventForKeyName(name: string, mac: boolean): ShortcutEvent {
  const parts = name.split(/-(?!$)/);
  const key = parts.pop() ?? "";
  const has = (modifier: string) => parts.includes(modifier);
  return {
    key,
    code: "",
    ctrlKey: has("Ctrl") || has("Control") || (has("Mod") && !mac),
    metaKey: has("Meta") || has("Cmd") || (has("Mod") && mac),
    altKey: has("Alt"),
    shiftKey: has("Shift"),
  };
}

/**
 * CodeMirror's own bindings minus the keys that a notes command owns, so that a press of such a key
 * does only what the command does (Mod+Shift+K inserts a wikilink, it does not also delete the line).
 */
export function withoutCommandKeys<T extends NamedKey>(
  bindings: readonly T[],
  keybindings: readonly Keybinding[],
  mac = false,
): T[] {
  return bindings.filter((binding) => {
    const name = (mac ? binding.mac : undefined) ?? binding.key;
    if (!name) return true;
    const event = eventForKeyName(name, mac);
    return !keybindings.some((entry) =>
      matchesShortcut(event, entry.shortcut, mac),
    );
  });
}
