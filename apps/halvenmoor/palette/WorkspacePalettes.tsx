// The notes workspace's two mounts of the palette: the command palette and the quick switcher. The root passes the
// commands it can run as a plain list; the entries are built here from the index and the active text.
import { useEffect, useMemo, useRef } from "react";
import { matchesShortcut } from "../../suite/web/ui/shortcuts";
import type { CommandDefinition, Keybinding } from "../model/editorCommands";
import { getCommandShortcut } from "../model/editorCommands";
import type { VaultIndex } from "../model/vaultIndex";
import type { FileAccessStat } from "../workspace/model/frecency";
import { CommandPalette } from "./CommandPalette";
import { buildCommandEntries, buildFileEntries, buildHeaderEntries, buildTagEntries } from "./paletteEntries";

export type OpenPalette = "commandPalette" | "quickSwitcher" | null;

interface WorkspacePalettesProps {
  open: OpenPalette;
  index: VaultIndex;
  /** The text the active editor shows, for the heading entries. */
  activeText: string | null;
  commands: readonly CommandDefinition[];
  keybindings: readonly Keybinding[];
  recentFiles: readonly string[];
  favorites: readonly string[];
  fileAccessStats: readonly FileAccessStat[];
  onClose(): void;
  onOpenFile(path: string): void;
  onRunCommand(commandId: string): void;
  onSelectHeader(line: number): void;
  onSelectTag?(tag: string): void;
}

export function WorkspacePalettes(props: WorkspacePalettesProps) {
  const { index, open } = props;
  const files = useMemo(() => buildFileEntries(index.entities), [index]);
  const tags = useMemo(() => buildTagEntries(index.entities, index.propertiesConfig), [index]);
  const commands = useMemo(
    () => buildCommandEntries(props.commands, props.keybindings),
    [props.commands, props.keybindings],
  );
  const headers = useMemo(
    () => (open === "commandPalette" && props.activeText !== null ? buildHeaderEntries(props.activeText) : []),
    [open, props.activeText],
  );
  if (open === null) return null;
  const quick = open === "quickSwitcher";
  return (
    <CommandPalette
      key={open}
      isOpen
      onClose={props.onClose}
      quickSwitcherMode={quick}
      fileResults={files}
      fileAccessStats={props.fileAccessStats}
      {...(index.propertiesConfig ? { taxonomyConfig: index.propertiesConfig } : {})}
      {...(quick
        ? {}
        : {
            commandResults: commands,
            headerResults: headers,
            tagResults: tags,
            recentFiles: props.recentFiles,
            favorites: props.favorites,
            onSelectCommand: props.onRunCommand,
            onSelectHeader: props.onSelectHeader,
            ...(props.onSelectTag ? { onSelectTag: props.onSelectTag } : {}),
          })}
      onSelectFile={props.onOpenFile}
    />
  );
}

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
  const pane = [...document.querySelectorAll<HTMLTextAreaElement>("textarea[data-document-path]")].find(
    (candidate) => candidate.dataset.documentPath === path,
  );
  if (!pane) return;
  const lines = pane.value.split("\n");
  const offset = lines.slice(0, line - 1).reduce((sum, text) => sum + text.length + 1, 0);
  pane.focus();
  pane.setSelectionRange(offset, offset);
  const lineHeight = pane.scrollHeight / Math.max(lines.length, 1);
  pane.scrollTop = Math.max(0, (line - 1) * lineHeight - pane.clientHeight / 2);
}
