// The explorer's visible tree for its section, search and focus, and the expand and collapse
// actions over it.
import { useMemo, type Dispatch, type SetStateAction } from "react";
import type { VaultIndex } from "../../model/vaultIndex";
import type { ExplorerSettings } from "../../model/notesSettings";
import {
  ancestorFolders,
  applyTreeAction,
  flattenRows,
  imagesTree,
  maxFolderDepth,
  visibleTree,
} from "../model/explorerTree";

export function useExplorerTree({
  index,
  explorer,
  search,
  focusedFolder,
  expanded,
  setExpanded,
}: {
  index: VaultIndex;
  explorer: ExplorerSettings;
  search: string;
  focusedFolder: string | null;
  expanded: ReadonlySet<string>;
  setExpanded: Dispatch<SetStateAction<ReadonlySet<string>>>;
}) {
  const section = explorer.activeSection;
  const tree = useMemo(
    () =>
      section === "images"
        ? imagesTree(index, focusedFolder, search)
        : visibleTree(index, {
            search,
            showHiddenOrvanel: explorer.showHiddenOrvanel,
            focusedFolder,
            folderNotesEnabled: explorer.folderNotesEnabled,
            showImages: explorer.showImagesInAllFiles,
          }),
    // Not the index: a saved note's text leaves its tree, and so its paths, as they were.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [
      index.tree,
      section,
      search,
      focusedFolder,
      explorer.showHiddenOrvanel,
      explorer.folderNotesEnabled,
      explorer.showImagesInAllFiles,
    ],
  );
  const rows = useMemo(
    () => flattenRows(tree, expanded, focusedFolder),
    [tree, expanded, focusedFolder],
  );

  const anyExpanded = rows.some(
    (row) =>
      row.kind === "folder" &&
      row.isExpanded &&
      row.path !== focusedFolder &&
      !(focusedFolder && ancestorFolders(focusedFolder).includes(row.path)),
  );
  const treeState = { expanded, tree, focusedFolder, selected: null };
  const collapseAll = () =>
    setExpanded(applyTreeAction("collapseAll", treeState));
  const expandAll = () => {
    const deepest = maxFolderDepth(tree);
    const depth = focusedFolder && deepest > 1 ? deepest : 1;
    setExpanded(
      new Set([
        ...applyTreeAction({ action: "expandDepth", depth }, treeState),
        ...(focusedFolder ? [focusedFolder] : []),
      ]),
    );
  };
  const expandSelected = (path: string) =>
    setExpanded(
      applyTreeAction("expandSelected", {
        ...treeState,
        selected: { path, kind: "file" },
      }),
    );
  const expandDepth = (depth: number) =>
    setExpanded(applyTreeAction({ action: "expandDepth", depth }, treeState));

  const depthStart = focusedFolder ? focusedFolder.split("/").length + 1 : 1;
  const deepest = maxFolderDepth(tree);

  return {
    section,
    rows,
    anyExpanded,
    collapseAll,
    expandAll,
    expandSelected,
    expandDepth,
    depthStart,
    deepest,
  };
}
