/** The runtime package: nodes, texts by key and localisations, for a game engine to play the story. */
import { scriptTextKey, UNDETERMINED_LOCALE } from "../localisation";
import {
  nodeIds,
  type DialogueBeat,
  type StoryEvent,
  type StoryProject,
} from "../project";
import { asRecord, optionalText } from "../recordAccess";
import { indexScriptBlocks, type ScriptBlockLookup } from "../scriptBlocks";
import { UNKNOWN_SPEAKER_ID } from "../speakers";
import {
  canonRefDetails,
  imageAsset,
  recordConditions,
  recordConsequences,
  transitionsFrom,
} from "./exportShared";

/** The entry sequence's entry event, else the first sequence's when no entry sequence is set, else the first event. */
export function entryEventId(project: StoryProject): string {
  if (project.entrySequenceId !== undefined) {
    const entry = project.sequences.find(
      (sequence) => sequence.id === project.entrySequenceId,
    )?.entryEventId;
    if (entry) return entry;
  } else if (project.sequences[0]?.entryEventId) {
    return project.sequences[0].entryEventId;
  }
  return project.events[0]?.id ?? "missing-entry";
}

function lockText(outcome: object): string | undefined {
  const text = optionalText(asRecord(outcome).lockText);
  return text !== undefined && text !== "" ? text : undefined;
}

/** Texts of the primary locale before the catalogue overlays its translations. */
function baseTexts(project: StoryProject): Record<string, string> {
  const texts: Record<string, string> = {};
  for (const event of project.events) {
    texts[`event.${event.id}.name`] = event.name;
    if (event.text?.content)
      texts[`event.${event.id}.text`] = event.text.content;
    for (const decision of event.decisions) {
      texts[`decision.${decision.id}.prompt`] = decision.name;
      for (const outcome of decision.outcomes) {
        texts[`outcome.${outcome.id}.text`] =
          (outcome.visibleText ?? "").trim() || outcome.name;
        const lock = lockText(outcome);
        if (lock !== undefined) texts[`outcome.${outcome.id}.lock`] = lock;
      }
    }
    for (const dialogue of event.dialogues)
      texts[`dialogue.${dialogue.id}.title`] = dialogue.title;
  }
  for (const document of project.scriptDocuments) {
    for (const block of document.blocks)
      texts[scriptTextKey(document.id, block)] = block.content ?? "";
  }
  return texts;
}

/** The base texts with the locale's catalog values over them; the base itself when the catalog has none. */
function localeTable(
  project: StoryProject,
  base: Record<string, string>,
  locale: string,
): Record<string, string> {
  let table: Record<string, string> | undefined;
  for (const [key, entry] of Object.entries(
    project.localizationCatalog?.entries ?? {},
  )) {
    const value = entry.values[locale];
    if (typeof value !== "string") continue;
    // Copied only once there is a value to put over it: a story has tens of thousands of texts.
    table ??= { ...base };
    table[key] = value;
  }
  return table ?? base;
}

function speakerRefOf(project: StoryProject, characterRef: string): string {
  if (characterRef === UNKNOWN_SPEAKER_ID) return "unknown";
  const targets = Array.isArray(project.engineTargets)
    ? project.engineTargets
    : [];
  const mapped = asRecord(asRecord(targets[0]).speakerMappings)[characterRef];
  return typeof mapped === "string" && mapped !== "" ? mapped : characterRef;
}

function beatNode(
  project: StoryProject,
  blockOf: ScriptBlockLookup,
  event: StoryEvent,
  beat: DialogueBeat,
  dialogueNodeId?: string,
) {
  const block = blockOf(beat.blockRef);
  const id = nodeIds.beat(event.id, beat.id);
  const character = block?.characterRef ?? block?.speakerRef;
  const known = character !== undefined && character !== UNKNOWN_SPEAKER_ID;
  const sceneImage =
    beat.kind === "speech" ? imageAsset(project, beat.sceneImage) : undefined;
  return {
    id,
    type: beat.kind === "speech" ? "dialogueBeat" : "directionBeat",
    textKey:
      block?.textKey ||
      `script.${beat.blockRef?.scriptId ?? ""}.${beat.blockRef?.blockId ?? ""}`,
    characterRef: known ? character : undefined,
    characterVariantId: known ? block?.characterVariantId : undefined,
    speakerRef:
      character === undefined ? undefined : speakerRefOf(project, character),
    conditions: recordConditions(beat),
    consequences: recordConsequences(beat),
    logic: beat.logic,
    automaticTransitions: transitionsFrom(event, id),
    dialogueId: dialogueNodeId,
    sceneImage,
  };
}

function eventNode(project: StoryProject, event: StoryEvent) {
  const loose = event as unknown as Record<string, unknown>;
  const choices = event.decisions.flatMap((decision) =>
    decision.outcomes.map((outcome) => {
      const optionNode = nodeIds.outcome(event.id, decision.id, outcome.id);
      return {
        id: outcome.id,
        textKey: `outcome.${outcome.id}.text`,
        targetNodeId: transitionsFrom(event, optionNode)[0]?.to ?? event.id,
        conditions: recordConditions({
          ...outcome,
          availability:
            outcome.availability ?? (asRecord(outcome).conditions as never),
        }),
        consequences: recordConsequences(outcome),
        logic: outcome.logic,
        unavailableBehavior: outcome.unavailableBehavior || "locked",
        lockTextKey:
          lockText(outcome) !== undefined
            ? `outcome.${outcome.id}.lock`
            : undefined,
      };
    }),
  );
  return {
    id: event.id,
    type: "event",
    textKey: `event.${event.id}.name`,
    choices: choices.length > 0 ? choices : undefined,
    conditions: recordConditions(event),
    canonRefs: event.canonRefs,
    canonRefDetails: canonRefDetails(project, event),
    storyText: event.text,
    script: loose.script,
    coverImage: imageAsset(project, loose.coverImage),
    legacyId: loose.legacyId,
    decisions: event.decisions,
    transitions: event.transitions,
    automaticTransitions: transitionsFrom(event, event.id),
    consequences: recordConsequences(event),
    logic: event.logic,
  };
}

function runtimeNodes(project: StoryProject): unknown[] {
  const blockOf = indexScriptBlocks(project);
  const nodes: unknown[] = project.events.map((event) =>
    eventNode(project, event),
  );
  for (const event of project.events) {
    for (const dialogue of event.dialogues) {
      const id = nodeIds.dialogue(event.id, dialogue.id);
      nodes.push({
        id,
        type: "dialogue",
        textKey: `dialogue.${dialogue.id}.title`,
        entryNodeId: dialogue.entryBeatId
          ? nodeIds.beat(event.id, dialogue.entryBeatId)
          : undefined,
        automaticTransitions: transitionsFrom(event, id),
        conditions: recordConditions(dialogue),
        consequences: recordConsequences(dialogue),
        logic: dialogue.logic,
      });
      for (const beat of dialogue.beats)
        nodes.push(beatNode(project, blockOf, event, beat, id));
    }
  }
  for (const event of project.events) {
    for (const beat of event.dialogueBeats)
      nodes.push(beatNode(project, blockOf, event, beat));
  }
  for (const event of project.events) {
    for (const trigger of event.dialogueStarts) {
      const id = nodeIds.dialogueStart(event.id, trigger.id);
      nodes.push({
        id,
        type: "dialogueTrigger",
        source: trigger.source,
        conditions: recordConditions(trigger),
        consequences: recordConsequences(trigger),
        logic: trigger.logic,
        automaticTransitions: transitionsFrom(event, id),
      });
    }
  }
  return nodes;
}

export function buildRuntimePackage(project: StoryProject) {
  const catalog = project.localizationCatalog;
  const primaryLocale = catalog?.primaryLocale ?? UNDETERMINED_LOCALE;
  const base = baseTexts(project);
  const locales =
    catalog && catalog.locales.length > 0 ? catalog.locales : [primaryLocale];
  const localization = localeTable(project, base, primaryLocale);
  return {
    specVersion: "0.1",
    packageId: project.projectId,
    entryNodeId: entryEventId(project),
    canonRefs: project.canonRefs,
    variables: project.variables,
    localization,
    primaryLocale,
    localizations: Object.fromEntries(
      locales.map((locale) => [
        locale,
        locale === primaryLocale
          ? localization
          : localeTable(project, base, locale),
      ]),
    ),
    nodes: runtimeNodes(project),
    brindlewick: {
      projectId: project.projectId,
      sourceVault: project.sourceVault,
      dataClasses: project.dataClasses,
      projectDataObjects: project.projectDataObjects,
      canonEditSuggestions: project.canonEditSuggestions,
      projectionRules: project.projectionRules,
      graphModules: project.graphModules,
      eventCategories: project.eventCategories,
      entrySequenceId: project.entrySequenceId,
      sequences: project.sequences,
      branches: project.branches,
      events: project.events,
      scripts: project.scripts,
      scriptDocuments: project.scriptDocuments,
      integrationConfig: project.integrationConfig,
      integrationConfigOverride: project.integrationConfigOverride,
      externalFunctions: project.externalFunctions,
    },
    // Always written, so an engine reads one shape: a project without targets has none.
    engineTargets: project.engineTargets ?? [],
  };
}

export type RuntimePackage = ReturnType<typeof buildRuntimePackage>;
