/** What a canvas rule hands the root: an edit result plus the label of its commit. */
import type { ProjectEditResult } from "../editResult";
import type { StoryCanvasNode } from "../canvas/canvasGraphTypes";
import type { CanvasScope } from "../project";

export const CANVAS_COMMIT_LABEL = "Canvas updated";

export interface CanvasEdit extends ProjectEditResult {
  /** Undo and activity-log label; absent on a refusal. */
  readonly label?: string;
  /** True when the rule asks the root to clear its selection. */
  readonly clearSelection?: boolean;
}

/** The nodes drawn now and the scope they belong to: what every rule reads besides the project. */
export interface CanvasContext {
  readonly nodes: readonly StoryCanvasNode[];
  readonly scope: CanvasScope | undefined;
}

export const detail = (
  node: StoryCanvasNode,
  key: string,
): string | undefined => {
  const value = node.data.details[key];
  return typeof value === "string" ? value : undefined;
};

export const recordDetail = <T>(
  node: StoryCanvasNode,
  key: string,
): T | undefined => {
  const value = node.data.details[key];
  return value !== null && typeof value === "object" ? (value as T) : undefined;
};

/** The event a nested scope shows: the event itself, or the dialogue's event. */
export function scopeEventId(
  scope: CanvasScope | undefined,
): string | undefined {
  if (scope?.kind === "event") return scope.id;
  if (scope?.kind === "dialogue") return scope.eventId;
  return undefined;
}

export const pluralNodes = (count: number) =>
  `${count} ${count === 1 ? "node" : "nodes"}`;

/** Rules also name kinds older graphs drew (branch, outcome, knowledge ...), so they compare plain text. */
export const kindOf = (node: StoryCanvasNode): string => node.data.kind;
