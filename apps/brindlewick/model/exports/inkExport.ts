/** The ink outline: one ink file per sequence, one knot per listed event, decisions as choices. */
import {
  describeConditions,
  describeConsequence,
  type Conditions,
  type Consequence,
} from "../logic";
import { type Sequence, type StoryEvent, type StoryProject } from "../project";
import { isTerminalCategory } from "../projectDefaults";
import { asRecord, optionalText } from "../recordAccess";
import {
  inkKnotNames,
  inkName,
  recordConditions,
  recordConsequences,
  transitionsFrom,
} from "./exportShared";

export interface InkFile {
  readonly path: string;
  readonly content: string;
}

export interface InkExport {
  readonly format: "ink";
  readonly files: readonly InkFile[];
}

function summaries(conditions: Conditions | undefined): string[] {
  // A leaf without a type cannot be summarised by itself.
  return describeConditions(conditions).map((summary) =>
    summary === "" ? "condition set" : summary,
  );
}

function conditionsComment(conditions: Conditions | undefined): string {
  const texts = summaries(conditions);
  return texts.length > 0 ? ` // conditions: ${texts.join(", ")}` : "";
}

function consequencesComment(
  consequences: readonly Consequence[] | undefined,
): string {
  const texts = (consequences ?? []).map(describeConsequence);
  return texts.length > 0 ? ` // consequences: ${texts.join(", ")}` : "";
}

/**
 * Writer's text as ink content: characters that ink reads as markup are escaped, so a "[" or "->" in prose
 * stays prose and the file still compiles.
 */
export function inkText(text: string): string {
  return text
    .trim()
    .replace(/[\\[\]{}|#]/g, (character) => `\\${character}`)
    .replace(/\/(?=[/*])/g, "/\\")
    .replace(/-(?=>)/g, "-\\")
    .replace(/<(?=[->])/g, "<\\")
    .replace(/^[*+\-=~(]/, (character) => `\\${character}`);
}

function textLines(text: string): string[] {
  return text
    .split(/\r?\n/)
    .map(inkText)
    .filter((line) => line !== "");
}

/** Knots this export writes, by event id. */
type Knots = ReadonlyMap<string, string>;

/** A divert only to a knot this export writes; anything else (a beat, an unlisted event) stays a comment. */
function divert(target: string, knots: Knots): string {
  const knot = knots.get(target);
  return knot !== undefined ? `-> ${knot}` : `// -> ${inkName(target)}`;
}

/** An option that leads to no knot ends the story: ink stops with a runtime error when a path runs out of content. */
function optionDivert(target: string | undefined, knots: Knots): string {
  const knot = target !== undefined ? knots.get(target) : undefined;
  if (knot !== undefined) return ` -> ${knot}`;
  return target !== undefined ? ` -> END ${divert(target, knots)}` : " -> END";
}

function knotLines(
  project: StoryProject,
  event: StoryEvent,
  knots: Knots,
): string[] {
  const loose = event as unknown as Record<string, unknown>;
  const lines = [
    `=== ${knots.get(event.id)} ===`,
    `// brindlewickId: ${event.id}`,
  ];
  const scriptEntry =
    optionalText(asRecord(loose.script).entry) ??
    optionalText(loose.scriptEntry);
  if (scriptEntry) lines.push(`// script entry: ${scriptEntry}`);
  if ((event.canonRefs ?? []).length > 0)
    lines.push(`// canon refs: ${(event.canonRefs ?? []).join(", ")}`);
  const availability = summaries(recordConditions(event));
  if (availability.length > 0)
    lines.push(`// availability: ${availability.join(", ")}`);
  const onEnter = (recordConsequences(event) ?? []).map(describeConsequence);
  if (onEnter.length > 0) lines.push(`// on enter: ${onEnter.join(", ")}`);
  lines.push(...textLines(event.text?.content || event.name));
  for (const decision of event.decisions) {
    lines.push(
      `  // decision: ${decision.id}${conditionsComment(recordConditions(decision))}`,
    );
    lines.push(...textLines(decision.name).map((line) => `  ${line}`));
    for (const outcome of decision.outcomes) {
      const target = event.transitions.find((transition) =>
        transition.from.endsWith(`:${outcome.id}`),
      )?.to;
      const optionText =
        inkText((outcome.visibleText ?? "").trim() || outcome.name) ||
        inkText(outcome.id);
      const conditions =
        recordConditions(outcome) ??
        (asRecord(outcome).conditions as Conditions | undefined);
      lines.push(
        `  * ${optionText}${optionDivert(target, knots)}${conditionsComment(conditions)}${consequencesComment(recordConsequences(outcome))}`,
      );
    }
  }
  // Options are taken once: back in this knot with every option used, the hidden fallback ends the story.
  if (event.decisions.some((decision) => decision.outcomes.length > 0))
    lines.push("  * -> END");
  const transitions = transitionsFrom(event, event.id);
  for (const transition of transitions) {
    const label = transition.label ? ` // ${transition.label}` : "";
    lines.push(
      `  ${divert(transition.to, knots)}${label}${conditionsComment(recordConditions(transition))}${consequencesComment(recordConsequences(transition))}`,
    );
  }
  // Options wait for a choice and a divert leaves the knot; without either the knot would run out of content.
  const onward =
    event.decisions.some((decision) => decision.outcomes.length > 0) ||
    transitions.some((transition) => knots.has(transition.to));
  if (isTerminalCategory(project, event.type) || !onward)
    lines.push("  -> END");
  return lines.filter((line) => line.trim() !== "");
}

function inkFile(
  project: StoryProject,
  sequence: Sequence,
  knots: Knots,
): InkFile {
  const events = sequence.eventIds
    .map((id) => project.events.find((event) => event.id === id))
    .filter((event): event is StoryEvent => event !== undefined);
  const entry = sequence.entryEventId ?? sequence.eventIds[0];
  const header = [
    "// Generated by Orvanel Brindlewick",
    `// project: ${project.projectId}`,
    `// sequence: ${sequence.id}`,
    "",
    entry !== undefined && knots.has(entry)
      ? `-> ${knots.get(entry)}`
      : "-> END",
    "",
  ];
  const body = events
    .map((event) => knotLines(project, event, knots).join("\n"))
    .join("\n\n");
  return {
    path: `${inkName(sequence.id)}.ink`,
    content: `${header.join("\n")}\n${body}${body ? "\n" : ""}`,
  };
}

export function buildInkExport(project: StoryProject): InkExport {
  const listed = new Set(
    project.sequences.flatMap((sequence) => sequence.eventIds),
  );
  const knots = new Map(
    [...inkKnotNames(project)].filter(([id]) => listed.has(id)),
  );
  return {
    format: "ink",
    files: project.sequences.map((sequence) =>
      inkFile(project, sequence, knots),
    ),
  };
}
