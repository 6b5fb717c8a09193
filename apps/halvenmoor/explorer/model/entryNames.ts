// Names typed for new or renamed pages and folders, checked before any command runs.
import { getBaseName, parentPath } from "../../../universe/notePath";

export const NAME_EMPTY = "Name cannot be empty.";
export const NAME_HAS_SEPARATOR = 'Name cannot contain "/" or "\\".';
export const NAME_HIDDEN = 'Name cannot start with ".".';
export const NO_DUPLICATE_NAME = "Could not find an available duplicate name.";

/** The message for a name that cannot become one path segment, or null when it can. */
export function nameProblem(name: string): string | null {
  const trimmed = name.trim();
  if (!trimmed) return NAME_EMPTY;
  if (/[/\\]/.test(trimmed)) return NAME_HAS_SEPARATOR;
  if (trimmed.startsWith(".")) return NAME_HIDDEN;
  return null;
}

export function joinPath(folder: string, name: string): string {
  return folder ? `${folder}/${name}` : name;
}

/** A page's file name: the typed name with ".md" added unless it already ends so. */
export function pageFileName(name: string): string {
  const trimmed = name.trim();
  return trimmed.endsWith(".md") ? trimmed : `${trimmed}.md`;
}

/** The name shown and offered for renaming: Markdown files lose ".md". */
export function editableName(path: string): string {
  return getBaseName(path).replace(/\.md$/, "");
}

/** "name copy n.ext" (folders "name copy n") with the smallest free n from 1 to 999. */
export function duplicateName(
  path: string,
  kind: "file" | "folder",
  exists: (path: string) => boolean,
): string {
  const name = getBaseName(path);
  const dot = kind === "file" ? name.lastIndexOf(".") : -1;
  const stem = dot > 0 ? name.slice(0, dot) : name;
  const extension = dot > 0 ? name.slice(dot) : "";
  const folder = parentPath(path);
  for (let n = 1; n <= 999; n += 1) {
    const candidate = `${stem} copy ${n}${extension}`;
    if (!exists(joinPath(folder, candidate))) return candidate;
  }
  throw new Error(NO_DUPLICATE_NAME);
}
