import { describe, expect, it } from "vitest";
import { matchesKeyboardShortcut, type ShortcutKeys } from "./keyboardShortcut";

const keys = (key: string, pressed: string[] = []): ShortcutKeys => ({
  key,
  ctrlKey: pressed.includes("ctrl"),
  metaKey: pressed.includes("meta"),
  altKey: pressed.includes("alt"),
  shiftKey: pressed.includes("shift"),
});

describe("matchesKeyboardShortcut", () => {
  it.each([
    ["Mod+S", keys("s", ["ctrl"]), true],
    ["Mod+S", keys("s", ["meta"]), true],
    ["Mod+S", keys("s"), false],
    ["Mod+Shift+Z", keys("Z", ["ctrl", "shift"]), true],
    ["Mod+Z", keys("Z", ["ctrl", "shift"]), false],
    ["Mod+Z", keys("z", ["ctrl", "alt"]), false],
    ["Ctrl+K", keys("k", ["meta"]), false],
    ["Meta+K", keys("k", ["meta", "ctrl"]), true],
    ["Delete", keys("Delete", ["ctrl"]), true],
    ["Delete", keys("Backspace"), false],
    ["", keys("s", ["ctrl"]), false],
  ])("%s against %j is %s", (shortcut, event, expected) => {
    expect(matchesKeyboardShortcut(event, shortcut)).toBe(expected);
  });
});
