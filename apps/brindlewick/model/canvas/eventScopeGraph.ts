/** The inside of one event: child events, decisions, beats, dialogues, triggers, boundary ports and the end adder. */
import { findEvent } from "../lookups";
import { nodeIds, type StoryEvent } from "../project";
import type { ScriptBlockLookup } from "../scriptBlocks";
import type { AuthoringDisplay } from "./canvasBadges";
import type { TextCounter } from "./eventTextCounts";
import { branchLabel, eventLook } from "./eventNodes";
import {
  beatNode,
  decisionNode,
  dialogueNode,
  dialogueStartNode,
} from "./innerNodes";
import { makeEdge, pushStoryNode, type GraphContext } from "./storyNodes";
import { transitionEdge } from "./transitionEdges";

export const PORT_WIDTH = 210;
export const PORT_HEIGHT = 106;
export const END_ADDER_SIZE = 36;

export function boundaryPortId(
  eventId: string,
  direction: "input" | "output",
  key: string,
): string {
  return `boundary:${eventId}:${direction}:${key}`;
}

export interface BoundaryPort {
  readonly key: string;
  readonly title: string;
  readonly subtitle: string;
  readonly transitionId?: string;
  readonly targetEventId?: string;
  readonly slotId?: string;
  readonly restart?: boolean;
}

/** Ids of the records drawn inside the event, so a transition to one of them is not read as leaving it. */
function innerNodePrefixes(event: StoryEvent): string[] {
  return [
    "beat:",
    "decision:",
    "outcome:",
    "dialogue:",
    "dialogue-boundary:",
    "dialogue-start:",
  ].map((prefix) => `${prefix}${event.id}:`);
}

function inboundPorts(
  context: GraphContext,
  event: StoryEvent,
): BoundaryPort[] {
  const { project } = context;
  const ports: BoundaryPort[] = [];
  for (const owner of project.events) {
    for (const transition of owner.transitions) {
      if (transition.to !== event.id) continue;
      ports.push({
        key: transition.id,
        title: owner.name,
        subtitle: branchLabel(context, owner),
        transitionId: transition.id,
      });
    }
  }
  for (const sequence of project.sequences) {
    if (sequence.entryEventId !== event.id) continue;
    ports.push({
      key: `sequence-entry:${sequence.id}`,
      title: sequence.name || "Story entry",
      subtitle: "Sequence entry",
    });
  }
  const listed = new Set(
    ports.map((port) => boundaryPortId(event.id, "input", port.key)),
  );
  const prefix = boundaryPortId(event.id, "input", "");
  for (const binding of event.boundaryBindings) {
    if (
      binding.direction !== "input" ||
      listed.has(binding.portId) ||
      !binding.portId.startsWith(prefix)
    )
      continue;
    listed.add(binding.portId);
    ports.push({
      key: binding.portId.slice(prefix.length),
      title: ports[0]?.title ?? "No incoming route",
      subtitle: ports[0]?.subtitle ?? "Connect a parent event",
    });
  }
  return ports.length > 0
    ? ports
    : [
        {
          key: "entry",
          title: "No incoming route",
          subtitle: "Connect a parent event",
        },
      ];
}

function outboundPorts(
  context: GraphContext,
  event: StoryEvent,
): BoundaryPort[] {
  const { project } = context;
  const inner = innerNodePrefixes(event);
  const restartTransition = event.transitions.find(
    (transition) => transition.to === event.id && transition.from !== event.id,
  );
  const ports: BoundaryPort[] = [
    {
      key: "restart",
      slotId: "restart",
      title: "Restart event",
      subtitle: "Re-enter this event",
      transitionId: restartTransition?.id,
      targetEventId: event.id,
      restart: true,
    },
  ];
  // A transition from the event to a node inside it is the event's own opening, not a way out of it.
  const leaving = event.transitions.filter(
    (transition) =>
      transition.from === event.id &&
      !inner.some((prefix) => transition.to.startsWith(prefix)),
  );
  for (const transition of leaving) {
    const target = findEvent(project, transition.to);
    ports.push({
      key: transition.id,
      title: target?.name ?? transition.to,
      subtitle: target ? branchLabel(context, target) : "Unavailable event",
      transitionId: transition.id,
      targetEventId: transition.to,
    });
  }
  const storedSlots = (
    context.project.canvas.scopes?.[context.scopeKey] as
      { exitSlots?: unknown } | undefined
  )?.exitSlots;
  const slots = Array.isArray(storedSlots)
    ? storedSlots.filter((slot): slot is string => typeof slot === "string")
    : [];
  const exitSlots =
    slots.length > 0 ? slots : leaving.length === 0 ? ["exit"] : [];
  for (const slot of exitSlots)
    ports.push({
      key: slot,
      slotId: slot,
      title: "Add End",
      subtitle: "Choose an existing or new event",
    });
  return ports;
}

/** The ports an event's inside shows: how it can be entered, and how it can be left. */
export function eventBoundaryPorts(
  context: GraphContext,
  event: StoryEvent,
): { readonly inputs: BoundaryPort[]; readonly outputs: BoundaryPort[] } {
  return {
    inputs: inboundPorts(context, event),
    outputs: outboundPorts(context, event),
  };
}

function pushPorts(
  context: GraphContext,
  event: StoryEvent,
  direction: "input" | "output",
  ports: readonly BoundaryPort[],
): void {
  for (const port of ports) {
    pushStoryNode(context, {
      id: boundaryPortId(event.id, direction, port.key),
      kind: "boundary",
      title: port.title,
      subtitle: port.subtitle,
      position: { x: 0, y: 0 },
      autoPosition: true,
      width: PORT_WIDTH,
      height: PORT_HEIGHT,
      draggable: false,
      details: {
        eventId: event.id,
        direction,
        transitionId: port.transitionId,
        ...(direction === "output"
          ? {
              targetEventId: port.targetEventId,
              slotId: port.slotId,
              restart: port.restart ?? false,
            }
          : {}),
      },
    });
  }
}

export function buildEventScopeGraph(
  context: GraphContext,
  event: StoryEvent,
  blocks: ScriptBlockLookup,
  display: AuthoringDisplay | undefined,
  counter: TextCounter,
): void {
  const { project } = context;
  const childIds = [
    ...new Set([
      ...event.childEventIds,
      ...project.events
        .filter((e) => e.parentEventId === event.id)
        .map((e) => e.id),
    ]),
  ];
  childIds.forEach((id, index) => {
    const position = {
      x: 380 + 290 * (index % 2),
      y: 90 + 190 * Math.floor(index / 2),
    };
    const child = findEvent(project, id);
    if (!child) {
      pushStoryNode(context, {
        id,
        kind: "missingRef",
        title: "Missing Event",
        subtitle: id,
        position,
        badges: ["missing"],
        details: { ownerId: event.id, missingEventId: id },
      });
      return;
    }
    const look = eventLook(context, child, display, counter);
    pushStoryNode(context, {
      id,
      kind: "event",
      title: child.name,
      subtitle: look.subtitle,
      position,
      badges: look.badges,
      infoBadges: look.infoBadges,
      details: {
        event: child,
        parentEventId: event.id,
        category: look.category,
        terminal: look.terminal,
        accentColor: look.typeColor,
        minimapColor: look.typeColor,
      },
    });
  });

  event.decisions
    .filter((decision) => !decision.dialogueId)
    .forEach((decision, index) =>
      decisionNode(
        context,
        event,
        decision,
        { x: 380, y: 420 + 240 * index },
        true,
      ),
    );
  event.dialogueBeats.forEach((beat, index) =>
    beatNode(context, blocks, event, beat, index, {
      x: 740,
      y: 420 + 168 * index,
    }),
  );
  event.dialogues.forEach((dialogue, index) =>
    dialogueNode(context, event, dialogue, { x: 690, y: 420 + 168 * index }),
  );
  event.dialogueStarts.forEach((trigger, index) =>
    dialogueStartNode(context, event, trigger, {
      x: 410,
      y: 250 + 120 * index,
    }),
  );

  const ports = eventBoundaryPorts(context, event);
  pushPorts(context, event, "input", ports.inputs);
  pushPorts(context, event, "output", ports.outputs);
  pushStoryNode(context, {
    id: `end-adder:${event.id}`,
    kind: "endAdder",
    title: "",
    position: { x: 0, y: 0 },
    autoPosition: true,
    width: END_ADDER_SIZE,
    height: END_ADDER_SIZE,
    selectable: true,
    draggable: false,
    zIndex: 4,
    details: { eventId: event.id },
  });

  const onCanvas = new Set(context.nodes.map((node) => node.id));
  // A beat or decision of a dialogue is drawn inside the dialogue's own scope; here its dialogue stands for it.
  const dialogueOf = new Map<string, string>();
  for (const dialogue of event.dialogues) {
    const dialogueNodeId = nodeIds.dialogue(event.id, dialogue.id);
    for (const beat of dialogue.beats)
      dialogueOf.set(nodeIds.beat(event.id, beat.id), dialogueNodeId);
    dialogueOf.set(
      nodeIds.dialogueBoundary(event.id, dialogue.id),
      dialogueNodeId,
    );
  }
  for (const decision of event.decisions) {
    if (!decision.dialogueId) continue;
    const dialogueNodeId = nodeIds.dialogue(event.id, decision.dialogueId);
    dialogueOf.set(nodeIds.decision(event.id, decision.id), dialogueNodeId);
    for (const outcome of decision.outcomes)
      dialogueOf.set(
        nodeIds.outcome(event.id, decision.id, outcome.id),
        dialogueNodeId,
      );
  }
  const decisionOfOutcome = new Map<string, string>();
  for (const decision of event.decisions) {
    for (const outcome of decision.outcomes)
      decisionOfOutcome.set(
        nodeIds.outcome(event.id, decision.id, outcome.id),
        nodeIds.decision(event.id, decision.id),
      );
  }
  const hasTransition = (from: string, to: string) =>
    event.transitions.some(
      (transition) => transition.from === from && transition.to === to,
    );

  for (const binding of event.boundaryBindings) {
    if (
      hasTransition(
        binding.direction === "input" ? binding.portId : binding.nodeId,
        binding.direction === "input" ? binding.nodeId : binding.portId,
      )
    )
      continue;
    const member = dialogueOf.get(binding.nodeId);
    if (binding.direction === "output" && member) continue;
    const node = member ?? binding.nodeId;
    if (!onCanvas.has(node) || !onCanvas.has(binding.portId)) continue;
    const [source, target, label] =
      binding.direction === "input"
        ? [binding.portId, node, "enters"]
        : [node, binding.portId, "exits"];
    context.edges.push(
      makeEdge(
        `edge:boundary:${binding.id}`,
        source,
        target,
        "boundary",
        label,
      ),
    );
  }

  const restartPort = boundaryPortId(event.id, "output", "restart");
  for (const transition of event.transitions) {
    if (dialogueOf.has(transition.from)) continue;
    const handleOwner = decisionOfOutcome.get(transition.from);
    const source = handleOwner ?? transition.from;
    const target =
      transition.to === event.id
        ? restartPort
        : (dialogueOf.get(transition.to) ?? transition.to);
    if (!onCanvas.has(source) || !onCanvas.has(target)) continue;
    context.edges.push(
      transitionEdge(
        context,
        transition,
        source,
        target,
        handleOwner ? transition.from : undefined,
      ),
    );
  }
}
