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
  readonly types: readonly string[];
  readonly paths: readonly (string | undefined)[];
  readonly degrees: Uint32Array;
  readonly groups: readonly string[];
  /** Index into `nodeKinds`. */
  readonly kinds: Uint8Array;
  readonly unresolvedTargets: readonly (string | undefined)[];
  readonly colors: readonly string[];
  /** Every node's tags one after another; `tagEnds[at]` is where node `at`'s end. */
  readonly tags: readonly string[];
  readonly tagEnds: Uint32Array;
  readonly aliases: readonly string[];
  readonly aliasEnds: Uint32Array;
}

/** Worker to window. */
export type FlowMapReply =
  | {
      readonly kind: "graph";
      readonly build: number;
      readonly nodes: PackedNodes;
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

export function packNodes(nodes: readonly FlowNode[]): PackedNodes {
  const count = nodes.length;
  const packed = {
    ids: new Array<string>(count),
    labels: new Array<string>(count),
    types: new Array<string>(count),
    paths: new Array<string | undefined>(count),
    degrees: new Uint32Array(count),
    groups: new Array<string>(count),
    kinds: new Uint8Array(count),
    unresolvedTargets: new Array<string | undefined>(count),
    colors: new Array<string>(count),
    tags: [] as string[],
    tagEnds: new Uint32Array(count),
    aliases: [] as string[],
    aliasEnds: new Uint32Array(count),
  };
  nodes.forEach((node, at) => {
    packed.ids[at] = node.id;
    packed.labels[at] = node.label;
    packed.types[at] = node.type;
    packed.paths[at] = node.path;
    packed.degrees[at] = node.degree;
    packed.groups[at] = node.group;
    packed.kinds[at] = nodeKinds.indexOf(node.kind);
    packed.unresolvedTargets[at] = node.unresolvedTarget;
    packed.colors[at] = node.color;
    packed.tagEnds[at] = packed.tags.push(...node.tags);
    packed.aliasEnds[at] = packed.aliases.push(...node.aliases);
  });
  return packed;
}

/** The nodes as the map gave them. */
export function unpackNodes(packed: PackedNodes): FlowNode[] {
  return packed.ids.map((id, at) => {
    const path = packed.paths[at];
    const unresolvedTarget = packed.unresolvedTargets[at];
    return {
      id,
      label: packed.labels[at]!,
      type: packed.types[at]!,
      ...(path === undefined ? {} : { path }),
      degree: packed.degrees[at]!,
      group: packed.groups[at]!,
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
      color: packed.colors[at]!,
    };
  });
}

/** The buffers a reply hands over instead of copying. */
export function transferables(reply: FlowMapReply): Transferable[] {
  if (reply.kind === "positions") return [reply.positions.buffer];
  if (reply.kind === "frame") return reply.bitmap ? [reply.bitmap] : [];
  const { sources, targets, types, strengths, directed } = reply.links;
  const { degrees, kinds, tagEnds, aliasEnds } = reply.nodes;
  return [
    degrees.buffer,
    kinds.buffer,
    tagEnds.buffer,
    aliasEnds.buffer,
    sources.buffer,
    targets.buffer,
    types.buffer,
    strengths.buffer,
    directed.buffer,
    ...(reply.positions ? [reply.positions.buffer] : []),
  ];
}
