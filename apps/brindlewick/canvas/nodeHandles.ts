/** Which handles a story node shows: a pure reading of its data, shared by the node component and its tests. */
import type { StoryNodeData } from "../model/canvas/canvasGraphTypes";

export interface NodeHandles {
  readonly target: boolean;
  /** The general source handle on the right; decisions use one handle per option instead. */
  readonly source: boolean;
}

const NO_TARGET = new Set([
  "start",
  "sequence",
  "missingRef",
  "dialogueStart",
  "workspace",
  "endAdder",
]);
const NO_SOURCE = new Set([
  "missingRef",
  "sequence",
  "workspace",
  "endAdder",
  "decision",
]);

export function isTerminalNode(data: StoryNodeData): boolean {
  return data.details.terminal === true || data.badges.includes("terminal");
}

export function hasOutcomePorts(data: StoryNodeData): boolean {
  return (
    data.canvasLayerMode === "logic" &&
    Array.isArray(data.details.logicOutcomePorts) &&
    data.details.logicOutcomePorts.length > 0
  );
}

export function nodeHandles(data: StoryNodeData): NodeHandles {
  const kind: string = data.kind;
  if (kind === "boundary") {
    const output = data.details.direction === "output";
    return { target: output, source: !output };
  }
  if (kind === "routeGate") return { target: true, source: true };
  let source = !NO_SOURCE.has(kind) && !isTerminalNode(data);
  if (source && kind === "event" && hasOutcomePorts(data))
    source = data.details.hasLogicDirectOutput === true;
  return { target: !NO_TARGET.has(kind), source };
}

const BADGE_LIMIT = 22;

/** Long badges keep their first 19 characters and "...". */
export function badgeText(text: string): string {
  return text.length > BADGE_LIMIT ? `${text.slice(0, 19)}...` : text;
}

const DECISION_COUNT = /^\d+ (decision|decisions)$/;

/** Badges shown on a node: no decision counts, at most four. */
export function summaryBadges(badges: readonly string[], skip = 0): string[] {
  return badges
    .filter((badge) => !DECISION_COUNT.test(badge))
    .slice(skip, skip + 4);
}

export const optionLetter = (index: number) =>
  String.fromCharCode(65 + (index % 26));
