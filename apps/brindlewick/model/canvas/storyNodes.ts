/** Building canvas records: the builder's context, nodes with their stored or default position, and edges. */
import type { Point } from "../editResult";
import type { CanvasScope, StoryProject } from "../project";
import type {
  CanvasLayerMode,
  InfoBadge,
  StoryCanvasEdge,
  StoryCanvasNode,
  StoryEdgeData,
  StoryEdgeKind,
  StoryNodeKind,
} from "./canvasGraphTypes";
import { DEFAULT_NODE_WIDTH } from "./canvasNodes";
import type { NodeColors } from "./canvasColors";
import type { LogicItemDescribers } from "./logicPreview";
import type { StoredPositions } from "./storedPositions";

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
