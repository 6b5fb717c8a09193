// Path rules of the reader: which references may name a file of the universe, and how they are written.

// Called for every file of a snapshot, where backslashes are rare.
export function toForwardSlashes(path: string): string {
  return path.includes("\\") ? path.replace(/\\/g, "/") : path;
}

/** Drops empty and "." segments and lets ".." remove the previous segment; a ".." with nothing before it stays. */
export function normalizeSegments(path: string): string {
  const kept: string[] = [];
  for (const segment of toForwardSlashes(path).split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === ".." && kept.length > 0 && kept[kept.length - 1] !== "..") kept.pop();
    else kept.push(segment);
  }
  return kept.join("/");
}

export function isSafeRelativePath(path: string): boolean {
  const slashed = toForwardSlashes(path);
  if (slashed.startsWith("/") || /^[A-Za-z]:/.test(slashed)) return false;
  const normalized = normalizeSegments(slashed);
  return normalized !== ".." && !normalized.startsWith("../");
}

export function isExternalUrl(text: string): boolean {
  return /^(?:https?|data):/i.test(text);
}

/** The last segment of a universe-relative path. */
export function fileNameOf(path: string): string {
  const slashed = toForwardSlashes(path);
  return slashed.slice(slashed.lastIndexOf("/") + 1);
}

/** Everything before the last "/", or the empty text at the top of the universe. */
export function folderOf(path: string): string {
  const slashed = toForwardSlashes(path);
  const cut = slashed.lastIndexOf("/");
  return cut < 0 ? "" : slashed.slice(0, cut);
}
