import { isMacPlatform } from "./platform";

export type ShortcutEvent = Pick<
  KeyboardEvent,
  "key" | "code" | "ctrlKey" | "metaKey" | "altKey" | "shiftKey"
>;

// The key a physical key stands for on a US layout, for codes whose character a modifier changes.
const punctuationCodes: Readonly<Record<string, string>> = {
  Minus: "-",
  Equal: "=",
  BracketLeft: "[",
  BracketRight: "]",
  Backslash: "\\",
  Semicolon: ";",
  Quote: "'",
  Comma: ",",
  Period: ".",
  Slash: "/",
  Backquote: "`",
};

function physicalKey(code: string): string | undefined {
  const letterOrDigit = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(code);
  if (letterOrDigit) return letterOrDigit[1] ?? letterOrDigit[2];
  return punctuationCodes[code];
}

function normalizeKey(key: string): string {
  return key.length === 1 ? key.toUpperCase() : key;
}

// Shift turns "8" into "*" and Alt turns letters into other characters; the physical key then
// decides. A plain letter is taken as typed, so layouts that move letters keep their own keys.
function keyMatches(event: ShortcutEvent, wanted: string): boolean {
  const target = normalizeKey(wanted);
  if (normalizeKey(event.key) === target) return true;
  const typedLetter = /^\p{L}$/u.test(event.key);
  if (typedLetter && !event.altKey) return false;
  return physicalKey(event.code ?? "") === target;
}

function splitShortcut(shortcut: string): string[] {
  // "Mod++" names the plus key itself.
  if (shortcut.endsWith("++"))
    return [...shortcut.slice(0, -2).split("+").filter(Boolean), "+"];
  return shortcut.split("+");
}

// On Linux and Windows "Mod" is Control; on macOS Command or Control satisfies it.
export function matchesShortcut(
  event: ShortcutEvent,
  shortcut: string,
  mac: boolean = isMacPlatform(),
): boolean {
  if (!shortcut) return false;
  const parts = splitShortcut(shortcut);
  const wantsMod = parts.includes("Mod");
  const wantsAlt = parts.includes("Alt");
  const wantsShift = parts.includes("Shift");
  const key = parts
    .filter((part) => part !== "Mod" && part !== "Alt" && part !== "Shift")
    .pop();

  const modPressed = mac ? event.metaKey || event.ctrlKey : event.ctrlKey;
  if (wantsMod && !modPressed) return false;
  if (wantsAlt !== event.altKey) return false;
  if (wantsShift !== event.shiftKey) return false;
  return key === undefined || key === "" || keyMatches(event, key);
}

/** A stored shortcut as this platform writes it: "Mod+Alt+1" is "Ctrl+Alt+1" here, "⌘+⌥+1" on macOS. */
export function shortcutLabel(
  shortcut: string,
  mac: boolean = isMacPlatform(),
): string {
  if (!shortcut) return "";
  const names: Readonly<Record<string, string>> = mac
    ? { Mod: "⌘", Alt: "⌥" }
    : { Mod: "Ctrl" };
  return splitShortcut(shortcut)
    .map((part) => names[part] ?? part)
    .join("+");
}
