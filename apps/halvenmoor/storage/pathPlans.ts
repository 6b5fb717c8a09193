// Pure planning before a rename or move: where paths go, and whether a move makes sense.
import type { PathChange } from "./vaultStorage";
import type { ItemKind } from "./browserFolder";

export function isPathAtOrUnder(path: string, base: string): boolean {
  return path === base || path.startsWith(`${base}/`);
}

const parentOf = (path: string): string => (path.includes("/") ? path.slice(0, path.lastIndexOf("/")) : "");
const baseNameOf = (path: string): string => path.slice(path.lastIndexOf("/") + 1);
const joined = (folder: string, name: string): string => (folder === "" ? name : `${folder}/${name}`);

export function siblingPath(path: string, name: string): string {
  return joined(parentOf(path), name);
}

export function pathInFolder(path: string, folder: string): string {
  return joined(folder, baseNameOf(path));
}

export function renamePathChange(path: string, newName: string, kind: ItemKind): PathChange {
  return { fromPath: path, toPath: siblingPath(path, newName), mode: kind === "folder" ? "tree" : "single" };
}

export function movePathChange(path: string, folder: string): PathChange {
  return { fromPath: path, toPath: pathInFolder(path, folder), mode: "tree" };
}

export function validateMoveTarget(path: string, folder: string, kind: ItemKind): string | undefined {
  if (kind === "folder" && isPathAtOrUnder(folder, path)) return "Cannot move a folder into itself.";
  if (parentOf(path) === folder) return "already-there";
  return undefined;
}

export function normalizeNoteName(text: string): string {
  return text.trim().replace(/\.md$/i, "").trim();
}

/** The normalised name, or throws the sentence to show. */
export function validateNoteName(text: string): string {
  const name = normalizeNoteName(text);
  if (name === "") throw new Error("Document name cannot be empty.");
  if (/[\\/:*?"<>|\0]/.test(name) || name === "." || name === "..") {
    throw new Error("Document name contains characters that are not valid in file names.");
  }
  return name;
}
