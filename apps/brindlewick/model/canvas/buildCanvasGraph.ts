/** The canvas graph of one scope, rebuilt from the project after every change; nothing of it is stored. */
import {
  findEvent,
  getActiveScope,
  getActiveSequenceId,
  scopeKey,
} from "../lookups";
import type { CanvasScope, StoryProject } from "../project";
import { asRecord } from "../recordAccess";
import { indexScriptBlocks } from "../scriptBlocks";
import type { StoryFinding } from "../storyFinding";
import type { AuthoringDisplay } from "./canvasBadges";
import { textCounter } from "./eventTextCounts";
import type { NodeColors } from "./canvasColors";
import type {
  CanvasGraph,
  CanvasLayerMode,
  StoryCanvasEdge,
  StoryCanvasNode,
  Viewport,
} from "./canvasGraphTypes";
import { applyCanvasLayerMode } from "./canvasLayerMode";
import {
  placeWorkspaceAttachments,
  pushWorkspaceNode,
} from "./canvasWorkspace";
import { buildDialogueScopeGraph } from "./dialogueScopeGraph";
import { buildEventScopeGraph } from "./eventScopeGraph";
import { insertRouteGates } from "./routeGates";
import { buildSequenceScopeGraph, sequenceOfScope } from "./sequenceScopeGraph";
import { buildStoryFileTree } from "./storyFileTree";
import type { LogicItemDescribers } from "./logicPreview";
import { storedPositions } from "./storedPositions";
import type { GraphContext } from "./storyNodes";

export interface CanvasGraphOptions {
  readonly nodeColors?: NodeColors;
  readonly scope?: CanvasScope;
  readonly gridSize?: number;
  readonly authoringDisplay?: AuthoringDisplay;
  readonly canvasLayerMode?: CanvasLayerMode;
  readonly logicItems?: LogicItemDescribers;
}

function isViewport(value: unknown): value is Viewport {
  const viewport = asRecord(value);
  return (
    typeof viewport.x === "number" &&
    typeof viewport.y === "number" &&
    typeof viewport.zoom === "number"
  );
}

export function buildCanvasGraph(
  project: StoryProject,
  options: CanvasGraphOptions = {},
): CanvasGraph {
  const scope = options.scope ?? getActiveScope(project);
  const key = scopeKey(scope);
  const layer = options.canvasLayerMode ?? "visual";
  const gridSize = options.gridSize ?? 24;
  const context: GraphContext = {
    project,
    scope,
    scopeKey: key,
    nodeColors: options.nodeColors,
    stored: storedPositions(project, key),
    describers: options.logicItems,
    layer,
    nodes: [],
    edges: [],
  };
  const blocks = indexScriptBlocks(project);
  const counter = textCounter(project);

  if (scope?.kind === "dialogue") {
    const event = findEvent(project, scope.eventId);
    const dialogue = event?.dialogues.find(
      (candidate) => candidate.id === scope.id,
    );
    if (event && dialogue) {
      buildDialogueScopeGraph(context, event, dialogue, blocks);
      insertRouteGates(context, layer, event.id);
      pushWorkspaceNode(context, scope, gridSize);
    }
  } else if (scope?.kind === "event") {
    const event = findEvent(project, scope.id);
    if (event) {
      buildEventScopeGraph(
        context,
        event,
        blocks,
        options.authoringDisplay,
        counter,
      );
      insertRouteGates(context, layer, event.id);
      pushWorkspaceNode(context, scope, gridSize);
    }
  } else {
    buildSequenceScopeGraph(
      context,
      sequenceOfScope(context),
      options.authoringDisplay,
      counter,
    );
    insertRouteGates(context, layer, undefined);
  }
  applyCanvasLayerMode(context, layer);

  const nodes =
    scope?.kind === "event" || scope?.kind === "dialogue"
      ? placeWorkspaceAttachments(context.nodes, {
          gridSize,
          preserveWorkspace: true,
        })
      : context.nodes;
  const scopeViewport = asRecord(project.canvas.scopes?.[key]).viewport;
  const viewport = isViewport(scopeViewport)
    ? scopeViewport
    : isViewport(project.canvas.viewport)
      ? project.canvas.viewport
      : undefined;
  return {
    nodes,
    edges: context.edges,
    files: buildStoryFileTree(project),
    ...(viewport ? { viewport } : {}),
    activeSequenceId: getActiveSequenceId(project),
  };
}

export function findBrokenCanvasEdges(
  nodes: readonly StoryCanvasNode[],
  edges: readonly StoryCanvasEdge[],
): StoryFinding[] {
  const ids = new Set(nodes.map((node) => node.id));
  const findings: StoryFinding[] = [];
  for (const edge of edges) {
    if (!ids.has(edge.source)) {
      findings.push({
        code: "broken_transition",
        severity: "error",
        message: `Canvas edge "${edge.id}" has missing source node "${edge.source}".`,
        id: edge.id,
        ref: edge.source,
      });
    }
    if (!ids.has(edge.target)) {
      findings.push({
        code: "broken_transition",
        severity: "error",
        message: `Canvas edge "${edge.id}" has missing target node "${edge.target}".`,
        id: edge.id,
        ref: edge.target,
      });
    }
  }
  return findings;
}
