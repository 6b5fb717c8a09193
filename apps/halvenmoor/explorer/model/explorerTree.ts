// What the explorer shows: the tree of "All Files" and "Images", its flattened rows, and the
// expanded-folder rules of the tree actions.
import { buildFileTree, type FileTreeNode } from "../../model/fileTree";
import { parentPath } from "../../../universe/notePath";
import type { VaultIndex } from "../../model/vaultIndex";
import { imageAssetsFolder, isImagePath } from "../../model/noteImages";
import { tagColors } from "../../palette/paletteEntries";

export const ROW_HEIGHT = 28;
export const VIRTUALIZE_ABOVE = 300;
export const OVERSCAN = 8;
export { isImagePath };

export interface ExplorerRow extends FileTreeNode {
  readonly depth: number;
  readonly hasChildren: boolean;
  readonly isExpanded: boolean;
}

export interface TreeOptions {
  readonly search: string;
  readonly showHiddenOrvanel: boolean;
  readonly focusedFolder: string | null;
  readonly folderNotesEnabled: boolean;
  readonly showImages: boolean;
}

/** "a", "a/b", … : the folders above `path`. */
export function ancestorFolders(path: string): string[] {
  const segments = path.split("/").slice(0, -1);
  return segments.map((_, at) => segments.slice(0, at + 1).join("/"));
}

function findNode(
  nodes: readonly FileTreeNode[],
  path: string,
): FileTreeNode | undefined {
  for (const node of nodes) {
    if (node.path === path) return node;
    if (node.kind === "folder" && path.startsWith(`${node.path}/`))
      return findNode(node.children, path);
  }
  return undefined;
}

function focusAndSearch(
  tree: readonly FileTreeNode[],
  focused: string | null,
  search: string,
): FileTreeNode[] {
  let shown: readonly FileTreeNode[] = tree;
  if (focused) {
    const node = findNode(tree, focused);
    if (node) shown = [node];
  }
  const needle = search.trim().toLowerCase();
  if (!needle) return [...shown];
  const files: FileTreeNode[] = [];
  const folders: FileTreeNode[] = [];
  const walk = (nodes: readonly FileTreeNode[]) => {
    for (const node of nodes) {
      if (
        node.name.toLowerCase().includes(needle) ||
        node.path.toLowerCase().includes(needle)
      )
        (node.kind === "file" ? files : folders).push({
          ...node,
          children: [],
        });
      walk(node.children);
    }
  };
  walk(shown);
  return [...files, ...folders];
}

const rootNoteOf = (index: VaultIndex) =>
  `${index.rootPath.split(/[/\\]/).pop() ?? ""}.md`;

export function visibleTree(
  index: VaultIndex,
  options: TreeOptions,
): FileTreeNode[] {
  // Hiding images changes nothing in a universe without any: the index's tree is used as it is.
  const hideImages =
    !options.showImages &&
    index.files.some((file) => isImagePath(file.relativePath));
  let tree: readonly FileTreeNode[] = index.tree;
  if (hideImages && !options.showHiddenOrvanel && options.folderNotesEnabled) {
    // Only the images go: the index's tree is pruned instead of rebuilt from every file.
    tree = withoutImages(index.tree).nodes;
  } else if (
    options.showHiddenOrvanel ||
    !options.folderNotesEnabled ||
    hideImages
  ) {
    const files = hideImages
      ? index.files.filter((file) => !isImagePath(file.relativePath))
      : index.files;
    const directories = hideImages
      ? keptWithoutImages(index, options.showHiddenOrvanel)
      : index.directories;
    tree = buildFileTree(
      files,
      directories,
      options.showHiddenOrvanel,
      rootNoteOf(index),
      options.folderNotesEnabled,
    );
  }
  return focusAndSearch(tree, options.focusedFolder, options.search);
}

interface Pruned {
  readonly nodes: readonly FileTreeNode[];
  readonly hasFile: boolean;
  readonly hasOther: boolean;
}

// The tree without image files; a folder that only held images goes with them, an empty one stays.
// Untouched subtrees keep their nodes, so rows built from them compare equal.
function withoutImages(nodes: readonly FileTreeNode[]): Pruned {
  let hasFile = false;
  let hasOther = false;
  let changed = false;
  const kept: FileTreeNode[] = [];
  for (const node of nodes) {
    if (node.kind === "file") {
      hasFile = true;
      if (isImagePath(node.path)) {
        changed = true;
        continue;
      }
      hasOther = true;
      kept.push(node);
      continue;
    }
    const inner = withoutImages(node.children);
    hasFile ||= inner.hasFile;
    hasOther ||= inner.hasOther;
    if (node.path === imageAssetsFolder || (inner.hasFile && !inner.hasOther)) {
      changed = true;
      continue;
    }
    if (inner.nodes === node.children) kept.push(node);
    else {
      changed = true;
      kept.push({ ...node, children: [...inner.nodes] });
    }
  }
  return { nodes: changed ? kept : nodes, hasFile, hasOther };
}

// A folder that only holds images disappears with them; an empty folder stays.
function keptWithoutImages(index: VaultIndex, showHidden: boolean): string[] {
  const withFiles = new Set<string>();
  const withOthers = new Set<string>();
  for (const file of index.files) {
    const image = isImagePath(file.relativePath);
    for (const folder of ancestorFolders(file.relativePath)) {
      withFiles.add(folder);
      if (!image) withOthers.add(folder);
    }
  }
  return index.directories.filter((folder) =>
    folder === imageAssetsFolder
      ? showHidden
      : !withFiles.has(folder) || withOthers.has(folder),
  );
}

export function imagesTree(
  index: VaultIndex,
  focusedFolder: string | null,
  search: string,
): FileTreeNode[] {
  const images = index.files.filter((file) => isImagePath(file.relativePath));
  const folders = new Set(
    images.flatMap((file) => ancestorFolders(file.relativePath)),
  );
  const tree = buildFileTree(images, [...folders], true, undefined, false);
  return focusAndSearch(tree, focusedFolder, search);
}

export function flattenRows(
  tree: readonly FileTreeNode[],
  expanded: ReadonlySet<string>,
  focusedFolder: string | null = null,
): ExplorerRow[] {
  const rows: ExplorerRow[] = [];
  const walk = (nodes: readonly FileTreeNode[], depth: number) => {
    for (const node of nodes) {
      const hasChildren = node.children.length > 0;
      const isExpanded = expanded.has(node.path) || node.path === focusedFolder;
      rows.push({ ...node, depth, hasChildren, isExpanded });
      if (node.kind === "folder" && isExpanded) walk(node.children, depth + 1);
    }
  };
  walk(tree, 0);
  return rows;
}

/** Folders with children lying less than `depth` levels deep. */
export function foldersToDepth(
  tree: readonly FileTreeNode[],
  depth: number,
): Set<string> {
  const out = new Set<string>();
  const walk = (nodes: readonly FileTreeNode[], level: number) => {
    if (level >= depth) return;
    for (const node of nodes)
      if (node.kind === "folder" && node.children.length > 0) {
        out.add(node.path);
        walk(node.children, level + 1);
      }
  };
  walk(tree, 0);
  return out;
}

export function maxFolderDepth(tree: readonly FileTreeNode[]): number {
  let deepest = 0;
  const walk = (nodes: readonly FileTreeNode[], level: number) => {
    for (const node of nodes)
      if (node.kind === "folder" && node.children.length > 0) {
        deepest = Math.max(deepest, level + 1);
        walk(node.children, level + 1);
      }
  };
  walk(tree, 0);
  return deepest;
}

export type TreeAction =
  | "collapseAll"
  | "expandSelected"
  | "expandDepth1"
  | "expandDepth2"
  | "expandDepth3"
  | { readonly action: "expandDepth"; readonly depth: number };

export function applyTreeAction(
  action: TreeAction,
  state: {
    readonly expanded: ReadonlySet<string>;
    readonly tree: readonly FileTreeNode[];
    readonly focusedFolder: string | null;
    readonly selected: {
      readonly path: string;
      readonly kind: "file" | "folder";
    } | null;
  },
): Set<string> {
  if (action === "collapseAll")
    return state.focusedFolder
      ? new Set([...ancestorFolders(state.focusedFolder), state.focusedFolder])
      : new Set();
  if (action === "expandSelected") {
    if (!state.selected) return new Set(state.expanded);
    const folder =
      state.selected.kind === "folder"
        ? state.selected.path
        : parentPath(state.selected.path);
    const next = new Set(state.expanded);
    if (folder)
      for (const path of [...ancestorFolders(folder), folder]) next.add(path);
    return next;
  }
  const depth =
    typeof action === "object"
      ? action.depth
      : Number(action.slice("expandDepth".length));
  return foldersToDepth(state.tree, depth);
}

export function toggleExpanded(
  expanded: ReadonlySet<string>,
  path: string,
): Set<string> {
  const next = new Set(expanded);
  if (!next.delete(path)) next.add(path);
  return next;
}

/** The rows drawn for a scroll position; everything when the list is short. */
export function visibleWindow(
  rowCount: number,
  scrollTop: number,
  viewportHeight: number,
): { readonly first: number; readonly count: number } {
  if (rowCount <= VIRTUALIZE_ABOVE) return { first: 0, count: rowCount };
  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN);
  const count = Math.min(
    rowCount - first,
    Math.ceil(viewportHeight / ROW_HEIGHT) + 2 * OVERSCAN,
  );
  return { first, count };
}

/** How many row elements draw the tree: every row of a short tree, else a full window's worth. */
export function windowPool(rowCount: number, viewportHeight: number): number {
  return rowCount <= VIRTUALIZE_ABOVE
    ? rowCount
    : Math.ceil(viewportHeight / ROW_HEIGHT) + 2 * OVERSCAN;
}

/**
 * The drawn window's row indexes in the order of the elements that draw them: row i is drawn by
 * element i modulo `pool`, so a row keeps its element for as long as it stays in the window.
 */
export function slotOrder(
  first: number,
  count: number,
  pool: number,
): number[] {
  const order: number[] = [];
  for (let slot = 0; slot < pool; slot += 1) {
    const index = first + ((slot - (first % pool) + pool) % pool);
    if (index < first + count) order.push(index);
  }
  return order;
}

export function isInside(path: string, folder: string): boolean {
  return path === folder || path.startsWith(`${folder}/`);
}

/**
 * The folder an image dropped on a row goes to: the upper and lower 30 % of a row mean before and
 * after it (its parent folder), the middle of a folder row means into it.
 */
export function dropFolderFor(
  row: { readonly path: string; readonly kind: "file" | "folder" },
  fraction: number,
): string {
  const into = row.kind === "folder" && fraction > 0.3 && fraction < 0.7;
  return into ? row.path : parentPath(row.path);
}

/** The colour of each note's first tag, for the notes whose first tag has one in the taxonomy. */
const noDots: ReadonlyMap<string, string> = new Map();

export function tagDotColors(
  index: Pick<VaultIndex, "entities" | "propertiesConfig">,
): ReadonlyMap<string, string> {
  const colors = tagColors(index.propertiesConfig);
  // The same empty map every time: rows compare it by identity.
  if (colors.size === 0) return noDots;
  const dots = new Map<string, string>();
  for (const entity of index.entities) {
    const color =
      entity.tags.length > 0 ? colors.get(entity.tags[0]) : undefined;
    if (color && !dots.has(entity.path)) dots.set(entity.path, color);
  }
  return dots;
}
