// The context menus of a document tab and of a tab group, opened from the dock.
import {
  ContextMenu,
  type ContextMenuEntry,
} from "../../../suite/web/ui/menus/ContextMenu";

export interface TabMenuRequest {
  readonly path: string;
  readonly x: number;
  readonly y: number;
}

export interface GroupMenuRequest {
  readonly groupId: string;
  readonly x: number;
  readonly y: number;
}

export function TabContextMenus({
  tabMenu,
  setTabMenu,
  groupMenu,
  setGroupMenu,
  tabMenuEntries,
  tabGroupMenuEntries,
}: {
  tabMenu: TabMenuRequest | null;
  setTabMenu: (menu: TabMenuRequest | null) => void;
  groupMenu: GroupMenuRequest | null;
  setGroupMenu: (menu: GroupMenuRequest | null) => void;
  tabMenuEntries: (path: string) => ContextMenuEntry[];
  tabGroupMenuEntries: (
    groupId: string,
    reopen: () => void,
  ) => ContextMenuEntry[];
}) {
  return (
    <>
      {tabMenu && (
        <ContextMenu
          x={tabMenu.x}
          y={tabMenu.y}
          label="Tab menu"
          entries={tabMenuEntries(tabMenu.path)}
          onClose={() => setTabMenu(null)}
        />
      )}
      {groupMenu && (
        <ContextMenu
          x={groupMenu.x}
          y={groupMenu.y}
          label="Tab group menu"
          entries={tabGroupMenuEntries(groupMenu.groupId, () =>
            setGroupMenu(groupMenu),
          )}
          onClose={() => setGroupMenu(null)}
        />
      )}
    </>
  );
}
