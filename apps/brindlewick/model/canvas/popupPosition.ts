/** Keeping a popup (context menu, picker) inside the visible area. */
export interface ViewBounds {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

const MARGIN = 8;

export function clampToViewport(
  x: number,
  y: number,
  bounds: ViewBounds,
  width = 220,
  height = 220,
): { x: number; y: number } {
  const minX = bounds.left + MARGIN;
  const minY = bounds.top + MARGIN;
  return {
    x: Math.min(
      Math.max(x, minX),
      Math.max(minX, bounds.right - width - MARGIN),
    ),
    y: Math.min(
      Math.max(y, minY),
      Math.max(minY, bounds.bottom - height - MARGIN),
    ),
  };
}

export function windowBounds(): ViewBounds {
  return {
    left: 0,
    top: 0,
    right: window.innerWidth,
    bottom: window.innerHeight,
  };
}
