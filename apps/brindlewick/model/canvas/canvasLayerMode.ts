/** The layer pass: in the logic layer nodes carry a summary of their logic; route edges move there. */
import {
  asArray,
  describeConditions,
  describeConsequence,
  type Conditions,
  type Consequence,
  type LogicBundle,
} from "../logic";
import type {
  CanvasLayerMode,
  LogicSummary,
  StoryCanvasEdge,
} from "./canvasGraphTypes";
import { conditionPreview } from "./logicPreview";
import type { GraphContext } from "./storyNodes";

/**
 * The record whose logic a node summarises. Picked by the node's kind: an event node also carries its branch,
 * whose logic is not the event's.
 */
const SUMMARISED_RECORD: Readonly<Record<string, string>> = {
  sequence: "sequence",
  branch: "branch",
  event: "event",
  decision: "decision",
  dialogue: "dialogue",
  dialogueStart: "start",
  speechBeat: "beat",
  directionBeat: "beat",
  outcome: "outcome",
};

interface LogicOwner {
  readonly logic?: LogicBundle;
  readonly availability?: Conditions;
  readonly conditions?: Conditions;
  readonly displayCondition?: Conditions;
  readonly consequences?: readonly Consequence[];
}

const plural = (count: number, word: string) =>
  `${count} ${word}${count === 1 ? "" : "s"}`;

function logicSummary(context: GraphContext, owner: LogicOwner): LogicSummary {
  const conditions =
    owner.logic?.when ??
    owner.availability ??
    owner.conditions ??
    owner.displayCondition;
  const effects = [
    ...(owner.logic?.then ?? owner.consequences ?? []),
    ...asArray(owner.logic?.rules).flatMap((rule) => asArray(rule.then)),
  ];
  const when = conditionPreview(context, conditions);
  const thenItems =
    context.describers?.consequenceItems(context.project, effects) ?? [];
  const conditionTexts =
    when.items.length > 0
      ? when.texts.join(" · ")
      : (describeConditions(conditions)[0] ?? "");
  let then = "No effects";
  if (effects.length > 0) {
    const texts =
      thenItems.length > 0
        ? thenItems.slice(0, 2).map((item) => item.text)
        : effects.slice(0, 2).map(describeConsequence);
    then =
      texts.length > 0
        ? `${effects.length} · ${texts.join(" · ")}`
        : plural(effects.length, "effect");
  }
  return {
    when: conditionTexts || "Always",
    then,
    expanded: false,
    whenItems: when.items,
    thenItems,
    warningCount: [...when.items, ...thenItems].filter(
      (item) => item.status !== "enabled",
    ).length,
  };
}

/** Nodes are made knowing the layer; this pass adds the logic layer's summaries and sets up every edge. */
export function applyCanvasLayerMode(
  context: GraphContext,
  layer: CanvasLayerMode,
): void {
  if (layer === "logic") {
    context.nodes.forEach((node, index) => {
      const record = node.data.details[SUMMARISED_RECORD[node.data.kind] ?? ""];
      if (typeof record !== "object" || record === null) return;
      context.nodes[index] = {
        ...node,
        data: {
          ...node.data,
          logicSummary: logicSummary(context, record as LogicOwner),
        },
      };
    });
  }
  // An event node draws its outcome ports in the logic layer only: elsewhere an edge naming one of them
  // would name a handle the node lacks and not be drawn at all, so it leaves from the event itself.
  const hiddenPorts = new Map<string, Set<unknown>>();
  if (layer !== "logic")
    for (const node of context.nodes) {
      const ports = node.data.details.logicOutcomePorts;
      if (node.data.kind === "event" && Array.isArray(ports))
        hiddenPorts.set(
          node.id,
          new Set(ports.map((port: { id?: unknown }) => port.id)),
        );
    }
  context.edges.forEach((edge, index) => {
    if (!edge.data) return;
    const animated = layer === "logic" && edge.data.routeRole === "route";
    const portless =
      hiddenPorts.get(edge.source)?.has(edge.sourceHandle) ?? false;
    const { sourceHandle, ...rest } = edge;
    context.edges[index] = {
      ...(portless ? rest : { ...rest, sourceHandle }),
      animated,
      data: { ...edge.data, canvasLayerMode: layer },
    } as StoryCanvasEdge;
  });
}
