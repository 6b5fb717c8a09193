/** Node positions as the project's canvas state stores them for one scope. */
import type { Point } from "../editResult";
import type { StoryProject } from "../project";
import { asRecord } from "../recordAccess";

interface StoredEntry {
  readonly position?: Point;
  readonly collapsed?: boolean;
}

/** Positions as stored for one scope: the scope's own entries first, then the canvas-wide ones. */
export interface StoredPositions {
  entry(id: string): StoredEntry | undefined;
  position(id: string): Point | undefined;
}

function isPoint(value: unknown): value is Point {
  const point = asRecord(value);
  return (
    typeof point.x === "number" &&
    typeof point.y === "number" &&
    Number.isFinite(point.x) &&
    Number.isFinite(point.y)
  );
}

export function storedPositions(
  project: StoryProject,
  scopeKey: string,
): StoredPositions {
  const scoped = asRecord(asRecord(project.canvas.scopes?.[scopeKey]).nodes);
  const global = asRecord(project.canvas.nodes);
  const entry = (id: string) =>
    (scoped[id] ?? global[id]) as StoredEntry | undefined;
  return {
    entry,
    position(id) {
      const own = asRecord(scoped[id]).position;
      if (isPoint(own)) return own;
      const shared = asRecord(global[id]).position;
      return isPoint(shared) ? shared : undefined;
    },
  };
}
