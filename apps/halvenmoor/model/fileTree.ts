// The explorer's tree of folders and files, with folder notes shown as their folder's description.
import { compareText } from "../../universe/collation";
import {
  isPlainMapping,
  parseNoteFrontmatter,
} from "../../universe/frontMatter";
import {
  getBaseName,
  isInDataFolder,
  parentPath,
} from "../../universe/notePath";
import type { VaultFile } from "../../universe/vaultSnapshot";

export interface FileTreeNode {
  readonly name: string;
  readonly path: string;
  readonly kind: "folder" | "file";
  readonly children: FileTreeNode[];
  readonly hasDescription?: true;
  readonly descriptionPath?: string;
  readonly isFolderDescription?: true;
}

/** Where the folder note of the folder at `folderPath` lives: beside the folder, named after it. */
export function folderNotePath(folderPath: string): string {
  return `${folderPath}.md`;
}

export interface FolderNoteInfo {
  readonly folderName: string;
  readonly descriptionPath: string;
  readonly hasDescription: boolean;
}

/** The folder note of a folder; for the universe folder itself (the empty path), its root note. */
export function getFolderNoteInfo(
  index: { readonly rootPath: string; readonly files: readonly VaultFile[] },
  folderPath: string,
): FolderNoteInfo {
  const folderName = getBaseName(
    folderPath === "" ? index.rootPath : folderPath,
  );
  const descriptionPath =
    folderPath === "" ? `${folderName}.md` : folderNotePath(folderPath);
  return {
    folderName,
    descriptionPath,
    hasDescription: index.files.some(
      (file) => file.relativePath === descriptionPath,
    ),
  };
}

export function isFolderNote(file: VaultFile, folderName: string): boolean {
  try {
    const { data } = parseNoteFrontmatter(file.content);
    return (
      isPlainMapping(data) &&
      (data.type === "folder-description" || data.folder === folderName)
    );
  } catch {
    return false;
  }
}

/** Adds a folder and its ancestors; once one is there, so are the rest (they were added with it). */
function addWithAncestors(folders: Set<string>, folder: string): void {
  for (
    let current = folder;
    current !== "" && !folders.has(current);
    current = parentPath(current)
  )
    folders.add(current);
}

type MutableNode = { -readonly [K in keyof FileTreeNode]: FileTreeNode[K] } & {
  children: MutableNode[];
};

// Folders first, then a folder's own description note, then the other files, each by name.
const rank = (node: FileTreeNode): number =>
  node.kind === "folder" ? 0 : node.isFolderDescription ? 1 : 2;

function sortLevel(nodes: MutableNode[]): MutableNode[] {
  nodes.sort(
    (left, right) =>
      rank(left) - rank(right) || compareText(left.name, right.name),
  );
  for (const node of nodes)
    if (node.kind === "folder") sortLevel(node.children);
  return nodes;
}

export function buildFileTree(
  files: readonly VaultFile[],
  directories: readonly string[],
  showHiddenData = false,
  rootNote?: string,
  folderNotesEnabled = true,
): FileTreeNode[] {
  const keptDirectories = showHiddenData
    ? directories
    : directories.filter((path) => !isInDataFolder(path));
  const keptFiles = showHiddenData
    ? files
    : files.filter((file) => !isInDataFolder(file.relativePath));

  const folders = new Set<string>();
  for (const directory of keptDirectories) addWithAncestors(folders, directory);
  for (const file of keptFiles)
    addWithAncestors(folders, parentPath(file.relativePath));

  const folderNotes = new Map<string, VaultFile>();
  for (const file of keptFiles) {
    if (!file.relativePath.endsWith(".md")) continue;
    const folderPath = file.relativePath.slice(0, -".md".length);
    if (folders.has(folderPath) && isFolderNote(file, getBaseName(folderPath)))
      folderNotes.set(folderPath, file);
  }

  const topLevel: MutableNode[] = [];
  const folderNodes = new Map<string, MutableNode>();
  const folderNode = (path: string): MutableNode => {
    const existing = folderNodes.get(path);
    if (existing) return existing;
    const node: MutableNode = {
      name: getBaseName(path),
      path,
      kind: "folder",
      children: [],
    };
    folderNodes.set(path, node);
    const parent = parentPath(path);
    (parent === "" ? topLevel : folderNode(parent).children).push(node);
    return node;
  };
  for (const path of [...folders].sort(compareText)) folderNode(path);

  const folderNotePaths = new Set(
    [...folderNotes.values()].map((file) => file.relativePath),
  );
  for (const file of keptFiles) {
    const path = file.relativePath;
    if (path === rootNote || folderNotePaths.has(path)) continue;
    const parent = parentPath(path);
    const node: MutableNode = {
      name: getBaseName(path),
      path,
      kind: "file",
      children: [],
    };
    (parent === "" ? topLevel : folderNode(parent).children).push(node);
  }

  for (const [folderPath, note] of folderNotes) {
    const node = folderNode(folderPath);
    if (folderNotesEnabled) {
      node.hasDescription = true;
      node.descriptionPath = note.relativePath;
    } else {
      node.children.push({
        name: getBaseName(note.relativePath),
        path: note.relativePath,
        kind: "file",
        children: [],
        isFolderDescription: true,
      });
    }
  }
  return sortLevel(topLevel);
}
