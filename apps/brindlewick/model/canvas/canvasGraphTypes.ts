/** The canvas graph as React Flow receives it: one node type "story" with a kind, four edge kinds. */
import type { Edge, Node } from "@xyflow/react";

export type StoryNodeKind =
  | "start"
  | "event"
  | "decision"
  | "speechBeat"
  | "directionBeat"
  | "dialogue"
  | "dialogueStart"
  | "boundary"
  | "endAdder"
  | "workspace"
  | "routeGate"
  | "missingRef";

export type StoryEdgeKind = "transition" | "entry" | "boundary" | "contains";

export type CanvasLayerMode = "visual" | "logic";

export interface InfoBadge {
  readonly kind:
    "decisions" | "outcomes" | "dialogues" | "characters" | "words";
  readonly count: number;
}

/** A condition or effect as one short line, with whether its capability is on. */
export interface LogicItemView {
  readonly text: string;
  readonly status: string;
}

export interface LogicSummary {
  readonly when: string;
  readonly then: string;
  readonly expanded: boolean;
  readonly whenItems: readonly LogicItemView[];
  readonly thenItems: readonly LogicItemView[];
  readonly warningCount: number;
}

export interface StoryNodeData extends Record<string, unknown> {
  readonly kind: StoryNodeKind;
  readonly title: string;
  readonly subtitle: string;
  readonly storyObjectId: string;
  readonly badges: readonly string[];
  readonly infoBadges: readonly InfoBadge[];
  readonly details: Readonly<Record<string, unknown>>;
  readonly accentColor?: string;
  readonly branchColor?: string;
  readonly minimapColor?: string;
  readonly collapsed?: boolean;
  readonly canvasLayerMode?: CanvasLayerMode;
  readonly logicSummary?: LogicSummary;
}

export type StoryCanvasNode = Node<StoryNodeData, "story">;

export interface StoryEdgeData extends Record<string, unknown> {
  readonly kind: StoryEdgeKind;
  readonly label: string;
  readonly canvasLayerMode?: CanvasLayerMode;
}

export type StoryCanvasEdge = Edge<StoryEdgeData>;

export interface StoryFileEntry {
  readonly id: string;
  readonly label: string;
  readonly detail: string;
  readonly group:
    | "project"
    | "runtime"
    | "validation"
    | "sequences"
    | "events"
    | "scripts"
    | "data";
}

export interface Viewport {
  readonly x: number;
  readonly y: number;
  readonly zoom: number;
}

export interface CanvasGraph {
  readonly nodes: readonly StoryCanvasNode[];
  readonly edges: readonly StoryCanvasEdge[];
  readonly files: readonly StoryFileEntry[];
  readonly viewport?: Viewport;
  readonly activeSequenceId?: string;
}
