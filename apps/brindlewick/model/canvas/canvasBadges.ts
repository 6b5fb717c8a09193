/** The short texts and counts shown on canvas nodes. */
import {
  asArray,
  countConditions,
  forEachCondition,
  type Conditions,
  type Consequence,
  type LogicBundle,
} from "../logic";
import type { Dialogue, StoryEvent, StoryProject } from "../project";
import { asRecord, optionalText } from "../recordAccess";
import type { TextCounter } from "./eventTextCounts";
import type { InfoBadge } from "./canvasGraphTypes";

export interface AuthoringDisplay {
  readonly showDecisionCount?: boolean;
  readonly showOutcomeCount?: boolean;
  readonly showDialogueCount?: boolean;
  readonly showCharacterCount?: boolean;
  readonly showWordCount?: boolean;
}

export function logicBadges(
  conditions: Conditions | undefined,
  effectCount: number,
): string[] {
  const badges: string[] = [];
  if (countConditions(conditions) > 0) badges.push("conditional");
  if (effectCount > 0) badges.push(`${effectCount} effects`);
  return badges;
}

/** The conditions a record is gated by, its own and its rules'. */
export function conditionsOf(record: {
  readonly logic?: LogicBundle;
  readonly availability?: Conditions;
}): Conditions[] {
  const own = record.logic?.when ?? record.availability;
  return [
    ...(own === undefined ? [] : [own]),
    ...asArray(record.logic?.rules).flatMap((rule) =>
      rule.when === undefined ? [] : [rule.when],
    ),
  ];
}

/**
 * Whether a condition names an existing data object. Loading turns the older `dataObjectExists` and
 * `dataObjectField` conditions into data-object subjects, so both forms are read.
 */
export function usesData(
  project: StoryProject,
  conditions: readonly (Conditions | undefined)[],
): boolean {
  if (project.projectDataObjects.length === 0) return false;
  const ids = new Set(project.projectDataObjects.map((object) => object.id));
  let found = false;
  for (const condition of conditions) {
    forEachCondition(condition, (leaf) => {
      if (leaf.subject?.kind === "dataObject" && ids.has(leaf.subject.objectId))
        found = true;
      if (
        (leaf.type === "dataObjectExists" || leaf.type === "dataObjectField") &&
        ids.has(String(leaf.objectId))
      )
        found = true;
    });
  }
  return found;
}

export function effectsOf(record: {
  readonly logic?: LogicBundle;
  readonly consequences?: readonly Consequence[];
}): readonly Consequence[] {
  return record.logic?.then ?? record.consequences ?? [];
}

export function eventBadges(
  project: StoryProject,
  event: StoryEvent,
  categoryLabel: string | undefined,
): string[] {
  const badges: string[] = [];
  if (event.type !== "normal") badges.push(categoryLabel || event.type);
  const refs = event.canonRefs?.length ?? 0;
  if (refs > 0) badges.push(`${refs} refs`);
  if (optionalText(asRecord(event).script)) badges.push("ink");
  const effects = effectsOf(event);
  if (effects.length > 0) badges.push("unlocks");
  badges.push(
    ...logicBadges(event.logic?.when ?? event.availability, effects.length),
  );
  if (usesData(project, conditionsOf(event))) badges.push("uses data");
  return badges;
}

export function eventInfoBadges(
  event: StoryEvent,
  display: AuthoringDisplay | undefined,
  counter: TextCounter,
): InfoBadge[] {
  const show = {
    decisions: display?.showDecisionCount ?? true,
    outcomes: display?.showOutcomeCount ?? true,
    dialogues: display?.showDialogueCount ?? true,
    characters: display?.showCharacterCount ?? true,
    words: display?.showWordCount ?? false,
  };
  const badges: InfoBadge[] = [];
  if (show.decisions)
    badges.push({ kind: "decisions", count: event.decisions.length });
  const outcomes = event.decisions.reduce(
    (sum, decision) => sum + decision.outcomes.length,
    0,
  );
  if (show.outcomes && outcomes > 0)
    badges.push({ kind: "outcomes", count: outcomes });
  const dialogues = event.dialogues.length + event.dialogueBeats.length;
  if (show.dialogues && dialogues > 0)
    badges.push({ kind: "dialogues", count: dialogues });
  if (show.characters || show.words) {
    const { characters, words } = counter.count(event);
    if (show.characters && characters > 0)
      badges.push({ kind: "characters", count: characters });
    if (show.words && words > 0) badges.push({ kind: "words", count: words });
  }
  return badges;
}

export function dialogueInfoBadges(
  event: StoryEvent,
  dialogue: Dialogue,
): InfoBadge[] {
  const beatMembers = dialogue.members.filter(
    (member) => member.kind === "beat",
  ).length;
  const decisionMembers = dialogue.members.filter(
    (member) => member.kind === "decision",
  );
  const memberIds = new Set(decisionMembers.map((member) => member.id));
  const beats = beatMembers > 0 ? beatMembers : dialogue.beats.length;
  const decisions =
    decisionMembers.length +
    event.decisions.filter(
      (decision) =>
        decision.dialogueId === dialogue.id && !memberIds.has(decision.id),
    ).length;
  return [
    ...(beats > 0 ? [{ kind: "dialogues" as const, count: beats }] : []),
    ...(decisions > 0
      ? [{ kind: "decisions" as const, count: decisions }]
      : []),
  ];
}
