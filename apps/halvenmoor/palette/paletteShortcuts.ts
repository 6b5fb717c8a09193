// The eager part of the palette: its shortcuts and the heading jump, so the palette itself can load on first use.
import { useEffect, useRef } from "react";
import { matchesShortcut } from "../../suite/web/ui/shortcuts";
import { getCommandShortcut, type Keybinding } from "../model/editorCommands";

export type OpenPalette = "commandPalette" | "quickSwitcher" | null;

/** Opens the palette or the switcher on their shortcuts while a universe is open. */
export function usePaletteShortcuts(
  enabled: boolean,
  keybindings: readonly Keybinding[],
  onOpen: (which: Exclude<OpenPalette, null>) => void,
) {
  const onOpenRef = useRef(onOpen);
  onOpenRef.current = onOpen;
  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      for (const which of ["commandPalette", "quickSwitcher"] as const) {
        if (matchesShortcut(event, getCommandShortcut(which, keybindings))) {
          event.preventDefault();
          onOpenRef.current(which);
          return;
        }
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [enabled, keybindings]);
}

/** Puts the caret at the start of a 1-based line of the plain text pane and scrolls it to the middle. */
export function moveTextPaneToLine(path: string, line: number) {
  const pane = [
    ...document.querySelectorAll<HTMLTextAreaElement>(
      "textarea[data-document-path]",
    ),
  ].find((candidate) => candidate.dataset.documentPath === path);
  if (!pane) return;
  const lines = pane.value.split("\n");
  const offset = lines
    .slice(0, line - 1)
    .reduce((sum, text) => sum + text.length + 1, 0);
  pane.focus();
  pane.setSelectionRange(offset, offset);
  const lineHeight = pane.scrollHeight / Math.max(lines.length, 1);
  pane.scrollTop = Math.max(0, (line - 1) * lineHeight - pane.clientHeight / 2);
}
