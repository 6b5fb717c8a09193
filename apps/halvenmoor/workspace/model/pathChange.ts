// How a rename or move is carried to every stored path.

export interface PathChange {
  readonly fromPath: string;
  readonly toPath: string;
  readonly mode: "tree" | "single";
}

export function applyPathChange(path: string, change: PathChange): string {
  if (change.mode === "single")
    return path === change.fromPath ? change.toPath : path;
  if (path === change.fromPath) return change.toPath;
  return path.startsWith(`${change.fromPath}/`)
    ? change.toPath + path.slice(change.fromPath.length)
    : path;
}

/** A list is applied in order, each change to the result of the one before. */
export function applyPathChanges(
  path: string,
  changes: PathChange | readonly PathChange[] | undefined,
): string {
  if (!changes) return path;
  const list: readonly PathChange[] = Array.isArray(changes)
    ? changes
    : [changes as PathChange];
  return list.reduce(
    (current, change) => applyPathChange(current, change),
    path,
  );
}
