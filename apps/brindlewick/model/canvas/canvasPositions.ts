/** Writing canvas positions, working areas and node panels back into the project's canvas state. */
import { placeNode, type ProjectEditResult } from "../editResult";
import { scopeKey } from "../lookups";
import type { CanvasPosition, CanvasScope, StoryProject } from "../project";
import { asRecord } from "../recordAccess";
import type { StoryCanvasNode } from "./canvasGraphTypes";
import { nodeSize } from "./canvasNodes";
import { isContentNode, WORKSPACE_MIN } from "./canvasWorkspace";
import { LOGIC_GATE_SHIFT } from "./routeGates";
import type { Point } from "../editResult";

const PLACED_BY_BUILDER = [
  "boundary:",
  "dialogue-boundary:",
  "workspace:",
  "end-adder:",
];

const isSequenceLevel = (scope: CanvasScope | undefined) =>
  scope === undefined || scope.kind === "sequence";

/** A logic-layer gate is drawn larger around the small gate's centre; the small gate's corner is what is stored. */
function storedPoint(node: StoryCanvasNode): Point {
  if (node.data.kind === "routeGate" && node.data.canvasLayerMode === "logic") {
    return {
      x: node.position.x + LOGIC_GATE_SHIFT.x,
      y: node.position.y + LOGIC_GATE_SHIFT.y,
    };
  }
  return { x: node.position.x, y: node.position.y };
}

function withPositions(
  entries: Readonly<Record<string, CanvasPosition>> | undefined,
  nodes: readonly StoryCanvasNode[],
): Record<string, CanvasPosition> {
  const next: Record<string, CanvasPosition> = {};
  for (const [id, entry] of Object.entries(entries ?? {})) {
    if (!PLACED_BY_BUILDER.some((prefix) => id.startsWith(prefix)))
      next[id] = entry;
  }
  for (const node of nodes)
    next[node.id] = { ...next[node.id], position: storedPoint(node) };
  return next;
}

export function persistCanvasPositions(
  project: StoryProject,
  nodes: readonly StoryCanvasNode[],
  scope: CanvasScope | undefined,
): StoryProject {
  const content = nodes.filter(isContentNode);
  const key = scopeKey(scope);
  const entry = asRecord(project.canvas.scopes?.[key]);
  const scopeEntry: Record<string, unknown> = {
    ...entry,
    nodes: withPositions(
      entry.nodes as Record<string, CanvasPosition> | undefined,
      content,
    ),
  };
  const workspace = nodes.find((node) => node.data.kind === "workspace");
  if (workspace) {
    const { width, height } = nodeSize(workspace, WORKSPACE_MIN);
    const manual = asRecord(entry.workspace).manual;
    scopeEntry.workspace = {
      x: workspace.position.x,
      y: workspace.position.y,
      width,
      height,
      ...(typeof manual === "boolean" ? { manual } : {}),
    };
  }
  const canvas = {
    ...project.canvas,
    scopes: { ...project.canvas.scopes, [key]: scopeEntry as never },
  };
  if (isSequenceLevel(scope))
    canvas.nodes = withPositions(project.canvas.nodes, content);
  return { ...project, canvas };
}

export function setNodePosition(
  project: StoryProject,
  nodeId: string,
  position: Point,
  scope: CanvasScope | undefined,
): StoryProject {
  return {
    ...project,
    canvas: placeNode(project.canvas, scope, nodeId, position),
  };
}

export function setAuxiliaryPanel(
  project: StoryProject,
  nodeId: string,
  panel: string,
  open: boolean,
  scope: CanvasScope | undefined,
): StoryProject {
  const change = (
    entries: Readonly<Record<string, CanvasPosition>> | undefined,
  ) => {
    const entry = asRecord(entries?.[nodeId]);
    const panels = { ...asRecord(entry.auxiliaryPanels), [panel]: open };
    return {
      ...(entries ?? {}),
      [nodeId]: {
        ...entry,
        auxiliaryPanels: panels,
      } as unknown as CanvasPosition,
    };
  };
  if (isSequenceLevel(scope))
    return {
      ...project,
      canvas: { ...project.canvas, nodes: change(project.canvas.nodes) },
    };
  const key = scopeKey(scope);
  const entry = project.canvas.scopes?.[key] ?? { nodes: {} };
  return {
    ...project,
    canvas: {
      ...project.canvas,
      scopes: {
        ...project.canvas.scopes,
        [key]: { ...entry, nodes: change(entry.nodes) },
      },
    },
  };
}

export function placeSelectedNode(
  result: ProjectEditResult,
  position: Point | undefined,
  scope: CanvasScope | undefined,
): ProjectEditResult {
  if (!position || result.selection?.type !== "node") return result;
  return {
    ...result,
    project: setNodePosition(
      result.project,
      result.selection.id,
      position,
      scope,
    ),
  };
}

/** The node's open panels as `setAuxiliaryPanel` stored them for the scope. */
export function auxiliaryPanelsOf(
  project: StoryProject,
  nodeId: string,
  scope: CanvasScope | undefined,
): Readonly<Record<string, boolean>> {
  const entries = isSequenceLevel(scope)
    ? project.canvas.nodes
    : project.canvas.scopes?.[scopeKey(scope)]?.nodes;
  const panels = asRecord(asRecord(entries?.[nodeId]).auxiliaryPanels);
  return Object.fromEntries(
    Object.entries(panels).filter(
      (entry): entry is [string, boolean] => typeof entry[1] === "boolean",
    ),
  );
}
