/** Route gates: where two or more routes leave one source, one gate node gathers them and lists their order. */
import {
  countConditions,
  describeConditions,
  describeConsequence,
  orderTransitions,
  type Conditions,
  type Consequence,
  type LogicBundle,
} from "../logic";
import type {
  CanvasLayerMode,
  StoryCanvasEdge,
  StoryCanvasNode,
} from "./canvasGraphTypes";
import { conditionPreview } from "./logicPreview";
import { makeEdge, pushStoryNode, type GraphContext } from "./storyNodes";

export const GATE_SIZE = 34;
export const LOGIC_GATE_WIDTH = 168;
export const LOGIC_GATE_HEIGHT = 92;
/** Where a logic-layer gate stands relative to the small gate it replaces: both share one centre. */
export const LOGIC_GATE_SHIFT = {
  x: (LOGIC_GATE_WIDTH - GATE_SIZE) / 2,
  y: (LOGIC_GATE_HEIGHT - GATE_SIZE) / 2,
};
export const ROUTE_OUTPUT_HANDLE = "route:output";

interface RouteData {
  readonly routeSourceId?: string;
  readonly conditions?: Conditions;
  readonly consequences?: readonly Consequence[];
  readonly mode?: string;
  readonly order?: number;
  readonly customLabel?: string;
  readonly logic?: LogicBundle;
}

const routeData = (edge: StoryCanvasEdge) => (edge.data ?? {}) as RouteData;

function carriesLogic(data: RouteData): boolean {
  const logic = data.logic;
  return (
    countConditions(data.conditions) > 0 ||
    (data.consequences?.length ?? 0) > 0 ||
    data.mode === "fallback" ||
    logic?.when !== undefined ||
    (logic?.then?.length ?? 0) > 0 ||
    (logic?.rules?.length ?? 0) > 0
  );
}

const distinct = (texts: readonly string[], limit: number) =>
  [...new Set(texts)].slice(0, limit);

export function insertRouteGates(
  context: GraphContext,
  layer: CanvasLayerMode,
  scopeEventId: string | undefined,
): void {
  const transitions = context.edges.filter(
    (edge) => edge.data?.kind === "transition",
  );
  if (transitions.length < 2) return;
  const groups = new Map<string, StoryCanvasEdge[]>();
  for (const edge of transitions) {
    const key = routeData(edge).routeSourceId ?? edge.source;
    const group = groups.get(key);
    if (group) group.push(edge);
    else groups.set(key, [edge]);
  }
  if (![...groups.values()].some((group) => group.length > 1)) return;
  const nodesById = new Map<string, StoryCanvasNode>(
    context.nodes.map((node) => [node.id, node]),
  );
  const sequenceLogicOnly =
    context.scope?.kind !== "event" &&
    context.scope?.kind !== "dialogue" &&
    layer === "logic";
  let ownerOf: Map<string, string> | undefined;
  const gateEdges: StoryCanvasEdge[] = [];
  const rerouted = new Map<string, StoryCanvasEdge>();

  for (const [routeSourceId, edges] of groups) {
    if (edges.length < 2) continue;
    if (
      sequenceLogicOnly &&
      !routeSourceId.startsWith("outcome:") &&
      !edges.some((edge) => carriesLogic(routeData(edge)))
    )
      continue;
    const source = nodesById.get(edges[0].source);
    if (!source) continue;
    if (!ownerOf) {
      ownerOf = new Map();
      for (const event of context.project.events)
        for (const transition of event.transitions)
          if (!ownerOf.has(transition.from))
            ownerOf.set(transition.from, event.id);
    }
    const owner = ownerOf.get(routeSourceId) ?? scopeEventId;
    const gateId = `route-gate:${owner ?? "unscoped"}:${routeSourceId}`;
    const olderId = `route-gate:${routeSourceId}`;
    const stored =
      context.stored.position(gateId) ?? context.stored.position(olderId);
    const small = stored ?? {
      x: source.position.x + 288,
      y: source.position.y + 4,
    };
    const logicLayer = layer === "logic";
    const routes = orderTransitions(
      edges.map((edge) => ({
        edge,
        mode: routeData(edge).mode,
        order: routeData(edge).order,
      })),
    ).map(({ edge }) => edge);
    const conditional = routes.filter(
      (edge) => countConditions(routeData(edge).conditions) > 0,
    ).length;
    const badges = [
      `${routes.length} routes`,
      ...(conditional > 0 ? [`${conditional} conditional`] : []),
      ...distinct(
        routes.flatMap((edge) =>
          describeConditions(routeData(edge).conditions),
        ),
        2,
      ),
      ...distinct(
        routes.flatMap((edge) =>
          (routeData(edge).consequences ?? []).map(describeConsequence),
        ),
        2,
      ),
    ];
    pushStoryNode(context, {
      id: gateId,
      kind: "routeGate",
      title: "Conditions",
      subtitle: routes.length > 0 ? `${routes.length} routes` : "No routes yet",
      position: logicLayer
        ? { x: small.x - LOGIC_GATE_SHIFT.x, y: small.y - LOGIC_GATE_SHIFT.y }
        : small,
      autoPosition: true,
      width: logicLayer ? LOGIC_GATE_WIDTH : GATE_SIZE,
      height: logicLayer ? LOGIC_GATE_HEIGHT : GATE_SIZE,
      badges,
      details: {
        routeSourceId,
        eventId: owner,
        transitionIds: routes.map((edge) =>
          edge.id.replace(/^edge:transition:/, ""),
        ),
        routeOptions: routes.map((edge, index) => {
          const data = routeData(edge);
          const condition = conditionPreview(context, data.conditions);
          return {
            id: edge.id.replace(/^edge:transition:/, ""),
            index,
            mode: data.mode === "fallback" ? "fallback" : "conditional",
            label: data.customLabel ?? "",
            condition: condition.texts[0] ?? "Always",
          };
        }),
        junctionPresentation: logicLayer ? "gate" : "split",
      },
    });
    gateEdges.push(
      makeEdge(
        `edge:route-gate:${gateId}`,
        source.id,
        gateId,
        "contains",
        "",
        {},
        edges[0].sourceHandle ?? undefined,
      ),
    );
    routes.forEach((edge, index) => {
      rerouted.set(edge.id, {
        ...edge,
        source: gateId,
        sourceHandle: ROUTE_OUTPUT_HANDLE,
        data: { ...edge.data!, routeIndex: index, routeCount: routes.length },
      });
    });
  }
  if (gateEdges.length === 0) return;
  const others = context.edges.filter(
    (edge) => edge.data?.kind !== "transition",
  );
  const routed = transitions.map((edge) => rerouted.get(edge.id) ?? edge);
  context.edges.splice(
    0,
    context.edges.length,
    ...others,
    ...gateEdges,
    ...routed,
  );
}
