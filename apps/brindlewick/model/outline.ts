/** The outline tree of one sequence: events, their triggers, beats, decisions and dialogues. */
import { countConditions } from "./logic";
import { findEvent } from "./lookups";
import { nodeIds, type CanvasScope, type DialogueBeat, type Sequence, type StoryEvent, type StoryProject } from "./project";

export interface OutlineNode {
  readonly id: string;
  readonly kind: "event" | "trigger" | "beat" | "decision" | "outcome" | "dialogue";
  readonly label: string;
  readonly subtitle: string;
  readonly badges: readonly string[];
  readonly scope: CanvasScope;
  readonly selectId: string;
  readonly eventId: string;
  readonly children: readonly OutlineNode[];
}

function blockOf(project: StoryProject, beat: DialogueBeat) {
  return project.scriptDocuments
    .find((document) => document.id === beat.blockRef?.scriptId)
    ?.blocks.find((block) => block.id === beat.blockRef?.blockId);
}

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? "" : "s"}`;

function beatNode(project: StoryProject, event: StoryEvent, beat: DialogueBeat, position: number, inDialogue: boolean): OutlineNode {
  const block = blockOf(project, beat);
  const kindLabel = beat.kind === "direction" ? "Direction" : "Speech Beat";
  const text = (block?.content ?? "").trim().slice(0, 80);
  const speaker = block?.characterRef ?? block?.speakerRef;
  const id = nodeIds.beat(event.id, beat.id);
  return {
    id,
    kind: "beat",
    label: text || `${kindLabel} ${position + 1}`,
    subtitle: inDialogue ? `${kindLabel} · Dialogue` : kindLabel,
    badges: speaker ? [speaker] : [],
    scope: { kind: "event", id: event.id },
    selectId: id,
    eventId: event.id,
    children: [],
  };
}

function decisionNode(event: StoryEvent, decision: StoryEvent["decisions"][number]): OutlineNode {
  const id = nodeIds.decision(event.id, decision.id);
  return {
    id,
    kind: "decision",
    label: decision.name,
    subtitle: plural(decision.outcomes.length, "outcome"),
    badges: decision.type ? [decision.type] : [],
    scope: { kind: "event", id: event.id },
    selectId: id,
    eventId: event.id,
    children: decision.outcomes.map((outcome, position) => {
      const outcomeId = nodeIds.outcome(event.id, decision.id, outcome.id);
      return {
        id: outcomeId,
        kind: "outcome" as const,
        label: (outcome.visibleText || outcome.name || "").trim() || `Option ${String.fromCharCode(65 + position)}`,
        subtitle: outcome.name,
        badges: countConditions(outcome.availability) > 0 ? ["conditional"] : [],
        scope: { kind: "event" as const, id: event.id },
        selectId: outcomeId,
        eventId: event.id,
        children: [],
      };
    }),
  };
}

function eventNode(project: StoryProject, event: StoryEvent, path: ReadonlySet<string>): OutlineNode {
  const innerPath = new Set(path).add(event.id);
  const nested = event.childEventIds
    .filter((id) => !innerPath.has(id))
    .map((id) => findEvent(project, id))
    .filter((child): child is StoryEvent => child !== undefined)
    .map((child) => eventNode(project, child, innerPath));
  const eventScope: CanvasScope = { kind: "event", id: event.id };
  const triggers: OutlineNode[] = event.dialogueStarts.map((trigger) => {
    const id = nodeIds.dialogueStart(event.id, trigger.id);
    const source = trigger.source;
    const label =
      source?.kind === "canonRef"
        ? (project.canonRefs.find((ref) => ref.id === source.id)?.label ?? source.id)
        : source?.kind === "dataObject"
          ? (project.projectDataObjects.find((object) => object.id === source.id)?.name ?? source.id)
          : "Choose an interactable source";
    return {
      id,
      kind: "trigger",
      label: label || "Choose an interactable source",
      subtitle: "Dialogue Trigger",
      badges: countConditions(trigger.availability) > 0 ? ["conditional"] : [],
      scope: eventScope,
      selectId: id,
      eventId: event.id,
      children: [],
    };
  });
  const beats = event.dialogueBeats.map((beat, position) => beatNode(project, event, beat, position, false));
  const decisions = event.decisions.filter((decision) => !decision.dialogueId).map((decision) => decisionNode(event, decision));
  const dialogues: OutlineNode[] = event.dialogues.map((dialogue) => {
    const dialogueDecisions = event.decisions.filter((decision) => decision.dialogueId === dialogue.id);
    return {
      id: nodeIds.dialogue(event.id, dialogue.id),
      kind: "dialogue",
      label: dialogue.title,
      subtitle: plural(dialogue.beats.length, "beat"),
      badges: dialogueDecisions.length > 0 ? [`${dialogueDecisions.length} decisions`] : [],
      scope: { kind: "dialogue", id: dialogue.id, eventId: event.id },
      selectId: nodeIds.dialogueBoundary(event.id, dialogue.id),
      eventId: event.id,
      children: [
        ...dialogue.beats.map((beat, position) => beatNode(project, event, beat, position, true)),
        ...dialogueDecisions.map((decision) => decisionNode(event, decision)),
      ],
    };
  });
  const counts: [number, string][] = [
    [nested.length, "nested"],
    [event.decisions.length, "decisions"],
    [event.dialogues.length, "dialogues"],
  ];
  return {
    id: event.id,
    kind: "event",
    label: event.name,
    subtitle: event.type,
    badges: counts.filter(([count]) => count > 0).map(([count, word]) => `${count} ${word}`),
    scope: eventScope,
    selectId: event.id,
    eventId: event.id,
    children: [...nested, ...triggers, ...beats, ...decisions, ...dialogues],
  };
}

export function buildSequenceOutline(project: StoryProject, sequence: Sequence): OutlineNode[] {
  return sequence.eventIds
    .map((id) => findEvent(project, id))
    .filter((event): event is StoryEvent => event !== undefined)
    .map((event) => eventNode(project, event, new Set()));
}
