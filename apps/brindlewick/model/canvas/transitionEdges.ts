/** A transition as a canvas edge: its role, logic, order and, for a route, a preview of its logic. */
import { countConditions } from "../logic";
import type { Transition } from "../project";
import type { StoryCanvasEdge } from "./canvasGraphTypes";
import { conditionPreview, effectPreview } from "./logicPreview";
import { makeEdge, type GraphContext } from "./storyNodes";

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
