/**
 * The size and handles React Flow knows of each canvas node. React Flow draws every node whose handles it has
 * not measured, in view or not, so a story of a thousand events would mount a thousand node cards before its
 * first frame. A node never drawn is given an estimated size and the handles its edges use instead; the
 * view then draws only the nodes in view, and React Flow measures each one the first time it is drawn.
 */
import {
  applyNodeChanges,
  Position,
  useStoreApi,
  useUpdateNodeInternals,
  type NodeChange,
  type NodeHandle,
} from "@xyflow/react";
import { useEffect } from "react";
import type {
  StoryCanvasEdge,
  StoryCanvasNode,
  StoryNodeData,
} from "../model/canvas/canvasGraphTypes";
import { defaultNodeSize, nodeSize } from "../model/canvas/canvasNodes";
import { hasOutcomePorts, nodeHandles } from "./nodeHandles";

// Measured sizes are whole pixels: an estimate off by half a pixel always differs from the node as drawn,
// so React Flow measures it, and its real handles replace the estimated ones, the first time it is drawn.
const UNMEASURED = 0.5;

interface HandleUse {
  readonly source: Set<string | null>;
  readonly target: Set<string | null>;
}

function handleUses(edges: readonly StoryCanvasEdge[]): Map<string, HandleUse> {
  const uses = new Map<string, HandleUse>();
  const of = (id: string) => {
    let use = uses.get(id);
    if (!use) uses.set(id, (use = { source: new Set(), target: new Set() }));
    return use;
  };
  for (const edge of edges) {
    of(edge.source).source.add(edge.sourceHandle ?? null);
    of(edge.target).target.add(edge.targetHandle ?? null);
  }
  return uses;
}

const listed = (value: unknown): Record<string, unknown>[] =>
  Array.isArray(value) ? (value as Record<string, unknown>[]) : [];
const idsOf = (value: unknown, key: "id" | "handleId") =>
  listed(value).flatMap((entry) =>
    typeof entry[key] === "string" ? [entry[key] as string] : [],
  );

/**
 * The handles the node component draws for this node. An edge to a handle the node does not draw is not
 * drawn once the node is measured, so an estimate must not draw it either.
 */
export function drawnHandles(data: StoryNodeData): HandleUse {
  const source = new Set<string | null>();
  const target = new Set<string | null>();
  if (data.kind === "routeGate") {
    target.add(null);
    source.add(
      listed(data.details.routeOptions).length > 0 ? "route:output" : null,
    );
  } else if (data.kind === "decision") {
    target.add(null);
    for (const id of idsOf(data.details.options, "handleId")) source.add(id);
  } else {
    const handles = nodeHandles(data);
    if (handles.target) target.add(null);
    if (handles.source) source.add(null);
  }
  if (hasOutcomePorts(data))
    for (const id of idsOf(data.details.logicOutcomePorts, "id"))
      source.add(id);
  return { source, target };
}

// Sources on the right edge, targets on the left, at mid height: where the node components put them. Only
// the handles some edge uses and the node draws.
function estimatedHandles(
  width: number,
  height: number,
  used: HandleUse | undefined,
  drawn: HandleUse,
): NodeHandle[] {
  const handle = (
    type: "source" | "target",
    handleId: string | null,
  ): NodeHandle => ({
    id: handleId,
    type,
    position: type === "source" ? Position.Right : Position.Left,
    x: type === "source" ? width : 0,
    y: height / 2,
    width: 1,
    height: 1,
  });
  const of = (type: "source" | "target") =>
    [...(used?.[type] ?? [])]
      .filter((handleId) => drawn[type].has(handleId))
      .map((handleId) => handle(type, handleId));
  return [...of("source"), ...of("target")];
}

const wasDrawn = (node: StoryCanvasNode | undefined) =>
  Boolean(node?.measured?.width && node.measured.height && !node.handles);

/**
 * The nodes of a new graph with what React Flow needs to draw only those in view: a node drawn before keeps
 * its measured size (React Flow keeps its measured handles with it); any other is given an estimate.
 */
export function withKnownGeometry(
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
  previous: readonly StoryCanvasNode[],
): StoryCanvasNode[] {
  const before = new Map(previous.map((node) => [node.id, node]));
  let uses: Map<string, HandleUse> | undefined;
  return nodes.map((node) => {
    if (node.measured?.width && node.measured.height) return node;
    const drawn = before.get(node.id);
    if (wasDrawn(drawn)) return { ...node, measured: drawn!.measured };
    uses ??= handleUses(edges);
    const size = nodeSize(node, defaultNodeSize(node.data.kind));
    const width = size.width + UNMEASURED;
    const height = size.height + UNMEASURED;
    return {
      ...node,
      measured: { width, height },
      handles: estimatedHandles(
        width,
        height,
        uses.get(node.id),
        drawnHandles(node.data),
      ),
    };
  });
}

/** React Flow's changes applied; a node it has measured drops its estimated handles for the measured ones. */
export function applyMeasuredChanges(
  changes: NodeChange<StoryCanvasNode>[],
  nodes: StoryCanvasNode[],
): StoryCanvasNode[] {
  const next = applyNodeChanges(changes, nodes);
  const measured = new Set(
    changes.flatMap((change) =>
      change.type === "dimensions" && change.dimensions ? [change.id] : [],
    ),
  );
  if (measured.size === 0) return next;
  return next.map((node) => {
    if (!measured.has(node.id) || !node.handles) return node;
    const { handles: _estimated, ...rest } = node;
    void _estimated;
    return rest;
  });
}

/**
 * Inside the flow: once the nodes of a rebuild are shown, the nodes in view read their handles again, since a
 * rebuild may move a handle without changing the node's size. `takeRebuild` answers whether `nodes` came
 * from a rebuild not yet measured.
 */
export function RemeasureDrawnNodes(props: {
  readonly nodes: readonly StoryCanvasNode[];
  readonly takeRebuild: () => boolean;
}): null {
  const store = useStoreApi();
  const update = useUpdateNodeInternals();
  const { nodes, takeRebuild } = props;
  useEffect(() => {
    if (!takeRebuild()) return;
    const drawn = store
      .getState()
      .domNode?.querySelectorAll<HTMLElement>(".react-flow__node[data-id]");
    const ids = [...(drawn ?? [])].map((element) => element.dataset.id!);
    if (ids.length > 0) update(ids);
  }, [nodes, takeRebuild, store, update]);
  return null;
}
