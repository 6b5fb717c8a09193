// Path helpers over universe-relative, `/`-separated paths.

import { dataFolderPrefix } from "./universeFiles";

export { dataFolderPrefix };

export function parentPath(relativePath: string): string {
  const slash = relativePath.lastIndexOf("/");
  return slash < 0 ? "" : relativePath.slice(0, slash);
}

/** The last segment of a path split at `/` or a backslash (the explorer names every node with it). */
export function getBaseName(path: string): string {
  const withoutScheme = path.startsWith("browser:")
    ? path.slice("browser:".length)
    : path;
  const cut = Math.max(
    withoutScheme.lastIndexOf("/"),
    withoutScheme.lastIndexOf("\\"),
  );
  return withoutScheme.slice(cut + 1);
}

export function noteBaseName(path: string): string {
  return getBaseName(path).replace(/\.md$/i, "");
}

export function toRelativePath(root: string, path: string): string {
  if (!path.startsWith(root)) return path;
  return path.slice(root.length).replace(/^[/\\]+/, "");
}

export function rootNotePath(rootPath: string): string {
  return `${getBaseName(rootPath)}.md`;
}

export function isDataFolderPath(path: string): boolean {
  return path.startsWith(dataFolderPrefix);
}

/** The data folder itself or anything inside it. */
export function isInDataFolder(path: string): boolean {
  return path === ".orvanel" || isDataFolderPath(path);
}

export function isNotePath(relativePath: string): boolean {
  return relativePath.endsWith(".md");
}
