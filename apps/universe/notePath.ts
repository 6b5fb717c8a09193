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

/** The last segment without a final `.md` in any case (read for every note's link keys and names). */
export function noteBaseName(path: string): string {
  const name = getBaseName(path);
  const at = name.length - 3;
  const isNote =
    at >= 0 &&
    name.charCodeAt(at) === 46 /* . */ &&
    (name.charCodeAt(at + 1) | 32) === 109 /* m */ &&
    (name.charCodeAt(at + 2) | 32) === 100; /* d */
  return isNote ? name.slice(0, at) : name;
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
