// The notes workspace's two mounts of the palette: the command palette and the quick switcher. The palette lists
// the whole command registry with the user's shortcuts; the entries are built here from the index and the active text.
import { useMemo } from "react";
import { commandDefinitions, type Keybinding } from "../model/editorCommands";
import type { VaultIndex } from "../model/vaultIndex";
import type { FileAccessStat } from "../workspace/model/frecency";
import { CommandPalette } from "./CommandPalette";
import type { OpenPalette } from "./paletteShortcuts";
import {
  buildCommandEntries,
  buildFileEntries,
  buildHeaderEntries,
  buildTagEntries,
} from "./paletteEntries";

interface WorkspacePalettesProps {
  open: OpenPalette;
  index: VaultIndex;
  /** The text the active editor shows, for the heading entries. */
  activeText: string | null;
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
  const tags = useMemo(
    () => buildTagEntries(index.entities, index.propertiesConfig),
    [index],
  );
  const commands = useMemo(
    () => buildCommandEntries(commandDefinitions, props.keybindings),
    [props.keybindings],
  );
  const headers = useMemo(
    () =>
      open === "commandPalette" && props.activeText !== null
        ? buildHeaderEntries(props.activeText)
        : [],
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
      {...(index.propertiesConfig
        ? { taxonomyConfig: index.propertiesConfig }
        : {})}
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
