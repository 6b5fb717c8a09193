/** The sequence scope: a start node, the sequence's events, entry and transition edges. */
import { findSequence, getActiveSequenceId } from "../lookups";
import { nodeIds, type Sequence, type StoryEvent } from "../project";
import type { AuthoringDisplay } from "./canvasBadges";
import type { TextCounter } from "./eventTextCounts";
import { eventLook } from "./eventNodes";
import { makeEdge, pushStoryNode, type GraphContext } from "./storyNodes";
import { transitionEdge } from "./transitionEdges";

export function sequenceOfScope(context: GraphContext): Sequence | undefined {
  const { project, scope } = context;
  return (
    (scope?.kind === "sequence"
      ? findSequence(project, scope.id)
      : undefined) ?? findSequence(project, getActiveSequenceId(project))
  );
}

/** Outcome handle ids of the sequence's events, to tell a transition from an outcome from one from a node. */
function outcomeHandles(event: StoryEvent): string[] {
  return event.decisions.flatMap((decision) =>
    decision.outcomes.map((outcome) =>
      nodeIds.outcome(event.id, decision.id, outcome.id),
    ),
  );
}

export function buildSequenceScopeGraph(
  context: GraphContext,
  sequence: Sequence | undefined,
  display: AuthoringDisplay | undefined,
  counter: TextCounter,
): void {
  if (!sequence) return;
  const { project } = context;
  const members = new Set(sequence.eventIds);
  const events = project.events.filter((event) => members.has(event.id));
  const eventIds = new Set(events.map((event) => event.id));
  const entryEventId =
    sequence.entryEventId !== undefined && eventIds.has(sequence.entryEventId)
      ? sequence.entryEventId
      : undefined;
  const startId = `start:${sequence.id}`;
  pushStoryNode(context, {
    id: startId,
    kind: "start",
    title: sequence.name || "Start",
    position: { x: 80, y: 80 },
    details: { sequenceId: sequence.id, sequenceEntryEventId: entryEventId },
  });

  const listIndex = new Map(sequence.eventIds.map((id, index) => [id, index]));
  for (const event of events) {
    const look = eventLook(context, event, display, counter);
    const index = listIndex.get(event.id) ?? 0;
    pushStoryNode(context, {
      id: event.id,
      kind: "event",
      title: event.name,
      subtitle: look.subtitle,
      position:
        event.id === entryEventId
          ? { x: 320, y: 270 }
          : { x: 360, y: 80 + 220 * index },
      badges: look.badges,
      infoBadges: look.infoBadges,
      details: {
        event,
        branch: look.branch,
        category: look.category,
        terminal: look.terminal,
        accentColor: look.branchColor ?? "#ffffff",
        branchColor: look.branchColor,
        typeColor: look.typeColor,
        minimapColor: look.branchColor ?? look.typeColor,
        sequenceEntry: event.id === entryEventId,
        showEventOverview: true,
        logicOutcomePorts: event.decisions.flatMap((decision) =>
          decision.outcomes.map((outcome) => ({
            id: nodeIds.outcome(event.id, decision.id, outcome.id),
            label: outcome.visibleText || outcome.name,
            decisionLabel: decision.name,
          })),
        ),
        hasLogicDirectOutput: event.transitions.some(
          (transition) => transition.from === event.id,
        ),
      },
    });
  }

  if (entryEventId !== undefined) {
    const label = String(
      (sequence as { entryLabel?: unknown }).entryLabel ?? "",
    ).trim();
    context.edges.push(
      makeEdge(
        `edge:entry:start:${sequence.id}:${entryEventId}`,
        startId,
        entryEventId,
        "entry",
        label,
      ),
    );
  }

  for (const event of events) {
    const handles = new Set(outcomeHandles(event));
    for (const transition of event.transitions) {
      if (!eventIds.has(transition.to)) continue;
      const sourceHandle = handles.has(transition.from)
        ? transition.from
        : undefined;
      context.edges.push(
        transitionEdge(
          context,
          transition,
          event.id,
          transition.to,
          sourceHandle,
        ),
      );
    }
  }

  sequence.eventIds.forEach((id, index) => {
    if (eventIds.has(id)) return;
    pushStoryNode(context, {
      id,
      kind: "missingRef",
      title: "Missing Event",
      subtitle: id,
      position: { x: 360, y: 80 + 220 * index },
      badges: ["missing"],
      details: { ownerId: sequence.id, missingEventId: id },
    });
  });
}
