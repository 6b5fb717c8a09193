// What the window and the Flow Map's worker say to each other. A universe crosses once, in chunks, and after that
// only the notes whose text changed; a map comes back with its nodes and links as columns, so that neither
// side copies a hundred thousand small objects through the message channel.
import type { GraphSettings } from "../model/notesSettings";
import type { LayoutForces } from "../../suite/web/ui/forceGraph/forceLayout";
import type { FrameView } from "./graphDrawing";
import type {
  FlowEntity,
  FlowLinkColumns,
  FlowNodeKind,
  FlowNode,
} from "./flowMapModel";

/** Window to worker. */
export type FlowMapRequest =
  /** A new state of the universe: its note paths in snapshot order; texts and entities follow in chunks. */
  | {
      readonly kind: "source";
      readonly source: number;
      readonly paths: readonly string[];
    }
  /**
   * Texts of notes that the worker does not hold yet, or that changed. Copied as they are: most notes hold
   * text beyond Latin-1, which the window's thread encodes to UTF-8 ten times slower than it copies it.
   */
  | {
      readonly kind: "texts";
      readonly source: number;
      readonly paths: readonly string[];
      readonly contents: readonly string[];
    }
  /** The next entities of the universe, in the index's order. */
  | {
      readonly kind: "entities";
      readonly source: number;
      readonly entities: readonly FlowEntity[];
    }
  /** Builds (or reuses) the map of the latest complete source and lays it out. */
  | {
      readonly kind: "build";
      readonly build: number;
      readonly source: number;
      readonly settings: GraphSettings;
      readonly activePath: string | null;
      readonly forces: LayoutForces;
    }
  /** A node the user drags: it stays there, and the next layout starts it there. */
  | {
      readonly kind: "moved";
      readonly id: string;
      readonly x: number;
      readonly y: number;
    }
  /** A full frame of a large map's layout as it is now. */
  | {
      readonly kind: "draw";
      readonly build: number;
      readonly frame: number;
      readonly view: FrameView;
    };

/**
 * A map's nodes as columns: cloned into the window, 10,000 node records with their tag and alias lists cost
 * its thread a long task; a few arrays of plain values a fraction of it.
 */
export interface PackedNodes {
  readonly ids: readonly string[];
  readonly labels: readonly string[];
  readonly degrees: Uint32Array;
  /** Index into `nodeKinds`. */
  readonly kinds: Uint8Array;
  /** Types and colours repeat across thousands of nodes: each is sent once, and nodes name its position. */
  readonly typeTable: readonly string[];
  readonly types: Uint32Array;
  readonly colorTable: readonly string[];
  readonly colors: Uint32Array;
  /** Whether a node has a path: 0 none, 1 its id (a note), 2 the one in `otherPaths`. */
  readonly pathKinds: Uint8Array;
  readonly otherPaths: readonly (readonly [at: number, path: string])[];
  /** The groups that are not the node's type, and the unresolved targets, by node position. */
  readonly otherGroups: readonly (readonly [at: number, group: string])[];
  readonly unresolvedTargets: readonly (readonly [
    at: number,
    target: string,
  ])[];
  /** Every node's tags one after another; `tagEnds[at]` is where node `at`'s end. */
  readonly tags: readonly string[];
  readonly tagEnds: Uint32Array;
  readonly aliases: readonly string[];
  readonly aliasEnds: Uint32Array;
}

/** Worker to window. */
export type FlowMapReply =
  /**
   * The next nodes of a map, in order, ahead of its "graph" reply: taken in and made into records a chunk
   * per task, a large map's nodes no longer hold one frame of the window.
   */
  | {
      readonly kind: "nodes";
      readonly build: number;
      readonly nodes: PackedNodes;
    }
  /** The map itself, once all its nodes have been sent. */
  | {
      readonly kind: "graph";
      readonly build: number;
      readonly links: FlowLinkColumns;
      /** Where a large map's layout starts (x0, y0, x1, y1 ...); a small one is laid out by the view. */
      readonly positions?: Float64Array;
    }
  | {
      readonly kind: "positions";
      readonly build: number;
      readonly positions: Float64Array;
      readonly done: boolean;
    }
  /** The frame asked for; without a bitmap when its map is gone, or (`unable`) where no frame can be drawn here. */
  | {
      readonly kind: "frame";
      readonly build: number;
      readonly frame: number;
      readonly bitmap?: ImageBitmap;
      readonly unable?: true;
    };

export const nodeKinds: readonly FlowNodeKind[] = ["note", "tag", "unresolved"];

/** Most nodes per "nodes" reply. */
export const nodeChunk = 1000;

/** Each distinct text once, and every value's position in that list. */
function tabled(values: Iterable<string>, count: number) {
  const table: string[] = [];
  const at = new Map<string, number>();
  const positions = new Uint32Array(count);
  let next = 0;
  for (const value of values) {
    let position = at.get(value);
    if (position === undefined) {
      position = table.push(value) - 1;
      at.set(value, position);
    }
    positions[next++] = position;
  }
  return { table, positions };
}

export function packNodes(nodes: readonly FlowNode[]): PackedNodes {
  const count = nodes.length;
  const types = tabled(
    nodes.map((node) => node.type),
    count,
  );
  const colors = tabled(
    nodes.map((node) => node.color),
    count,
  );
  const packed = {
    ids: new Array<string>(count),
    labels: new Array<string>(count),
    degrees: new Uint32Array(count),
    kinds: new Uint8Array(count),
    typeTable: types.table,
    types: types.positions,
    colorTable: colors.table,
    colors: colors.positions,
    pathKinds: new Uint8Array(count),
    otherPaths: [] as [number, string][],
    otherGroups: [] as [number, string][],
    unresolvedTargets: [] as [number, string][],
    tags: [] as string[],
    tagEnds: new Uint32Array(count),
    aliases: [] as string[],
    aliasEnds: new Uint32Array(count),
  };
  nodes.forEach((node, at) => {
    packed.ids[at] = node.id;
    packed.labels[at] = node.label;
    packed.degrees[at] = node.degree;
    packed.kinds[at] = nodeKinds.indexOf(node.kind);
    if (node.path === node.id) packed.pathKinds[at] = 1;
    else if (node.path !== undefined) {
      packed.pathKinds[at] = 2;
      packed.otherPaths.push([at, node.path]);
    }
    if (node.group !== node.type) packed.otherGroups.push([at, node.group]);
    if (node.unresolvedTarget !== undefined)
      packed.unresolvedTargets.push([at, node.unresolvedTarget]);
    packed.tagEnds[at] = packed.tags.push(...node.tags);
    packed.aliasEnds[at] = packed.aliases.push(...node.aliases);
  });
  return packed;
}

/** The nodes as the map gave them. */
export function unpackNodes(packed: PackedNodes): FlowNode[] {
  const otherPaths = new Map(packed.otherPaths);
  const otherGroups = new Map(packed.otherGroups);
  const unresolvedTargets = new Map(packed.unresolvedTargets);
  return packed.ids.map((id, at) => {
    const pathKind = packed.pathKinds[at];
    const path = pathKind === 1 ? id : otherPaths.get(at);
    const type = packed.typeTable[packed.types[at]!]!;
    const unresolvedTarget = unresolvedTargets.get(at);
    return {
      id,
      label: packed.labels[at]!,
      type,
      ...(path === undefined ? {} : { path }),
      degree: packed.degrees[at]!,
      group: otherGroups.get(at) ?? type,
      tags: packed.tags.slice(
        at === 0 ? 0 : packed.tagEnds[at - 1],
        packed.tagEnds[at],
      ),
      aliases: packed.aliases.slice(
        at === 0 ? 0 : packed.aliasEnds[at - 1],
        packed.aliasEnds[at],
      ),
      kind: nodeKinds[packed.kinds[at]!]!,
      ...(unresolvedTarget === undefined ? {} : { unresolvedTarget }),
      color: packed.colorTable[packed.colors[at]!]!,
    };
  });
}

type NodesReply = Extract<FlowMapReply, { kind: "nodes" }>;

/**
 * Gathers a map's nodes as their replies arrive, each chunk made into records on arrival; the map's "graph"
 * reply takes them. Chunks of another build start over: only the latest map is ever gathered.
 */
export function nodeAssembly() {
  let build = -1;
  let nodes: FlowNode[] = [];
  return {
    add(reply: NodesReply): void {
      if (reply.build !== build) {
        build = reply.build;
        nodes = [];
      }
      for (const node of unpackNodes(reply.nodes)) nodes.push(node);
    },
    /** The nodes gathered for `mapBuild` (none when its map has none); the assembly starts over. */
    take(mapBuild: number): FlowNode[] {
      const taken = mapBuild === build ? nodes : [];
      build = -1;
      nodes = [];
      return taken;
    },
  };
}

/** The buffers a reply hands over instead of copying. */
export function transferables(reply: FlowMapReply): Transferable[] {
  if (reply.kind === "positions") return [reply.positions.buffer];
  if (reply.kind === "frame") return reply.bitmap ? [reply.bitmap] : [];
  if (reply.kind === "nodes") {
    const { nodes } = reply;
    return [
      nodes.degrees.buffer,
      nodes.kinds.buffer,
      nodes.types.buffer,
      nodes.colors.buffer,
      nodes.pathKinds.buffer,
      nodes.tagEnds.buffer,
      nodes.aliasEnds.buffer,
    ];
  }
  const { links } = reply;
  return [
    links.sources.buffer,
    links.targets.buffer,
    links.types.buffer,
    links.strengths.buffer,
    links.directed.buffer,
    ...(reply.positions ? [reply.positions.buffer] : []),
  ];
}
