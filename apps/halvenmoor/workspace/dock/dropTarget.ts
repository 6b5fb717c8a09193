// Where a dragged tab would land: the smallest group under the pointer and the zone inside it.
import type { DropPosition } from "../model/dockLayout";

export const DRAG_THRESHOLD_PX = 4;

export function dropPosition(x: number, y: number): DropPosition {
  if (x <= 0.26) return "left";
  if (x >= 0.74) return "right";
  if (y <= 0.26) return "top";
  if (y >= 0.74) return "bottom";
  return "center";
}

export interface GroupBox {
  readonly groupId: string;
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

export function groupUnderPointer(
  boxes: readonly GroupBox[],
  x: number,
  y: number,
): GroupBox | null {
  let best: GroupBox | null = null;
  for (const box of boxes) {
    const inside =
      x >= box.left &&
      x <= box.left + box.width &&
      y >= box.top &&
      y <= box.top + box.height;
    if (inside && (!best || box.width * box.height < best.width * best.height))
      best = box;
  }
  return best;
}
