/** Building canvas records: nodes with their stored or default position, edges, and a transition's edge data. */
import {
  countConditions,
  describeConditions,
  describeConsequence,
  type Conditions,
  type Consequence,
} from "../logic";
import type { CanvasScope, StoryProject, Transition } from "../project";
import { asRecord } from "../recordAccess";
import type {
  CanvasLayerMode,
  InfoBadge,
  LogicItemView,
  StoryCanvasEdge,
  StoryCanvasNode,
  StoryEdgeData,
  StoryEdgeKind,
  StoryNodeKind,
} from "./canvasGraphTypes";
import { DEFAULT_NODE_WIDTH } from "./canvasNodes";
import type { NodeColors } from "./canvasColors";

/**
 * How conditions and effects become short items with a capability status. The logic editors own these
 * describers; the builder takes them as options and falls back to the plain summaries without them.
 */
export interface LogicItemDescribers {
  readonly conditionItems: (
    project: StoryProject,
    conditions: Conditions | undefined,
    limit?: number,
  ) => readonly LogicItemView[];
  readonly consequenceItems: (
    project: StoryProject,
    effects: readonly Consequence[],
    limit?: number,
  ) => readonly LogicItemView[];
}

export interface Point {
  readonly x: number;
  readonly y: number;
}

interface StoredEntry {
  readonly position?: Point;
  readonly collapsed?: boolean;
}

/** Positions as stored for one scope: the scope's own entries first, then the canvas-wide ones. */
export interface StoredPositions {
  entry(id: string): StoredEntry | undefined;
  position(id: string): Point | undefined;
}

function isPoint(value: unknown): value is Point {
  const point = asRecord(value);
  return (
    typeof point.x === "number" &&
    typeof point.y === "number" &&
    Number.isFinite(point.x) &&
    Number.isFinite(point.y)
  );
}

export function storedPositions(
  project: StoryProject,
  scopeKey: string,
): StoredPositions {
  const scoped = asRecord(asRecord(project.canvas.scopes?.[scopeKey]).nodes);
  const global = asRecord(project.canvas.nodes);
  const entry = (id: string) =>
    (scoped[id] ?? global[id]) as StoredEntry | undefined;
  return {
    entry,
    position(id) {
      const own = asRecord(scoped[id]).position;
      if (isPoint(own)) return own;
      const shared = asRecord(global[id]).position;
      return isPoint(shared) ? shared : undefined;
    },
  };
}

export interface GraphContext {
  readonly project: StoryProject;
  readonly scope: CanvasScope | undefined;
  readonly scopeKey: string;
  readonly nodeColors: NodeColors | undefined;
  readonly stored: StoredPositions;
  readonly describers: LogicItemDescribers | undefined;
  readonly layer: CanvasLayerMode;
  readonly nodes: StoryCanvasNode[];
  readonly edges: StoryCanvasEdge[];
}

export interface NodeSpec {
  readonly id: string;
  readonly kind: StoryNodeKind;
  readonly title: string;
  readonly subtitle?: string;
  readonly position: Point;
  readonly badges?: readonly string[];
  readonly infoBadges?: readonly InfoBadge[];
  readonly details?: Readonly<Record<string, unknown>>;
  readonly width?: number;
  readonly height?: number;
  readonly draggable?: boolean;
  readonly selectable?: boolean;
  readonly zIndex?: number;
  /** Placed by the builder whatever is stored (ports, working area). */
  readonly autoPosition?: boolean;
}

const text = (value: unknown) =>
  typeof value === "string" ? value : undefined;

function defaultZIndex(kind: StoryNodeKind): number {
  if (kind === "workspace") return 0;
  if (kind === "routeGate") return 3;
  return 2;
}

export function pushStoryNode(
  context: GraphContext,
  spec: NodeSpec,
): StoryCanvasNode {
  const details = spec.details ?? {};
  const entry = context.stored.entry(spec.id);
  const position = spec.autoPosition
    ? spec.position
    : (context.stored.position(spec.id) ?? spec.position);
  const width = spec.width ?? DEFAULT_NODE_WIDTH;
  const node: StoryCanvasNode = {
    id: spec.id,
    type: "story",
    position: { x: position.x, y: position.y },
    ...(spec.draggable !== undefined ? { draggable: spec.draggable } : {}),
    ...(spec.selectable !== undefined ? { selectable: spec.selectable } : {}),
    zIndex: spec.zIndex ?? defaultZIndex(spec.kind),
    width,
    ...(spec.height !== undefined ? { height: spec.height } : {}),
    ...(spec.width !== undefined || spec.height !== undefined
      ? {
          style: {
            width,
            ...(spec.height !== undefined ? { height: spec.height } : {}),
          },
        }
      : {}),
    data: {
      kind: spec.kind,
      title: spec.title,
      subtitle: spec.subtitle ?? "",
      storyObjectId: spec.id,
      badges: spec.badges ?? [],
      infoBadges: spec.infoBadges ?? [],
      details,
      accentColor: text(details.accentColor) ?? context.nodeColors?.[spec.kind],
      ...(text(details.branchColor) !== undefined
        ? { branchColor: text(details.branchColor) }
        : {}),
      ...(text(details.minimapColor) !== undefined
        ? { minimapColor: text(details.minimapColor) }
        : {}),
      ...(typeof entry?.collapsed === "boolean"
        ? { collapsed: entry.collapsed }
        : {}),
      canvasLayerMode: context.layer,
    },
  };
  context.nodes.push(node);
  return node;
}

export function makeEdge(
  id: string,
  source: string,
  target: string,
  kind: StoryEdgeKind,
  label: string,
  extra: Readonly<Record<string, unknown>> = {},
  sourceHandle?: string,
): StoryCanvasEdge {
  return {
    id,
    source,
    target,
    label,
    ...(sourceHandle !== undefined ? { sourceHandle } : {}),
    animated: false,
    data: { ...extra, kind, label } as StoryEdgeData,
  };
}

const ITEM_LIMIT = 2;

export function conditionPreview(
  context: GraphContext,
  conditions: Conditions | undefined,
) {
  const items =
    context.describers?.conditionItems(context.project, conditions) ?? [];
  const texts =
    items.length > 0
      ? items.slice(0, ITEM_LIMIT).map((item) => item.text)
      : describeConditions(conditions).slice(0, ITEM_LIMIT);
  return { items, texts };
}

export function effectPreview(
  context: GraphContext,
  effects: readonly Consequence[],
) {
  const items =
    context.describers?.consequenceItems(context.project, effects) ?? [];
  const texts =
    items.length > 0
      ? items.slice(0, ITEM_LIMIT).map((item) => item.text)
      : effects.slice(0, 1).map(describeConsequence);
  return { items, texts };
}

/** The edge data of a transition: its role, logic, order and, for a route, a preview of its logic. */
export function transitionEdgeData(
  context: GraphContext,
  transition: Transition,
): Record<string, unknown> {
  const conditions = transition.logic?.when ?? transition.conditions;
  const consequences = transition.logic?.then ?? transition.consequences ?? [];
  const carriesLogic =
    transition.mode === "fallback" ||
    countConditions(conditions) > 0 ||
    consequences.length > 0;
  const routeRole = transition.role ?? (carriesLogic ? "route" : "flow");
  const mode = transition.mode ?? "conditional";
  const data: Record<string, unknown> = {
    routeRole,
    conditions,
    consequences,
    order: transition.order ?? 0,
    mode,
    customLabel: transition.label ?? "",
    routeSourceId: transition.from,
    ...(transition.logic ? { logic: transition.logic } : {}),
  };
  if (routeRole === "route") {
    const when = conditionPreview(context, conditions);
    const then = effectPreview(context, consequences);
    data.routePreview = {
      mode,
      conditions: when.texts,
      consequences: then.texts,
      conditionItems: when.items,
      consequenceItems: then.items,
      warningCount: [...when.items, ...then.items].filter(
        (item) => item.status !== "enabled",
      ).length,
    };
  }
  return data;
}

export function transitionEdge(
  context: GraphContext,
  transition: Transition,
  source: string,
  target: string,
  sourceHandle?: string,
): StoryCanvasEdge {
  const label = (transition.label ?? "").trim();
  return makeEdge(
    `edge:transition:${transition.id}`,
    source,
    target,
    "transition",
    label,
    transitionEdgeData(context, transition),
    sourceHandle,
  );
}
