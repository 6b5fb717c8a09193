/** Nodes inside an event: beats, decisions, dialogues and dialogue triggers. */
import { countConditions } from "../logic";
import { defaultItemTitle } from "../lookups";
import {
  nodeIds,
  type Decision,
  type Dialogue,
  type DialogueBeat,
  type DialogueStart,
  type StoryEvent,
} from "../project";
import { asRecord } from "../recordAccess";
import type { ScriptBlockLookup } from "../scriptBlocks";
import { speakerLabel } from "../speakers";
import {
  conditionsOf,
  dialogueInfoBadges,
  effectsOf,
  logicBadges,
  usesData,
} from "./canvasBadges";
import type { Point } from "../editResult";
import { pushStoryNode, type GraphContext } from "./storyNodes";

const TITLE_LIMIT = 80;

export function beatNode(
  context: GraphContext,
  blocks: ScriptBlockLookup,
  event: StoryEvent,
  beat: DialogueBeat,
  index: number,
  position: Point,
  dialogueId?: string,
): void {
  const block = blocks(beat.blockRef);
  const speech = beat.kind !== "direction";
  const content = (block?.content ?? "").trim().slice(0, TITLE_LIMIT);
  const characterId = block?.characterRef ?? block?.speakerRef;
  const speakerName = characterId
    ? context.project.canonRefs.find((ref) => ref.id === characterId)?.label
    : undefined;
  const effects = effectsOf(beat);
  pushStoryNode(context, {
    id: nodeIds.beat(event.id, beat.id),
    kind: speech ? "speechBeat" : "directionBeat",
    title:
      content ||
      defaultItemTitle(
        context.project,
        event.id,
        speech ? "Speech Beat" : "Director Direction",
        index + 1,
      ),
    subtitle: speech
      ? speakerLabel(characterId, speakerName)
      : "Stage direction",
    position,
    width: 360,
    height: speech ? 240 : 144,
    badges: logicBadges(
      beat.logic?.when ?? beat.displayCondition,
      effects.length,
    ),
    details: {
      eventId: event.id,
      beat,
      block,
      ...(dialogueId === undefined ? { isEventBeat: true } : { dialogueId }),
    },
  });
}

export function decisionNode(
  context: GraphContext,
  event: StoryEvent,
  decision: Decision,
  position: Point,
  withDataBadge: boolean,
): void {
  const availability = decision.logic?.when ?? decision.availability;
  const conditional = countConditions(availability) > 0;
  const hidden = asRecord(decision).unavailableBehavior === "hidden";
  const badges = [
    ...(decision.type ? [decision.type] : []),
    `${decision.outcomes.length} outcomes`,
    ...logicBadges(availability, 0),
    ...(conditional
      ? [hidden ? "hidden when unavailable" : "locks when unavailable"]
      : []),
    ...(withDataBadge && usesData(context.project, conditionsOf(decision))
      ? ["uses data"]
      : []),
  ];
  pushStoryNode(context, {
    id: nodeIds.decision(event.id, decision.id),
    kind: "decision",
    title: decision.name,
    subtitle: decision.description || decision.id,
    position,
    width: 230,
    badges,
    details: {
      eventId: event.id,
      decision,
      options: decision.outcomes.map((outcome) => ({
        id: outcome.id,
        name: outcome.visibleText || outcome.name,
        visibleText: outcome.visibleText,
        description: outcome.description,
        icon: asRecord(outcome).icon,
        handleId: nodeIds.outcome(event.id, decision.id, outcome.id),
      })),
    },
  });
}

export function dialogueNode(
  context: GraphContext,
  event: StoryEvent,
  dialogue: Dialogue,
  position: Point,
): void {
  const loose = asRecord(dialogue);
  const effects = effectsOf(dialogue);
  const badges = [
    ...(loose.speakerRef || loose.speaker ? ["speaker"] : []),
    ...((dialogue.canonRefs?.length ?? 0) > 0
      ? [`${dialogue.canonRefs?.length} refs`]
      : []),
    ...logicBadges(
      dialogue.logic?.when ?? dialogue.availability,
      effects.length,
    ),
    ...(usesData(context.project, conditionsOf(dialogue)) ? ["uses data"] : []),
  ];
  pushStoryNode(context, {
    id: nodeIds.dialogue(event.id, dialogue.id),
    kind: "dialogue",
    title: dialogue.title,
    position,
    badges,
    infoBadges: dialogueInfoBadges(event, dialogue),
    details: { eventId: event.id, dialogue },
  });
}

function triggerSourceLabel(
  context: GraphContext,
  trigger: DialogueStart,
): string {
  const source = trigger.source;
  if (!source?.id) return "Choose an interactable source";
  if (source.kind === "canonRef")
    return (
      context.project.canonRefs.find((ref) => ref.id === source.id)?.label ||
      source.id
    );
  return (
    context.project.projectDataObjects.find((object) => object.id === source.id)
      ?.name || source.id
  );
}

export function dialogueStartNode(
  context: GraphContext,
  event: StoryEvent,
  trigger: DialogueStart,
  position: Point,
): void {
  pushStoryNode(context, {
    id: nodeIds.dialogueStart(event.id, trigger.id),
    kind: "dialogueStart",
    title: "Dialogue Trigger",
    subtitle: triggerSourceLabel(context, trigger),
    position,
    width: 210,
    height: 88,
    badges: logicBadges(trigger.logic?.when ?? trigger.availability, 0),
    details: { eventId: event.id, start: trigger },
  });
}
