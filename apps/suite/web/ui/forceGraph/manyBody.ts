// The many-body force of a large graph: the same repulsion as d3's (Barnes-Hut with a cut-off distance), on a
// quadtree kept in flat typed arrays that is rebuilt every tick without allocating, and with whole cells beyond
// the cut-off skipped at once. On ten thousand nodes d3's object quadtree spends most of a tick in allocation and
// visits; this form takes a fraction of that, and the result is the same up to the approximation.
import type { SimulationNodeDatum } from "d3";

export interface FlatManyBody<Node extends SimulationNodeDatum> {
  (alpha: number): void;
  initialize(nodes: Node[]): void;
}

/** Points of one leaf closer than this share the leaf instead of splitting it further. */
const maxDepth = 48;

export function flatManyBody<Node extends SimulationNodeDatum>(
  strength: number,
  distanceMax: number,
  theta: number,
): FlatManyBody<Node> {
  const distanceMax2 = distanceMax * distanceMax;
  const theta2 = theta * theta;
  let nodes: Node[] = [];
  let px = new Float64Array(0);
  let py = new Float64Array(0);
  let nextInLeaf = new Int32Array(0);
  // Cells: left, top, size, the first point of a leaf (-1 empty, -2 inner cell), four children, mass, centre.
  let capacity = 0;
  let left = new Float64Array(0);
  let top = new Float64Array(0);
  let size = new Float64Array(0);
  let point = new Int32Array(0);
  let child = new Int32Array(0);
  let mass = new Float64Array(0);
  let cx = new Float64Array(0);
  let cy = new Float64Array(0);
  let cells = 0;
  let stack = new Int32Array(0);
  let seed = 1;
  // Coincident nodes are pushed apart in a random direction, as d3 does.
  const jiggle = () => {
    seed = (seed * 1664525 + 1013904223) >>> 0;
    return (seed / 4294967296 - 0.5) * 1e-6;
  };

  const grow = (needed: number) => {
    if (needed <= capacity) return;
    const next = Math.max(needed, capacity * 2, 64);
    const copy = <T extends Float64Array | Int32Array>(
      from: T,
      make: (n: number) => T,
      width = 1,
    ) => {
      const to = make(next * width);
      to.set(from);
      return to;
    };
    left = copy(left, (n) => new Float64Array(n));
    top = copy(top, (n) => new Float64Array(n));
    size = copy(size, (n) => new Float64Array(n));
    point = copy(point, (n) => new Int32Array(n));
    child = copy(child, (n) => new Int32Array(n), 4);
    mass = copy(mass, (n) => new Float64Array(n));
    cx = copy(cx, (n) => new Float64Array(n));
    cy = copy(cy, (n) => new Float64Array(n));
    capacity = next;
  };

  const newCell = (x: number, y: number, side: number, first: number) => {
    if (cells === capacity) grow(cells + 1);
    const at = cells++;
    left[at] = x;
    top[at] = y;
    size[at] = side;
    point[at] = first;
    child.fill(-1, 4 * at, 4 * at + 4);
    return at;
  };

  const quadrantOf = (cell: number, x: number, y: number) => {
    const half = size[cell]! / 2;
    return (x >= left[cell]! + half ? 1 : 0) + (y >= top[cell]! + half ? 2 : 0);
  };

  const childFor = (cell: number, quadrant: number, first: number) => {
    const half = size[cell]! / 2;
    return newCell(
      left[cell]! + (quadrant & 1 ? half : 0),
      top[cell]! + (quadrant & 2 ? half : 0),
      half,
      first,
    );
  };

  const insert = (i: number) => {
    const x = px[i]!;
    const y = py[i]!;
    let cell = 0;
    for (let depth = 0; ; depth++) {
      const first = point[cell]!;
      if (first === -1) {
        point[cell] = i;
        return;
      }
      if (first >= 0) {
        if ((px[first] === x && py[first] === y) || depth >= maxDepth) {
          nextInLeaf[i] = nextInLeaf[first]!;
          nextInLeaf[first] = i;
          return;
        }
        // Split the leaf: its point moves one level down, then this one goes on as into an inner cell.
        point[cell] = -2;
        const quadrant = quadrantOf(cell, px[first]!, py[first]!);
        child[4 * cell + quadrant] = childFor(cell, quadrant, first);
      }
      const quadrant = quadrantOf(cell, x, y);
      const next = child[4 * cell + quadrant]!;
      if (next === -1) {
        child[4 * cell + quadrant] = childFor(cell, quadrant, i);
        return;
      }
      cell = next;
    }
  };

  const build = () => {
    const n = nodes.length;
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -Infinity;
    let maxY = -Infinity;
    for (let i = 0; i < n; i++) {
      const x = (px[i] = nodes[i]!.x ?? 0);
      const y = (py[i] = nodes[i]!.y ?? 0);
      nextInLeaf[i] = -1;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
    cells = 0;
    grow(2 * n + 1);
    newCell(minX, minY, Math.max(maxX - minX, maxY - minY, 1) * (1 + 1e-9), -1);
    for (let i = 0; i < n; i++) insert(i);
    // Children are made after their parents: one backward pass sums every cell's mass and centre.
    for (let cell = cells - 1; cell >= 0; cell--) {
      const first = point[cell]!;
      if (first >= 0) {
        let count = 0;
        for (let p = first; p !== -1; p = nextInLeaf[p]!) count++;
        mass[cell] = count;
        cx[cell] = px[first]!;
        cy[cell] = py[first]!;
        continue;
      }
      let total = 0;
      let x = 0;
      let y = 0;
      for (let quadrant = 0; quadrant < 4; quadrant++) {
        const next = child[4 * cell + quadrant]!;
        if (next === -1) continue;
        total += mass[next]!;
        x += mass[next]! * cx[next]!;
        y += mass[next]! * cy[next]!;
      }
      mass[cell] = total;
      cx[cell] = total > 0 ? x / total : 0;
      cy[cell] = total > 0 ? y / total : 0;
    }
  };

  const force = ((alpha: number) => {
    const n = nodes.length;
    if (n === 0) return;
    build();
    if (stack.length < 4 * maxDepth + 8)
      stack = new Int32Array(4 * maxDepth + 8);
    const pull = strength * alpha;
    for (let i = 0; i < n; i++) {
      const x0 = px[i]!;
      const y0 = py[i]!;
      let vx = 0;
      let vy = 0;
      let depth = 0;
      stack[depth++] = 0;
      while (depth > 0) {
        const cell = stack[--depth]!;
        if (mass[cell] === 0) continue;
        const side = size[cell]!;
        // No point of a cell wholly beyond the cut-off acts on this node.
        const outX =
          x0 < left[cell]!
            ? left[cell]! - x0
            : x0 > left[cell]! + side
              ? x0 - left[cell]! - side
              : 0;
        const outY =
          y0 < top[cell]!
            ? top[cell]! - y0
            : y0 > top[cell]! + side
              ? y0 - top[cell]! - side
              : 0;
        if (outX * outX + outY * outY >= distanceMax2) continue;
        let dx = cx[cell]! - x0;
        let dy = cy[cell]! - y0;
        let l = dx * dx + dy * dy;
        const first = point[cell]!;
        if ((side * side) / theta2 < l) {
          if (l < distanceMax2) {
            if (dx === 0) ((dx = jiggle()), (l += dx * dx));
            if (dy === 0) ((dy = jiggle()), (l += dy * dy));
            if (l < 1) l = Math.sqrt(l);
            const w = (pull * mass[cell]!) / l;
            vx += dx * w;
            vy += dy * w;
          }
          continue;
        }
        if (first < 0) {
          for (let quadrant = 0; quadrant < 4; quadrant++) {
            const next = child[4 * cell + quadrant]!;
            if (next !== -1) stack[depth++] = next;
          }
          continue;
        }
        if (l >= distanceMax2) continue;
        if (first !== i || nextInLeaf[first] !== -1) {
          if (dx === 0) ((dx = jiggle()), (l += dx * dx));
          if (dy === 0) ((dy = jiggle()), (l += dy * dy));
          if (l < 1) l = Math.sqrt(l);
        }
        for (let p = first; p !== -1; p = nextInLeaf[p]!) {
          if (p === i) continue;
          const w = pull / l;
          vx += dx * w;
          vy += dy * w;
        }
      }
      const node = nodes[i]!;
      node.vx = (node.vx ?? 0) + vx;
      node.vy = (node.vy ?? 0) + vy;
    }
  }) as FlatManyBody<Node>;

  force.initialize = (next: Node[]) => {
    nodes = next;
    const n = nodes.length;
    if (px.length < n) {
      px = new Float64Array(n);
      py = new Float64Array(n);
      nextInLeaf = new Int32Array(n);
    }
  };
  return force;
}
