import { describe, expect, it } from "vitest";
import { matchesShortcut, type ShortcutEvent } from "./shortcuts";

function press(key: string, code: string, modifiers: Partial<ShortcutEvent> = {}): ShortcutEvent {
  return { key, code, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...modifiers };
}

const ctrl = { ctrlKey: true };
const meta = { metaKey: true };

describe("shortcut matching", () => {
  it.each<[string, ShortcutEvent, boolean, boolean]>([
    // [shortcut, event, on macOS, expected]
    ["Mod+S", press("s", "KeyS", ctrl), false, true],
    ["Mod+S", press("s", "KeyS", meta), false, false],
    ["Mod+S", press("s", "KeyS", meta), true, true],
    ["Mod+S", press("s", "KeyS", ctrl), true, true],
    ["Mod+S", press("S", "KeyS", { ...meta, shiftKey: true }), true, false],
    ["Mod+S", press("s", "KeyS"), false, false],
    ["Mod+Alt+Shift+K", press("K", "KeyK", { ...ctrl, altKey: true, shiftKey: true }), false, true],
    ["Mod+Alt+Shift+K", press("K", "KeyK", { ...ctrl, shiftKey: true }), false, false],
    ["Mod+Alt+Shift+K", press("J", "KeyJ", { ...ctrl, altKey: true, shiftKey: true }), false, false],
    // Shift changes the character of digits and punctuation; the physical key still counts.
    ["Mod+Shift+8", press("*", "Digit8", { ...ctrl, shiftKey: true }), false, true],
    ["Mod+Shift+1", press("!", "Digit1", { ...ctrl, shiftKey: true }), false, true],
    ["Mod+Shift+/", press("?", "Slash", { ...ctrl, shiftKey: true }), false, true],
    ["Mod+Shift+=", press("+", "Equal", { ...ctrl, shiftKey: true }), false, true],
    ["Mod+Shift+[", press("{", "BracketLeft", { ...ctrl, shiftKey: true }), false, true],
    ["Mod+Shift+8", press("(", "Digit9", { ...ctrl, shiftKey: true }), false, false],
    ["Mod+8", press("*", "Digit8", { ...ctrl, shiftKey: true }), false, false],
    ["Mod+Shift+?", press("?", "Slash", { ...ctrl, shiftKey: true }), false, true],
    // Alt on macOS types another character; the physical key decides.
    ["Mod+Alt+S", press("ß", "KeyS", { ...meta, altKey: true }), true, true],
    // A layout that moves letters keeps its own letters (the Q key of such a layout types "a").
    ["Mod+A", press("a", "KeyQ", ctrl), false, true],
    ["Mod+A", press("q", "KeyA", ctrl), false, false],
    ["Mod+1", press("&", "Digit1", ctrl), false, true],
    ["Mod++", press("+", "Equal", { ...ctrl, shiftKey: true }), false, false],
    ["Mod++", press("+", "NumpadAdd", ctrl), false, true],
    ["Escape", press("Escape", "Escape"), false, true],
    ["Mod+ArrowUp", press("ArrowUp", "ArrowUp", ctrl), false, true],
    ["", press("s", "KeyS", ctrl), false, false],
  ])("%s against %j (macOS %s) -> %s", (shortcut, event, mac, expected) => {
    expect(matchesShortcut(event, shortcut, mac)).toBe(expected);
  });
});
