// Which entries the explorer's context menu offers for a file, a folder or the empty area.
import type {
  ExplorerActionId,
  TargetKind,
} from "../hooks/useExplorerOperations";
import type { PlatformFileLabels } from "../../../suite/web/ui/platform";

export type MenuEntry =
  | {
      readonly kind: "item";
      readonly action: ExplorerActionId;
      readonly label: string;
      readonly disabled?: boolean;
      readonly danger?: boolean;
      readonly templateType?: string;
    }
  | {
      readonly kind: "submenu";
      readonly label: string;
      readonly templateTypes: readonly string[];
    }
  | { readonly kind: "separator" };

export interface MenuContext {
  readonly targetKind: TargetKind;
  readonly isImage: boolean;
  readonly browser: boolean;
  readonly templateTypes: readonly string[];
  readonly folderNotesEnabled: boolean;
  readonly hasFolderNote: boolean;
  readonly parentHasFolderNote: boolean;
  readonly atTopLevel: boolean;
  readonly isFavorite: boolean;
  readonly labels: PlatformFileLabels;
}

export function contextMenuEntries(context: MenuContext): MenuEntry[] {
  const item = (
    action: ExplorerActionId,
    label: string,
    extra: Partial<Extract<MenuEntry, { kind: "item" }>> = {},
  ): MenuEntry => ({
    kind: "item",
    action,
    label,
    ...extra,
  });
  const separator: MenuEntry = { kind: "separator" };
  const onItem = context.targetKind !== "empty";
  const folder = context.targetKind === "folder";
  const entries: MenuEntry[] = [];
  if (onItem) {
    if (context.isImage) entries.push(item("preview", "Preview"));
    entries.push(
      item("open", "Open"),
      item("openInNewTab", "Open in new tab"),
      separator,
    );
  }
  entries.push(item("newBlankPage", "New blank page"));
  if (context.templateTypes.length > 0)
    entries.push({
      kind: "submenu",
      label: "New page from template",
      templateTypes: context.templateTypes,
    });
  entries.push(separator, item("newFolder", "New folder"));
  if (!onItem) {
    entries.push(
      separator,
      item("reveal", context.labels.revealUniverse, {
        disabled: context.browser,
      }),
      item("refresh", "Refresh"),
      item("collapseAll", "Collapse all"),
    );
    return entries;
  }
  entries.push(
    separator,
    item("rename", "Rename"),
    item("duplicate", "Duplicate"),
    item("move", "Move to folder"),
  );
  if (folder && context.folderNotesEnabled) {
    entries.push(
      item(
        "editFolderDescription",
        context.hasFolderNote ? "Edit folder note" : "Create folder note",
      ),
    );
    if (context.hasFolderNote)
      entries.push(item("deleteFolderDescription", "Delete folder note"));
  }
  if (folder && context.hasFolderNote)
    entries.push(
      item(
        "convertFolderDescriptionToNote",
        "Convert folder note to normal note",
      ),
    );
  if (!folder && !context.atTopLevel && !context.parentHasFolderNote)
    entries.push(
      item("convertNoteToFolderDescription", "Convert to parent folder note"),
    );
  entries.push(
    item(
      "toggleFavorite",
      context.isFavorite ? "Remove favorite" : "Add favorite",
    ),
    item("changeIcon", "Change icon"),
    item("reveal", context.labels.revealItem, { disabled: context.browser }),
    folder
      ? item("trash", "Delete empty folder", { danger: true })
      : item("trash", context.browser ? "Delete" : context.labels.trashAction, {
          danger: true,
        }),
  );
  return entries;
}

/** The template submenu opens to the left when the menu is less than this far from the window's right edge. */
export const SUBMENU_ROOM = 420;

export function templateMenuEntries(
  templateTypes: readonly string[],
): MenuEntry[] {
  return templateTypes.map((type) => ({
    kind: "item",
    action: "newPageFromTemplate",
    label: type,
    templateType: type,
  }));
}
