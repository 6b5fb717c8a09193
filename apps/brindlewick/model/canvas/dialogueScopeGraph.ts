/** The inside of one dialogue: its beats and decisions between an opening and a closing boundary. */
import { nodeIds, type Dialogue, type StoryEvent } from "../project";
import type { ScriptBlockLookup } from "../scriptBlocks";
import { PORT_HEIGHT, PORT_WIDTH } from "./eventScopeGraph";
import { beatNode, decisionNode } from "./innerNodes";
import { makeEdge, pushStoryNode, type GraphContext } from "./storyNodes";
import { transitionEdge } from "./transitionEdges";

export function dialogueBoundaryIds(
  eventId: string,
  dialogueId: string,
): { input: string; output: string } {
  const base = `dialogue-boundary:${eventId}:${dialogueId}`;
  return { input: `${base}:input`, output: `${base}:output` };
}

export function buildDialogueScopeGraph(
  context: GraphContext,
  event: StoryEvent,
  dialogue: Dialogue,
  blocks: ScriptBlockLookup,
): void {
  dialogue.beats.forEach((beat, index) =>
    beatNode(
      context,
      blocks,
      event,
      beat,
      index,
      { x: 330 + 310 * (index % 2), y: 90 + 175 * Math.floor(index / 2) },
      dialogue.id,
    ),
  );
  event.decisions
    .filter((decision) => decision.dialogueId === dialogue.id)
    .forEach((decision, index) =>
      decisionNode(
        context,
        event,
        decision,
        { x: 340 + 320 * (index % 2), y: 460 + 220 * Math.floor(index / 2) },
        false,
      ),
    );

  const boundary = dialogueBoundaryIds(event.id, dialogue.id);
  for (const [id, direction, subtitle] of [
    [boundary.input, "input", "Opening beat"],
    [boundary.output, "output", "Closing route"],
  ] as const) {
    pushStoryNode(context, {
      id,
      kind: "boundary",
      title: dialogue.title,
      subtitle,
      position: { x: 0, y: 0 },
      autoPosition: true,
      width: PORT_WIDTH,
      height: PORT_HEIGHT,
      draggable: false,
      details: { eventId: event.id, dialogueId: dialogue.id, direction },
    });
  }

  const inside = new Set(context.nodes.map((node) => node.id));
  const decisionOfOutcome = new Map<string, string>();
  for (const decision of event.decisions) {
    if (decision.dialogueId !== dialogue.id) continue;
    for (const outcome of decision.outcomes)
      decisionOfOutcome.set(
        nodeIds.outcome(event.id, decision.id, outcome.id),
        nodeIds.decision(event.id, decision.id),
      );
  }
  const entryBeat =
    dialogue.entryBeatId === undefined
      ? undefined
      : nodeIds.beat(event.id, dialogue.entryBeatId);
  if (entryBeat !== undefined && inside.has(entryBeat)) {
    context.edges.push(
      makeEdge(
        `edge:dialogue-entry:${dialogue.id}`,
        boundary.input,
        entryBeat,
        "boundary",
        "enters",
      ),
    );
  }

  const isInside = (id: string) =>
    (inside.has(id) && id !== boundary.input && id !== boundary.output) ||
    decisionOfOutcome.has(id);
  for (const transition of event.transitions) {
    const fromInside = isInside(transition.from);
    const toInside = isInside(transition.to);
    const handleOwner = decisionOfOutcome.get(transition.from);
    const source = handleOwner ?? transition.from;
    const sourceHandle = handleOwner ? transition.from : undefined;
    if (fromInside && toInside)
      context.edges.push(
        transitionEdge(
          context,
          transition,
          source,
          transition.to,
          sourceHandle,
        ),
      );
    else if (fromInside)
      context.edges.push(
        transitionEdge(
          context,
          transition,
          source,
          boundary.output,
          sourceHandle,
        ),
      );
    else if (toInside && transition.to !== entryBeat)
      context.edges.push(
        transitionEdge(context, transition, boundary.input, transition.to),
      );
  }
}
