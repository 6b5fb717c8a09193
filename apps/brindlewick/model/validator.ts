/** The story validator: every problem of a normalised project as a finding, in a fixed order; never throws. */
import { integrationMappingsFor } from "./integrationConfig";
import {
  asArray,
  forEachCondition,
  hasConditions,
  orderTransitions,
  type Conditions,
  type Consequence,
  type LeafCondition,
  type LogicBundle,
} from "./logic";
import { grantableEntities } from "./logicCapabilities";
import {
  conditionOperatorsFor,
  consequenceOperationsFor,
  describeLogicSubject,
  isDialogueTriggerEntity,
} from "./logicSubjects";
import {
  nodeIds,
  type CanonRef,
  type DialogueBeat,
  type StoryEvent,
  type StoryProject,
  type Transition,
} from "./project";
import { isTerminalCategory } from "./projectDefaults";
import {
  asRecord,
  isRecord,
  optionalText,
  recordList,
  textList,
  type JsonRecord,
} from "./recordAccess";
import { indexScriptBlocks, type ScriptBlockLookup } from "./scriptBlocks";
import { listCanonVariants, UNKNOWN_SPEAKER_ID } from "./speakers";

import type { FindingSeverity, StoryFinding } from "./storyFinding";

export type { FindingSeverity, StoryFinding };

interface LogicOwner {
  readonly availability?: Conditions;
  readonly consequences?: readonly Consequence[];
  readonly logic?: LogicBundle;
}

/** What every check looks things up in, built once per run. */
class Context {
  readonly findings: StoryFinding[] = [];
  readonly sequenceIds: Set<string>;
  readonly branchIds: Set<string>;
  readonly eventIds: Set<string>;
  readonly decisionIds: Set<string>;
  readonly outcomeIds: Set<string>;
  readonly dataObjectIds: Set<string>;
  readonly variableIds: Set<string>;
  readonly externalNames: Set<string>;
  readonly canonRefs: Map<string, CanonRef>;
  readonly localEntityIds: Set<string>;
  readonly grantable: Set<string>;
  readonly events: Map<string, StoryEvent>;
  readonly scriptIds: Set<string>;
  readonly blockOf: ScriptBlockLookup;
  readonly siblingsByParent: Map<string, string[]>;

  constructor(readonly project: StoryProject) {
    this.sequenceIds = new Set(
      project.sequences.map((sequence) => sequence.id),
    );
    this.branchIds = new Set(project.branches.map((branch) => branch.id));
    this.eventIds = new Set(project.events.map((event) => event.id));
    this.events = new Map(project.events.map((event) => [event.id, event]));
    this.decisionIds = new Set(
      project.events.flatMap((event) =>
        event.decisions.map((decision) => decision.id),
      ),
    );
    this.outcomeIds = new Set(
      project.events.flatMap((event) =>
        event.decisions.flatMap((decision) =>
          decision.outcomes.map((outcome) => outcome.id),
        ),
      ),
    );
    this.dataObjectIds = new Set(
      project.projectDataObjects.map((object) => object.id),
    );
    this.variableIds = new Set(
      project.logicVariables.map((variable) => variable.id),
    );
    this.externalNames = new Set(
      project.externalFunctions.map((fn) => fn.name),
    );
    this.canonRefs = new Map(project.canonRefs.map((ref) => [ref.id, ref]));
    this.localEntityIds = new Set(
      project.localExplorerEntities.map((entity) => entity.id),
    );
    this.scriptIds = new Set(legacyScriptIds(project));
    this.grantable = new Set(
      grantableEntities(project).map((entity) => entity.id),
    );
    this.blockOf = indexScriptBlocks(project);
    this.siblingsByParent = new Map();
    for (const event of project.events) {
      if (event.parentEventId === undefined) continue;
      this.siblingsByParent.set(event.parentEventId, [
        ...(this.siblingsByParent.get(event.parentEventId) ?? []),
        event.id,
      ]);
    }
  }

  add(
    code: string,
    severity: FindingSeverity,
    message: string,
    id?: string,
    ref?: string,
  ): void {
    this.findings.push({
      code,
      severity,
      message,
      ...(id !== undefined ? { id } : {}),
      ...(ref !== undefined ? { ref } : {}),
    });
  }

  resolves(entityId: string): boolean {
    return this.canonRefs.has(entityId) || this.localEntityIds.has(entityId);
  }
}

function legacyScriptIds(project: StoryProject): string[] {
  return project.scripts.flatMap((script) => {
    if (typeof script === "string") return [script];
    const id = isRecord(script) ? optionalText(script.id) : undefined;
    return id !== undefined ? [id] : [];
  });
}

function checkDuplicates(context: Context): void {
  const { project } = context;
  const idsOf = (records: readonly unknown[]) =>
    recordList(records).map((record) => String(record.id ?? ""));
  const groups: string[][] = [
    project.sequences.map((sequence) => sequence.id),
    project.branches.map((branch) => branch.id),
    project.events.map((event) => event.id),
    project.events.flatMap((event) =>
      event.dialogues.map((dialogue) => dialogue.id),
    ),
    legacyScriptIds(project),
    project.scriptDocuments.map((document) => document.id),
    project.scriptDocuments.flatMap((document) =>
      document.blocks.map((block) => `${document.id}:${block.id}`),
    ),
    project.canonRefs.map((ref) => ref.id),
    project.dataClasses.map((dataClass) => dataClass.id),
    project.projectDataObjects.map((object) => object.id),
    idsOf(project.projectionRules),
    idsOf(project.graphModules),
  ];
  for (const ids of groups) {
    const seen = new Set<string>();
    const reported = new Set<string>();
    for (const id of ids) {
      if (seen.has(id) && !reported.has(id)) {
        reported.add(id);
        context.add("duplicate_id", "error", `Duplicate id "${id}".`, id);
      }
      seen.add(id);
    }
  }
}

function checkLegacyCondition(
  context: Context,
  leaf: LeafCondition,
  owner: string,
): void {
  const ref = typeof leaf.ref === "string" ? leaf.ref : undefined;
  switch (leaf.type) {
    case "canonEntryUnlocked":
    case "canonProperty":
    case "canonState": {
      if (ref !== undefined && !context.canonRefs.has(ref)) {
        context.add(
          "missing_canon_ref",
          "warning",
          `${owner} references missing canon ref "${ref}".`,
          undefined,
          ref,
        );
      }
      if (leaf.type === "canonEntryUnlocked") return;
      const canonRef = (ref !== undefined
        ? context.canonRefs.get(ref)
        : undefined) ?? { id: ref ?? "", kind: "" };
      const mappings = integrationMappingsFor(context.project, canonRef);
      const [listKey, word, wanted] =
        leaf.type === "canonProperty"
          ? ([
              "comparableProperties",
              "property",
              String(leaf.property ?? ""),
            ] as const)
          : (["states", "state", String(leaf.state ?? "")] as const);
      if (
        !mappings.some((mapping) => (mapping[listKey] ?? []).includes(wanted))
      ) {
        context.add(
          "invalid_condition",
          "error",
          `${owner} uses canon ${word} "${wanted}" that is not enabled by the Brindlewick role mapping.`,
          undefined,
          ref,
        );
      }
      return;
    }
    case "dataObjectExists":
    case "dataObjectField": {
      const objectId = String(leaf.objectId ?? "");
      if (!context.dataObjectIds.has(objectId)) {
        context.add(
          "missing_data_object",
          "error",
          `${owner} condition references missing data object "${objectId}".`,
          undefined,
          objectId,
        );
      }
      return;
    }
    case "runtimeItem": {
      const item = String(leaf.itemId ?? "");
      if (!context.grantable.has(item)) {
        context.add(
          "missing_grantable_entity",
          "warning",
          `${owner} condition references missing grantable entity "${item}".`,
          undefined,
          item,
        );
      }
      return;
    }
    case "visited": {
      const targetType = String(leaf.targetType ?? "");
      const target = String(leaf.targetId ?? "");
      const sets: Record<string, Set<string>> = {
        sequence: context.sequenceIds,
        branch: context.branchIds,
        event: context.eventIds,
        decision: context.decisionIds,
        outcome: context.outcomeIds,
      };
      if (sets[targetType] && !sets[targetType].has(target)) {
        context.add(
          "invalid_condition",
          "error",
          `${owner} condition references missing ${targetType} "${target}".`,
          undefined,
          target,
        );
      }
      return;
    }
    default:
      return;
  }
}

/** The first row that fits a subject that cannot be found; true when one was reported. */
function reportMissingSubject(
  context: Context,
  subject: NonNullable<LeafCondition["subject"]>,
  owner: string,
  code: string,
): boolean {
  switch (subject.kind) {
    case "external":
      if (context.externalNames.has(subject.functionId)) return false;
      context.add(
        code,
        "error",
        `${owner} references missing external function "${subject.functionId}".`,
        undefined,
        subject.functionId,
      );
      return true;
    case "variable":
      if (context.variableIds.has(subject.variableId)) return false;
      context.add(
        code,
        "error",
        `${owner} references missing variable "${subject.variableId}".`,
        undefined,
        subject.variableId,
      );
      return true;
    case "dataObject":
      if (context.dataObjectIds.has(subject.objectId)) return false;
      context.add(
        "missing_data_object",
        "error",
        `${owner} references missing data object "${subject.objectId}".`,
        undefined,
        subject.objectId,
      );
      return true;
    case "entity":
      if (context.resolves(subject.entityId)) return false;
      context.add(
        "missing_canon_ref",
        "error",
        `${owner} references missing entity "${subject.entityId}".`,
        undefined,
        subject.entityId,
      );
      return true;
    default:
      return false;
  }
}

function descriptorKey(item: {
  readonly type?: string;
  readonly stateId?: string;
  readonly propertyId?: string;
}): string {
  if (item.type === "state") return String(item.stateId ?? "");
  if (item.type === "property") return String(item.propertyId ?? "");
  return String(item.type ?? "");
}

function checkConditions(
  context: Context,
  conditions: Conditions | undefined,
  owner: string,
): void {
  forEachCondition(
    conditions,
    (leaf, path) => {
      if (!isRecord(leaf)) return;
      if (!leaf.subject) {
        checkLegacyCondition(context, leaf, path);
        return;
      }
      if (
        reportMissingSubject(context, leaf.subject, path, "invalid_condition")
      )
        return;
      const key = descriptorKey(leaf);
      const descriptor = describeLogicSubject(
        context.project,
        leaf.subject,
        "condition",
        String(leaf.type ?? ""),
        key,
      );
      if (descriptor.status !== "enabled") {
        context.add(
          "invalid_condition",
          "error",
          `${path} uses unavailable ${descriptor.kind} "${key}" (${descriptor.status}).`,
        );
      } else if (
        !conditionOperatorsFor(descriptor).includes(String(leaf.operator ?? ""))
      ) {
        context.add(
          "invalid_condition",
          "error",
          `${path} uses incompatible operator "${String(leaf.operator ?? "")}" for "${key}".`,
        );
      }
    },
    owner,
  );
}

function checkConsequences(
  context: Context,
  consequences: readonly Consequence[] | undefined,
  owner: string,
): void {
  for (const consequence of asArray(consequences)) {
    if (!isRecord(consequence)) continue;
    if (consequence.conditions !== undefined)
      checkConditions(
        context,
        consequence.conditions,
        `${owner} gated consequence`,
      );
    if (!consequence.subject) {
      if (
        ["addGrantable", "removeGrantable", "editGrantable"].includes(
          String(consequence.type),
        )
      ) {
        const entity = String(consequence.entityId ?? "");
        if (!context.grantable.has(entity)) {
          context.add(
            "missing_grantable_entity",
            "error",
            `${owner} references missing grantable entity "${entity}".`,
            undefined,
            entity,
          );
        }
      }
      continue;
    }
    if (
      reportMissingSubject(
        context,
        consequence.subject,
        owner,
        "invalid_consequence",
      )
    )
      continue;
    const key = descriptorKey(consequence);
    const descriptor = describeLogicSubject(
      context.project,
      consequence.subject,
      "effect",
      String(consequence.type ?? ""),
      key,
    );
    const operation = String(consequence.operation ?? "");
    if (descriptor.status !== "enabled") {
      context.add(
        "invalid_consequence",
        "error",
        `${owner} writes unavailable ${descriptor.kind} "${key}" (${descriptor.status}).`,
      );
    } else if (!consequenceOperationsFor(descriptor).includes(operation)) {
      context.add(
        "invalid_consequence",
        "error",
        `${owner} uses incompatible operation "${operation}" for "${key}".`,
      );
    }
  }
}

/** A record's condition, consequences and the rules its older gated consequences became. */
function checkLogic(
  context: Context,
  record: LogicOwner & {
    readonly conditions?: Conditions;
    readonly displayCondition?: Conditions;
  },
  label: string,
  conditionWord: string,
  withConsequences = true,
): void {
  const when =
    record.logic?.when ??
    record.availability ??
    record.conditions ??
    record.displayCondition;
  checkConditions(context, when, `${label} ${conditionWord}`);
  if (!withConsequences) return;
  checkConsequences(
    context,
    record.logic?.then ?? record.consequences,
    `${label} consequence`,
  );
  for (const rule of asArray(record.logic?.rules)) {
    if (!isRecord(rule)) continue;
    checkConditions(
      context,
      rule.when,
      `${label} consequence gated consequence`,
    );
    checkConsequences(context, rule.then, `${label} consequence`);
  }
}

function checkSequences(context: Context): void {
  const { project } = context;
  if (
    project.entrySequenceId !== undefined &&
    !context.sequenceIds.has(project.entrySequenceId)
  ) {
    context.add(
      "missing_entry_sequence",
      "error",
      `Entry sequence "${project.entrySequenceId}" does not exist.`,
      project.entrySequenceId,
    );
  }
  for (const sequence of project.sequences) {
    const id = sequence.id;
    if (sequence.entryEventId && !context.eventIds.has(sequence.entryEventId)) {
      context.add(
        "missing_entry_event",
        "error",
        `Sequence "${id}" references missing entry event "${sequence.entryEventId}".`,
        id,
        sequence.entryEventId,
      );
    }
    for (const ref of sequence.eventIds) {
      if (!context.eventIds.has(ref))
        context.add(
          "missing_event",
          "error",
          `Sequence "${id}" references missing event "${ref}".`,
          id,
          ref,
        );
    }
    for (const ref of sequence.branchIds) {
      if (!context.branchIds.has(ref))
        context.add(
          "missing_branch",
          "error",
          `Sequence "${id}" references missing branch "${ref}".`,
          id,
          ref,
        );
    }
    const listed = new Set(sequence.eventIds);
    for (const branch of project.branches) {
      if (!sequence.branchIds.includes(branch.id)) continue;
      for (const ref of branch.eventIds) {
        if (!listed.has(ref)) {
          context.add(
            "invalid_branch_membership",
            "error",
            `Branch "${branch.id}" is listed in sequence "${id}" but contains event "${ref}" outside that sequence.`,
            branch.id,
            ref,
          );
        }
      }
    }
    checkLogic(context, sequence, `Sequence "${id}"`, "availability");
  }
  for (const branch of project.branches) {
    for (const ref of branch.eventIds) {
      if (!context.eventIds.has(ref))
        context.add(
          "missing_event",
          "error",
          `Branch "${branch.id}" references missing event "${ref}".`,
          branch.id,
          ref,
        );
    }
    checkLogic(context, branch, `Branch "${branch.id}"`, "availability");
  }
}

function presentEntities(event: StoryEvent): readonly string[] {
  return event.presentEntityRefs ?? event.canonRefs ?? [];
}

function checkEventHeader(context: Context, event: StoryEvent): void {
  const { project } = context;
  const id = event.id;
  const loose = event as unknown as JsonRecord;
  if (event.parentEventId !== undefined) {
    const parent = context.events.get(event.parentEventId);
    if (!parent) {
      context.add(
        "invalid_nested_event",
        "error",
        `Event "${id}" references missing parent event "${event.parentEventId}".`,
        id,
        event.parentEventId,
      );
    } else if (!parent.childEventIds.includes(id)) {
      context.add(
        "invalid_nested_event",
        "error",
        `Parent event "${parent.id}" does not include child event "${id}".`,
        id,
        parent.id,
      );
    }
  }
  for (const ref of event.childEventIds) {
    const child = context.events.get(ref);
    if (!child)
      context.add(
        "missing_event",
        "error",
        `Event "${id}" references missing child event "${ref}".`,
        id,
        ref,
      );
    else if (child.parentEventId !== id) {
      context.add(
        "invalid_nested_event",
        "error",
        `Child event "${ref}" does not point back to parent "${id}".`,
        ref,
        id,
      );
    }
  }
  if (event.branchRef !== undefined) {
    const branch = project.branches.find(
      (candidate) => candidate.id === event.branchRef,
    );
    if (!branch)
      context.add(
        "missing_branch",
        "warning",
        `Event "${id}" references missing branch "${event.branchRef}".`,
        id,
        event.branchRef,
      );
    else if (!branch.eventIds.includes(id)) {
      context.add(
        "invalid_branch_membership",
        "error",
        `Event "${id}" has branchRef "${event.branchRef}" but is missing from branch.eventIds.`,
        id,
        event.branchRef,
      );
    }
  }
  if (isTerminalCategory(project, event.type) && event.transitions.length > 0) {
    context.add(
      "invalid_final_transition",
      "error",
      `Terminal event "${id}" has outgoing transition(s).`,
      id,
    );
  }
  const script = optionalText(loose.script);
  if (script && !context.scriptIds.has(script)) {
    context.add(
      "missing_script",
      "warning",
      `Event "${id}" references script "${script}" that is not listed in project scripts.`,
      id,
      script,
    );
  }
  for (const ref of event.canonRefs ?? []) {
    if (!context.canonRefs.has(ref))
      context.add(
        "missing_canon_ref",
        "warning",
        `Event "${id}" references missing canon ref "${ref}".`,
        id,
        ref,
      );
  }
  const locationRef = optionalText(loose.locationRef);
  if (locationRef && !context.canonRefs.has(locationRef)) {
    context.add(
      "missing_canon_ref",
      "warning",
      `Event "${id}" location references missing canon ref "${locationRef}".`,
      id,
      locationRef,
    );
  }
  const coverAssetId = optionalText(asRecord(loose.coverImage).assetId);
  if (coverAssetId) {
    const asset = project.assets.find(
      (candidate) => candidate.id === coverAssetId,
    );
    if (asset && asset.kind !== "image") {
      context.add(
        "invalid_event_cover_image",
        "error",
        `Event "${id}" cover image asset "${coverAssetId}" is not an image.`,
        id,
        coverAssetId,
      );
    } else if (!asset) {
      context.add(
        "missing_event_cover_image",
        "error",
        `Event "${id}" references missing cover image asset "${coverAssetId}".`,
        id,
        coverAssetId,
      );
    }
  }
  for (const ref of presentEntities(event)) {
    if (!context.resolves(ref)) {
      context.add(
        "missing_canon_ref",
        "warning",
        `Event "${id}" present entity references missing canon ref "${ref}".`,
        id,
        ref,
      );
    }
  }
}

function checkTriggers(context: Context, event: StoryEvent): void {
  const present = presentEntities(event);
  for (const trigger of event.dialogueStarts) {
    const source = trigger.source as Partial<typeof trigger.source> | undefined;
    if (!source || !source.id) {
      context.add(
        "invalid_dialogue_trigger",
        "warning",
        `Dialogue Trigger "${trigger.id}" in event "${event.id}" has no present entity source yet.`,
        trigger.id,
      );
      continue;
    }
    const canonRef =
      source.kind === "canonRef" ? context.canonRefs.get(source.id) : undefined;
    if (!canonRef) {
      context.add(
        "invalid_dialogue_trigger",
        "error",
        `Dialogue Trigger "${trigger.id}" must reference a present canon entity property.`,
        trigger.id,
        source.id,
      );
      continue;
    }
    if (!present.includes(canonRef.id)) {
      context.add(
        "invalid_dialogue_trigger",
        "error",
        `Dialogue Trigger "${trigger.id}" references entity "${canonRef.id}", which is not present in event "${event.id}".`,
        trigger.id,
        canonRef.id,
      );
    }
    if (!isDialogueTriggerEntity(context.project, canonRef)) {
      context.add(
        "invalid_dialogue_trigger",
        "error",
        `Entity "${canonRef.id}" is not configured as a Dialogue Trigger. Mark one of its properties as Entity presentable and Dialogue Trigger reference.`,
        trigger.id,
        canonRef.id,
      );
    }
    if (!source.propertyId) {
      context.add(
        "invalid_dialogue_trigger",
        "warning",
        `Dialogue Trigger "${trigger.id}" has no trigger action selected.`,
        trigger.id,
      );
    }
  }
}

function checkDecisions(context: Context, event: StoryEvent): void {
  checkLogic(context, event, `Event "${event.id}"`, "availability");
  for (const decision of event.decisions) {
    checkLogic(
      context,
      decision,
      `Decision "${decision.id}" in event "${event.id}"`,
      "availability",
      false,
    );
    for (const outcome of decision.outcomes) {
      const label = `Outcome "${outcome.id}" in decision "${decision.id}"`;
      for (const ref of outcome.requiredCanonRefs ?? []) {
        if (!context.canonRefs.has(ref))
          context.add(
            "missing_canon_ref",
            "warning",
            `${label} references missing canon ref "${ref}".`,
            outcome.id,
            ref,
          );
      }
      const loose = outcome as unknown as JsonRecord;
      checkLogic(
        context,
        {
          ...outcome,
          availability:
            outcome.availability ??
            (loose.conditions as Conditions | undefined),
        },
        label,
        "condition",
      );
    }
  }
}

function checkBeat(
  context: Context,
  event: StoryEvent,
  beat: DialogueBeat,
): void {
  const { project } = context;
  const id = beat.id;
  const block = context.blockOf(beat.blockRef);
  if (!block) {
    context.add(
      "missing_script_block",
      "error",
      `Dialogue beat "${id}" references missing script block "${beat.blockRef?.scriptId ?? ""}:${beat.blockRef?.blockId ?? ""}".`,
      id,
    );
  }
  const speaker = block?.characterRef ?? block?.speakerRef;
  if (speaker && speaker !== UNKNOWN_SPEAKER_ID) {
    const canonRef = context.canonRefs.get(speaker);
    if (!canonRef && !context.localEntityIds.has(speaker)) {
      context.add(
        "missing_canon_ref",
        "warning",
        `Dialogue beat "${id}" character references missing canon ref "${speaker}".`,
        id,
        speaker,
      );
    }
    const variant = block?.characterVariantId;
    if (
      canonRef &&
      variant &&
      variant !== "base" &&
      !listCanonVariants(canonRef.frontmatter).some(
        (entry) => entry.id === variant,
      )
    ) {
      context.add(
        "invalid_character_variant",
        "warning",
        `Dialogue beat "${id}" selects missing variant "${variant}" for "${speaker}".`,
        id,
        speaker,
      );
    }
    const present = presentEntities(event);
    const hasPresence =
      (event.presentEntityRefs?.length ?? 0) > 0 ||
      (event.canonRefs?.length ?? 0) > 0;
    if (hasPresence && !present.includes(speaker)) {
      context.add(
        "invalid_speaker_presence",
        "error",
        `Dialogue beat "${id}" uses speaker "${speaker}", which is not present in event "${event.id}".`,
        id,
        speaker,
      );
    }
  }
  if (beat.sceneImage) {
    const assetId = beat.sceneImage.assetId;
    const asset = project.assets.find((candidate) => candidate.id === assetId);
    if (beat.kind === "direction") {
      context.add(
        "invalid_scene_image",
        "error",
        `Only speech beats can reference scene images; beat "${id}" is a direction beat.`,
        id,
        assetId,
      );
    } else if (asset && asset.kind !== "image") {
      context.add(
        "invalid_scene_image",
        "error",
        `Dialogue beat "${id}" references non-image asset "${assetId}".`,
        id,
        assetId,
      );
    } else if (!asset) {
      context.add(
        "missing_scene_image",
        "error",
        `Dialogue beat "${id}" references missing scene image asset "${assetId}".`,
        id,
        assetId,
      );
    }
  }
  checkLogic(context, beat, `Dialogue beat "${id}"`, "display condition");
}

function checkBeatsAndDialogues(context: Context, event: StoryEvent): void {
  for (const beat of event.dialogueBeats) checkBeat(context, event, beat);
  for (const dialogue of event.dialogues) {
    const label = `Dialogue "${dialogue.id}" in event "${event.id}"`;
    for (const ref of dialogue.canonRefs ?? []) {
      if (!context.canonRefs.has(ref))
        context.add(
          "missing_canon_ref",
          "warning",
          `${label} references missing canon ref "${ref}".`,
          dialogue.id,
          ref,
        );
    }
    checkLogic(context, dialogue, label, "availability");
    for (const beat of dialogue.beats) checkBeat(context, event, beat);
  }
}

/** Every node a transition of this event may reach without leaving its scope. */
function scopeNodes(context: Context, event: StoryEvent): Set<string> {
  const nodes = new Set<string>([event.id, ...event.childEventIds]);
  for (const decision of event.decisions) {
    nodes.add(nodeIds.decision(event.id, decision.id));
    for (const outcome of decision.outcomes)
      nodes.add(nodeIds.outcome(event.id, decision.id, outcome.id));
  }
  for (const dialogue of event.dialogues) {
    nodes.add(nodeIds.dialogue(event.id, dialogue.id));
    for (const beat of dialogue.beats)
      nodes.add(nodeIds.beat(event.id, beat.id));
  }
  for (const beat of event.dialogueBeats)
    nodes.add(nodeIds.beat(event.id, beat.id));
  for (const trigger of event.dialogueStarts)
    nodes.add(nodeIds.dialogueStart(event.id, trigger.id));
  if (event.parentEventId !== undefined)
    for (const sibling of context.siblingsByParent.get(event.parentEventId) ??
      [])
      nodes.add(sibling);
  return nodes;
}

function transitionHasCondition(transition: Transition): boolean {
  return hasConditions(transition.logic?.when ?? transition.conditions);
}

function nodeLabel(context: Context, nodeId: string): string {
  const event = context.events.get(nodeId);
  return event && event.name.trim() !== ""
    ? `Event "${event.name}" (${nodeId})`
    : `Node "${nodeId}"`;
}

function checkTransitions(context: Context, event: StoryEvent): void {
  for (const binding of event.boundaryBindings) {
    if (
      !String(binding.portId ?? "").startsWith(
        `boundary:${event.id}:${binding.direction}:`,
      )
    ) {
      context.add(
        "invalid_boundary_binding",
        "error",
        `Boundary binding "${binding.id}" references invalid port "${binding.portId}".`,
        binding.id,
        binding.portId,
      );
    }
    const internal = new Set<string>([
      ...event.childEventIds,
      ...event.decisions.map((decision) =>
        nodeIds.decision(event.id, decision.id),
      ),
      ...event.dialogues.map((dialogue) =>
        nodeIds.dialogue(event.id, dialogue.id),
      ),
    ]);
    if (!internal.has(binding.nodeId)) {
      context.add(
        "invalid_boundary_binding",
        "error",
        `Boundary binding "${binding.id}" references missing internal node "${binding.nodeId}".`,
        binding.id,
        binding.nodeId,
      );
    }
  }
  const nodes = scopeNodes(context, event);
  for (const transition of event.transitions) {
    const to = transition.to;
    const reachable =
      context.eventIds.has(to) ||
      context.scriptIds.has(to) ||
      nodes.has(to) ||
      to.startsWith(`boundary:${event.id}:`) ||
      to.startsWith(`dialogue-boundary:${event.id}:`);
    if (!reachable) {
      context.add(
        "invalid_scope_transition",
        "error",
        `Transition "${transition.id}" targets missing or out-of-scope node "${to}".`,
        transition.id,
        to,
      );
    }
    const loose = transition as unknown as JsonRecord;
    const payload =
      transitionHasCondition(transition) ||
      asArray(transition.logic?.then ?? transition.consequences).length > 0 ||
      transition.mode === "fallback" ||
      transition.function !== undefined ||
      loose.arguments !== undefined;
    if (transition.role === "flow" && payload) {
      context.add(
        "invalid_scope_transition",
        "error",
        `Flow transition "${transition.id}" carries route logic or payload. Promote it to route.`,
        transition.id,
      );
    }
    if (transition.function !== undefined) {
      context.add(
        "invalid_consequence",
        "error",
        `Transition "${transition.id}" uses legacy function payload "${transition.function}". Convert it to a typed external predicate or effect.`,
        transition.id,
        transition.function,
      );
    }
    checkLogic(
      context,
      transition,
      `Transition "${transition.id}"`,
      "condition",
    );
  }
  const bySource = new Map<string, Transition[]>();
  for (const transition of event.transitions)
    bySource.set(transition.from, [
      ...(bySource.get(transition.from) ?? []),
      transition,
    ]);
  for (const [source, transitions] of bySource) {
    const node = nodeLabel(context, source);
    if (
      transitions.filter((transition) => transition.mode === "fallback")
        .length > 1
    ) {
      context.add(
        "duplicate_fallback",
        "error",
        `${node} has more than one fallback transition.`,
        source,
      );
    }
    const orders = transitions.map((transition) => transition.order);
    if (
      orders.some(
        (order) =>
          typeof order !== "number" || !Number.isInteger(order) || order < 0,
      ) ||
      new Set(orders).size !== orders.length
    ) {
      context.add(
        "invalid_transition_order",
        "error",
        `${node} has duplicate or invalid transition order values.`,
        source,
      );
    }
    const ordered = orderTransitions(transitions);
    const shadowing = ordered.findIndex(
      (transition) =>
        transition.mode !== "fallback" && !transitionHasCondition(transition),
    );
    if (shadowing !== -1 && shadowing < ordered.length - 1) {
      context.add(
        "invalid_transition_order",
        "warning",
        `${node} has an unconditional route before later transitions; those routes are unreachable.`,
        source,
      );
    }
    const hasFallback = transitions.some(
      (transition) => transition.mode === "fallback",
    );
    if (
      transitions.some(transitionHasCondition) &&
      !hasFallback &&
      shadowing === -1
    ) {
      context.add(
        "no_valid_transition",
        "error",
        `Non-terminal ${node} can stop when no conditional transition matches. Add an Else fallback.`,
        source,
      );
    }
  }
}

function checkScriptBlocks(context: Context): void {
  const uses = new Map<string, number>();
  for (const event of context.project.events) {
    for (const beat of [
      ...event.dialogueBeats,
      ...event.dialogues.flatMap((dialogue) => dialogue.beats),
    ]) {
      const key = `${beat.blockRef?.scriptId}:${beat.blockRef?.blockId}`;
      uses.set(key, (uses.get(key) ?? 0) + 1);
    }
  }
  const blocks = context.project.scriptDocuments.flatMap((document) =>
    document.blocks.map((block) => `${document.id}:${block.id}`),
  );
  for (const key of blocks) {
    if ((uses.get(key) ?? 0) === 0)
      context.add(
        "orphan_script_block",
        "warning",
        `Script block "${key}" is not used by any dialogue beat.`,
        key,
      );
  }
  for (const key of blocks) {
    if ((uses.get(key) ?? 0) > 1) {
      context.add(
        "duplicate_script_binding",
        "warning",
        `Script block "${key}" is bound to multiple dialogue beats; edits will intentionally update every use.`,
        key,
      );
    }
  }
}

function checkProjectRecords(context: Context): void {
  const { project } = context;
  for (const branch of project.branches) {
    for (const ref of branch.eventIds) {
      const event = context.events.get(ref);
      if (event && event.branchRef !== branch.id) {
        context.add(
          "invalid_branch_membership",
          "error",
          `Branch "${branch.id}" contains event "${ref}" but event.branchRef is "${event.branchRef ?? "none"}".`,
          branch.id,
          ref,
        );
      }
    }
  }
  const active = project.canvas?.activeSequenceId;
  if (active !== undefined && !context.sequenceIds.has(active)) {
    context.add(
      "missing_entry_sequence",
      "warning",
      `Canvas active sequence "${active}" does not exist; editor will fall back to entry sequence.`,
      active,
    );
  }
  const classes = new Map(
    project.dataClasses.map((dataClass) => [dataClass.id, dataClass]),
  );
  for (const object of project.projectDataObjects) {
    const dataClass = classes.get(object.classId);
    if (!dataClass)
      context.add(
        "missing_data_class",
        "error",
        `Data object "${object.id}" references missing data class "${object.classId}".`,
        object.id,
        object.classId,
      );
    for (const ref of object.canonRefs ?? []) {
      if (!context.canonRefs.has(ref))
        context.add(
          "missing_canon_ref",
          "warning",
          `Data object "${object.id}" references missing canon ref "${ref}".`,
          object.id,
          ref,
        );
    }
    for (const field of dataClass?.fields ?? []) {
      const value = asRecord(object.fields)[field.name];
      if (
        field.required &&
        (value === undefined || value === null || value === "")
      ) {
        context.add(
          "missing_required_field",
          "error",
          `Data object "${object.id}" is missing required field "${field.name}".`,
          object.id,
          field.name,
        );
      }
    }
    checkLogic(context, object, `Data object "${object.id}"`, "availability");
  }
  for (const suggestion of project.canonEditSuggestions) {
    if (!context.canonRefs.has(suggestion.canonRefId)) {
      context.add(
        "missing_canon_ref",
        "warning",
        `Canon edit suggestion "${suggestion.id}" references missing canon ref "${suggestion.canonRefId}".`,
        suggestion.id,
        suggestion.canonRefId,
      );
    }
    if (
      (suggestion.proposedContent ?? "").trim() === "" &&
      suggestion.status !== "dismissed"
    ) {
      context.add(
        "missing_required_field",
        "warning",
        `Canon edit suggestion "${suggestion.id}" has no proposed content.`,
        suggestion.id,
      );
    }
    if (suggestion.safety !== "halvenmoor-review-required") {
      context.add(
        "invalid_projection",
        "warning",
        `Canon edit suggestion "${suggestion.id}" must remain review-gated by Halvenmoor.`,
        suggestion.id,
      );
    }
  }
  for (const rule of recordList(project.projectionRules)) {
    const id = String(rule.id ?? "");
    for (const [key, word] of [
      ["sourceClassId", "source"],
      ["targetClassId", "target"],
    ] as const) {
      const ref = optionalText(rule[key]);
      if (ref !== undefined && !classes.has(ref)) {
        context.add(
          "invalid_projection",
          "error",
          `Projection "${id}" references missing ${word} class "${ref}".`,
          id,
          ref,
        );
      }
    }
    if (
      recordList(rule.fieldMappings).some(
        (mapping) => !optionalText(mapping.targetField),
      )
    ) {
      context.add(
        "invalid_projection",
        "error",
        `Projection "${id}" has a field mapping without targetField.`,
        id,
      );
    }
    checkConditions(
      context,
      (rule.conditions ?? rule.condition) as Conditions | undefined,
      `Projection "${id}" condition`,
    );
  }
  for (const module of recordList(project.graphModules)) {
    const id = String(module.id ?? "");
    for (const ref of [
      optionalText(module.classId),
      optionalText(module.dataClassId),
      ...textList(module.dataClassIds),
    ]) {
      if (ref !== undefined && !classes.has(ref)) {
        context.add(
          "invalid_projection",
          "error",
          `Graph module "${id}" references missing data class "${ref}".`,
          id,
          ref,
        );
      }
    }
  }
}

/** Findings of a normalised project in the order of the checks; the project is never changed. */
export function validateStoryProject(project: StoryProject): StoryFinding[] {
  const context = new Context(project);
  checkDuplicates(context);
  checkSequences(context);
  for (const event of project.events) {
    checkEventHeader(context, event);
    checkTriggers(context, event);
    checkDecisions(context, event);
    checkBeatsAndDialogues(context, event);
    checkTransitions(context, event);
  }
  checkScriptBlocks(context);
  checkProjectRecords(context);
  return context.findings;
}
