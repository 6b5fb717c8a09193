/** What every story edit returns, and the small pieces all edit operations share. */
import type { Conditions, Consequence, LogicBundle } from "./logic";
import { withNormalizedLogic, type LogicFields } from "./logicMirror";
import { scopeKey } from "./lookups";
import type { CanvasScope, CanvasState, StoryEvent, StoryProject, Transition } from "./project";
import { omitKeys, type JsonRecord } from "./recordAccess";

export interface EditSelection {
  readonly type: "node" | "edge" | "canonSuggestion" | "dataObject";
  readonly id: string;
}

/** A refusal is the same project object with a message; callers compare by identity. */
export interface ProjectEditResult {
  readonly project: StoryProject;
  readonly selection?: EditSelection;
  readonly message?: string;
}

export function refuse(project: StoryProject, message: string): ProjectEditResult {
  return { project, message };
}

export const nodeSelection = (id: string): EditSelection => ({ type: "node", id });
export const edgeSelection = (transitionId: string): EditSelection => ({ type: "edge", id: `edge:transition:${transitionId}` });

export interface Point {
  readonly x: number;
  readonly y: number;
}

/** Event and dialogue scopes keep their own positions; the sequence level keeps them in `canvas.nodes`. */
export function placeNode(canvas: CanvasState, scope: CanvasScope | undefined, nodeId: string, position: Point | undefined): CanvasState {
  if (!position) return canvas;
  const point = { x: position.x, y: position.y };
  if (scope && scope.kind !== "sequence") {
    const key = scopeKey(scope);
    const entry = canvas.scopes[key] ?? { nodes: {} };
    const nodes = { ...(entry.nodes ?? {}), [nodeId]: { ...(entry.nodes?.[nodeId] ?? {}), position: point } };
    return { ...canvas, scopes: { ...canvas.scopes, [key]: { ...entry, nodes } } };
  }
  const nodes = canvas.nodes ?? {};
  return { ...canvas, nodes: { ...nodes, [nodeId]: { ...(nodes[nodeId] ?? {}), position: point } } };
}

export function replaceEvent(project: StoryProject, eventId: string, change: (event: StoryEvent) => StoryEvent): StoryProject {
  return { ...project, events: project.events.map((event) => (event.id === eventId ? change(event) : event)) };
}

/**
 * Every bare id an event's vesket text can anchor (beats, dialogues, decisions, outcomes, triggers,
 * transitions). New records stay unique across all of them, so no two lines of one text share an anchor.
 */
export function eventAnchorIds(event: StoryEvent): Set<string> {
  const ids = new Set<string>([event.id]);
  for (const beat of event.dialogueBeats) ids.add(beat.id);
  for (const dialogue of event.dialogues) {
    ids.add(dialogue.id);
    for (const beat of dialogue.beats) ids.add(beat.id);
  }
  for (const decision of event.decisions) {
    ids.add(decision.id);
    for (const outcome of decision.outcomes) ids.add(outcome.id);
  }
  for (const trigger of event.dialogueStarts) ids.add(trigger.id);
  for (const transition of event.transitions) ids.add(transition.id);
  return ids;
}

/** Drops transitions that start or end at one of the nodes, in the one event or in every event. */
export function withoutTransitionsAt(transitions: readonly Transition[], nodes: ReadonlySet<string>): Transition[] {
  return transitions.filter((transition) => !nodes.has(transition.from) && !nodes.has(transition.to));
}

const CONDITION_KEYS = ["availability", "conditions", "displayCondition"] as const;

/** A patch value of `undefined` removes the field: optional fields are absent, never undefined. */
function withoutUndefined(record: JsonRecord): JsonRecord {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined));
}

/**
 * The patch's keys are copied onto the record; a condition key in the patch becomes the `when` of the record's
 * logic and `consequences` its `then`; a patch `logic` replaces the old one first. The plain fields then mirror
 * the bundle again.
 */
export function patchWithLogic<T extends object>(
  record: T,
  patch: Readonly<Record<string, unknown>>,
  ownerId: string,
  project: Pick<StoryProject, "logicVariables">,
  fields: LogicFields,
): T {
  const base = record as unknown as JsonRecord;
  let logic: JsonRecord = { ...((patch.logic ?? base.logic ?? {}) as JsonRecord) };
  const touchesLogic = "logic" in patch || CONDITION_KEYS.some((key) => key in patch) || "consequences" in patch;
  if (!touchesLogic) return withoutUndefined({ ...base, ...patch }) as T;
  const conditionKey = CONDITION_KEYS.find((key) => key in patch);
  if (conditionKey !== undefined) logic = { ...logic, when: patch[conditionKey] as Conditions | undefined };
  else if (!("logic" in patch) && base[fields.conditionKey] !== undefined) logic = { ...logic, when: base[fields.conditionKey] };
  if (fields.consequences && "consequences" in patch) logic = { ...logic, then: patch.consequences as Consequence[] | undefined };
  const merged = omitKeys(withoutUndefined({ ...base, ...patch }), [...CONDITION_KEYS, "consequences", "logic"]);
  merged.logic = logic as LogicBundle;
  return withNormalizedLogic(merged, ownerId, project.logicVariables ?? [], fields) as unknown as T;
}
