// What an arrow, Home or End key does on a row of the explorer tree: move to another row, or open
// or close a folder in place.
import type { ExplorerRow } from "./explorerTree";

export type TreeKeyAction =
  | { readonly type: "move"; readonly index: number }
  | { readonly type: "toggle"; readonly index: number };

type TreeRow = Pick<
  ExplorerRow,
  "kind" | "depth" | "hasChildren" | "isExpanded"
>;

/** The action of `key` on the row at `index`, or null when the key does nothing there. */
export function treeKeyAction(
  rows: readonly TreeRow[],
  index: number,
  key: string,
): TreeKeyAction | null {
  const row = rows[index];
  if (!row) return null;
  const move = (to: number): TreeKeyAction | null =>
    to >= 0 && to < rows.length && to !== index
      ? { type: "move", index: to }
      : null;
  const openFolder = row.kind === "folder" && row.hasChildren;
  switch (key) {
    case "ArrowDown":
      return move(index + 1);
    case "ArrowUp":
      return move(index - 1);
    case "Home":
      return move(0);
    case "End":
      return move(rows.length - 1);
    case "ArrowRight":
      if (!openFolder) return null;
      return row.isExpanded ? move(index + 1) : { type: "toggle", index };
    case "ArrowLeft": {
      if (openFolder && row.isExpanded) return { type: "toggle", index };
      // The parent is the nearest row above that sits one level higher.
      for (let at = index - 1; at >= 0; at -= 1)
        if (rows[at]!.depth < row.depth) return move(at);
      return null;
    }
    default:
      return null;
  }
}
