// The explorer's context menu: the row it was opened on, its entries for that row, and the
// template list opened from "New page from template".
import { useCallback, useState } from "react";
import { ChevronRight } from "lucide-react";
import type { ContextMenuEntry } from "../../../suite/web/ui/menus/ContextMenu";
import { getPlatformFileLabels } from "../../../suite/web/ui/platform";
import { parentPath } from "../../../universe/notePath";
import type { VaultIndex } from "../../model/vaultIndex";
import type { ExplorerSettings } from "../../model/notesSettings";
import type { ExplorerOperations, TargetKind } from "./useExplorerOperations";
import {
  contextMenuEntries,
  SUBMENU_ROOM,
  templateMenuEntries,
  type MenuEntry,
} from "../model/contextMenu";
import { isImagePath, type ExplorerRow } from "../model/explorerTree";

export interface ExplorerMenu {
  readonly row: ExplorerRow | null;
  readonly x: number;
  readonly y: number;
  /** The template list opened from "New page from template". */
  readonly templates?: readonly string[];
}

export function useExplorerMenu({
  index,
  explorer,
  browser,
  focusedFolder,
  operations,
  setIconRequest,
  collapseAll,
}: {
  index: VaultIndex;
  explorer: ExplorerSettings;
  browser: boolean;
  focusedFolder: string | null;
  operations: ExplorerOperations;
  setIconRequest: (request: { path: string; x: number; y: number }) => void;
  collapseAll: () => void;
}) {
  const [menu, setMenu] = useState<ExplorerMenu | null>(null);
  const labels = getPlatformFileLabels();

  const onMenu = useCallback(
    (row: ExplorerRow | null, x: number, y: number) => setMenu({ row, x, y }),
    [],
  );

  const menuEntries = (row: ExplorerRow | null): ContextMenuEntry[] => {
    const targetKind: TargetKind = row ? row.kind : "empty";
    const path = row?.path ?? focusedFolder ?? "";
    const folderOf = parentPath(path);
    const hasNote = (folder: string) =>
      index.files.some((file) => file.relativePath === `${folder}.md`);
    return contextMenuEntries({
      targetKind,
      isImage: row ? isImagePath(row.path) : false,
      browser,
      templateTypes: index.templates.map((template) => template.type),
      folderNotesEnabled: explorer.folderNotesEnabled,
      hasFolderNote:
        row?.kind === "folder"
          ? Boolean(row.hasDescription) || hasNote(row.path)
          : false,
      parentHasFolderNote: folderOf !== "" && hasNote(folderOf),
      atTopLevel: folderOf === "",
      isFavorite: explorer.favorites.includes(path),
      labels,
    }).map((entry) => toMenuEntry(entry, row, path, targetKind));
  };

  const toMenuEntry = (
    entry: MenuEntry,
    row: ExplorerRow | null,
    path: string,
    targetKind: TargetKind,
  ): ContextMenuEntry => {
    if (entry.kind === "separator") return entry;
    if (entry.kind === "submenu")
      return {
        kind: "item",
        label: entry.label,
        icon: <ChevronRight size={13} aria-hidden="true" />,
        onSelect: () => {
          // The menu's own box places the list beside it, to the left when the window's edge is near.
          const box = document
            .querySelector(".vorne-context-menu")
            ?.getBoundingClientRect();
          const right = box ? box.right : (menu?.x ?? 0);
          const left = box ? box.left : (menu?.x ?? 0);
          const x =
            window.innerWidth - right < SUBMENU_ROOM
              ? Math.max(10, left - 200)
              : right;
          setMenu({
            row,
            x,
            y: menu?.y ?? 0,
            templates: entry.templateTypes,
          });
        },
      };
    return {
      kind: "item",
      label: entry.label,
      disabled: entry.disabled,
      danger: entry.danger,
      onSelect: () => {
        setMenu(null);
        if (entry.action === "changeIcon")
          setIconRequest({
            path,
            x: menu?.x ?? 0,
            y: menu?.y ?? 0,
          });
        else if (entry.action === "collapseAll") collapseAll();
        else
          void operations.explorerAction(
            entry.action,
            path,
            targetKind,
            entry.templateType,
          );
      },
    };
  };

  const menuTarget = (row: ExplorerRow | null) => ({
    path: row?.path ?? focusedFolder ?? "",
    targetKind: (row ? row.kind : "empty") as TargetKind,
  });

  // The open menu's entries: the template list when one was opened, else the row's own menu.
  const openMenuEntries = (open: ExplorerMenu): ContextMenuEntry[] =>
    open.templates
      ? templateMenuEntries(open.templates).map((entry) =>
          toMenuEntry(
            entry,
            open.row,
            menuTarget(open.row).path,
            menuTarget(open.row).targetKind,
          ),
        )
      : menuEntries(open.row);

  return { menu, setMenu, onMenu, openMenuEntries };
}
