/** Resizing the working area of a nested scope from one of its eight handles. */
import type { Bounds } from "./nodeEditors";

export const RESIZE_DIRECTIONS = [
  "n",
  "ne",
  "e",
  "se",
  "s",
  "sw",
  "w",
  "nw",
] as const;
export type ResizeDirection = (typeof RESIZE_DIRECTIONS)[number];

const MIN_SIZE = { width: 720, height: 460 };

/**
 * The rectangle after the pointer moved (dx, dy) from the press on a handle. The size never falls under the
 * minimum rectangle's size (else 720 x 460); a west or north edge stops at the minimum rectangle's left or top,
 * an east or south edge never comes inside its right or bottom.
 */
export function resizeBounds(
  start: Bounds,
  direction: ResizeDirection,
  dx: number,
  dy: number,
  minBounds?: Bounds,
): Bounds {
  const minWidth = minBounds?.width ?? MIN_SIZE.width;
  const minHeight = minBounds?.height ?? MIN_SIZE.height;
  let left = start.x;
  let top = start.y;
  let right = start.x + start.width;
  let bottom = start.y + start.height;
  if (direction.includes("w")) {
    left = Math.min(left + dx, right - minWidth);
    if (minBounds) left = Math.min(left, minBounds.x);
  }
  if (direction.includes("e")) {
    right = Math.max(right + dx, left + minWidth);
    if (minBounds) right = Math.max(right, minBounds.x + minBounds.width);
  }
  if (direction.startsWith("n")) {
    top = Math.min(top + dy, bottom - minHeight);
    if (minBounds) top = Math.min(top, minBounds.y);
  }
  if (direction.startsWith("s")) {
    bottom = Math.max(bottom + dy, top + minHeight);
    if (minBounds) bottom = Math.max(bottom, minBounds.y + minBounds.height);
  }
  return { x: left, y: top, width: right - left, height: bottom - top };
}
