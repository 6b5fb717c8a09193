/** The shapes an edge draws: curvature from the connection padding, and chevrons along entry edges. */

export function edgeCurvature(connectionPadding: number | undefined): number {
  return Math.min(0.85, 0.25 + (connectionPadding ?? 0) / 128);
}

export interface Chevron {
  readonly points: string;
}

/** Evenly spaced triangles pointing from source to target, drawn on a straight entry line. */
export function entryChevrons(
  sx: number,
  sy: number,
  tx: number,
  ty: number,
): Chevron[] {
  const length = Math.hypot(tx - sx, ty - sy);
  if (length < 1) return [];
  const ux = (tx - sx) / length;
  const uy = (ty - sy) / length;
  const start = Math.min(20, 0.2 * length);
  const end = Math.max(start, length - 16);
  const count = Math.max(3, Math.min(16, Math.floor((end - start) / 22) + 1));
  const at = (distance: number): Chevron => {
    const cx = sx + ux * distance;
    const cy = sy + uy * distance;
    const tip = [cx + ux * 7, cy + uy * 7];
    const base = [cx - ux * 7, cy - uy * 7];
    const side = [-uy * 4.5, ux * 4.5];
    return {
      points: `${tip[0]},${tip[1]} ${base[0] + side[0]},${base[1] + side[1]} ${base[0] - side[0]},${base[1] - side[1]}`,
    };
  };
  if (count === 1) return [at((start + end) / 2)];
  return Array.from({ length: count }, (_, index) =>
    at(start + ((end - start) * index) / (count - 1)),
  );
}
