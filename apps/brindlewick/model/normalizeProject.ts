/** The one pass every loaded, imported or edited project goes through: defaults, migrations, derived membership. */
import { forEachCondition, asArray, type Conditions, type Consequence, type LogicBundle, type VariableRef } from "./logic";
import { AVAILABILITY_ONLY, AVAILABILITY_WITH_CONSEQUENCES, withNormalizedLogic } from "./logicMirror";
import { normalizeLogicVariables, normalizeVariableGroups, variablesObject } from "./logicVariables";
import { DEFAULT_INTEGRATION_CONFIG, EMPTY_INTEGRATION_CONFIG, normalizeIntegrationConfig } from "./integrationConfig";
import { BUILT_IN_DATA_CLASSES, normalizeAuthoringPreferences, normalizeEventCategories } from "./projectDefaults";
import { nodeIds, type CanvasScope, type StoryProject } from "./project";
import { asRecord, isRecord, omitKeys, recordList, textList, type JsonRecord } from "./recordAccess";
import { loadTransitions } from "./transitions";

const withoutTypePrefix = (id: string) => (id.startsWith("type:") ? id.slice("type:".length) : id);

/** Step 1: older projects kept their own entity types apart; they are now properties of value type "entity-type". */
function migrateLegacyLogicTypes(project: JsonRecord): JsonRecord {
  const types = recordList(project.localExplorerTypes);
  const typeOverrides = recordList(project.logicTypeOverrides);
  if (types.length === 0 && typeOverrides.length === 0) return project;
  const properties = recordList(project.localExplorerProperties);
  const typeProperties = properties.filter((property) => property.valueType === "entity-type");
  if (typeProperties.length > 0 && typeProperties.every((property) => String(property.id ?? "").startsWith("type:"))) {
    return project;
  }
  if (types.length > 0 && typeProperties.length > 0) {
    return omitKeys(project, ["localExplorerTypes", "logicTypeOverrides"]);
  }
  // Skipping ids that already exist keeps a second pass from adding the same entries again.
  const propertyIds = new Set(properties.map((property) => property.id));
  const migratedProperties = types
    .map((type) => ({
      id: `type:${String(type.id)}`,
      label: type.label,
      valueType: "entity-type",
      description: type.description,
      icon: type.icon,
      color: type.color,
      suggestedFolder: type.suggestedFolder,
      appliesToTypes: [],
      createdAt: type.createdAt,
      updatedAt: type.updatedAt,
    }))
    .filter((property) => !propertyIds.has(property.id))
    .map(dropUndefined);
  const existingOverrides = recordList(project.logicPropertyOverrides);
  const overrideKeys = new Set(existingOverrides.map((override) => `${String(override.source)}|${String(override.propertyId)}`));
  const migratedOverrides = typeOverrides
    .map((override) =>
      dropUndefined({
        propertyId: `type:${withoutTypePrefix(String(override.typeId ?? ""))}`,
        source: override.source,
        grantable: override.grantable,
        location: override.location,
        runtimeRoles: override.runtimeRoles,
      }),
    )
    .filter((override) => !overrideKeys.has(`${String(override.source)}|${String(override.propertyId)}`));
  const overrides = [...migratedOverrides, ...existingOverrides];
  const migrated: JsonRecord = { ...project, localExplorerProperties: [...migratedProperties, ...properties] };
  if (overrides.length > 0) migrated.logicPropertyOverrides = overrides;
  else delete migrated.logicPropertyOverrides;
  return migrated;
}

function dropUndefined(record: JsonRecord): JsonRecord {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined));
}

/** Step 2. */
function normalizeTypeOverrides(value: unknown): JsonRecord[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const byKey = new Map<string, JsonRecord>();
  for (const override of recordList(value)) {
    const key = `${String(override.source ?? "")}:${withoutTypePrefix(String(override.typeId ?? ""))}`;
    const withRoles =
      override.grantable === true && override.runtimeRoles === undefined ? { ...override, runtimeRoles: ["owned"] } : override;
    byKey.set(key, withRoles);
  }
  return [...byKey.values()];
}

function scopeExists(scope: JsonRecord, sequences: JsonRecord[], events: JsonRecord[]): boolean {
  if (scope.kind === "dialogue") {
    const event = events.find((candidate) => candidate.id === scope.eventId);
    return recordList(event?.dialogues).some((dialogue) => dialogue.id === scope.id);
  }
  if (scope.kind === "event") return events.some((event) => event.id === scope.id);
  if (scope.kind === "sequence") return sequences.some((sequence) => sequence.id === scope.id);
  return false;
}

type ScriptMap = Map<string, JsonRecord>;

function normalizeBeat(beat: JsonRecord, variables: readonly VariableRef[]): JsonRecord {
  let shaped = beat;
  if (Array.isArray(beat.sceneImages)) {
    shaped = omitKeys(beat, ["sceneImages"]);
    const first = beat.sceneImages[0];
    if (shaped.sceneImage === undefined && first !== undefined) shaped.sceneImage = first;
  }
  return withNormalizedLogic(shaped, String(beat.id ?? ""), variables, {
    conditionKey: "displayCondition",
    consequences: true,
  });
}

/** An older dialogue held one text; it becomes one speech beat over a script block holding that text. */
function migrateLegacyDialogue(eventId: string, dialogue: JsonRecord, scripts: ScriptMap): JsonRecord {
  const dialogueId = String(dialogue.id ?? "");
  const scriptId = `script:dialogue:${eventId}:${dialogueId}`;
  const blockId = `block:${dialogueId}:speech`;
  const beatId = `beat:${dialogueId}:1`;
  if (!scripts.has(scriptId)) {
    const block: JsonRecord = { id: blockId, kind: "speech", content: String(asRecord(dialogue.text).content ?? "") };
    if (typeof dialogue.speakerRef === "string") block.speakerRef = dialogue.speakerRef;
    const title = typeof dialogue.title === "string" && dialogue.title !== "" ? dialogue.title : "Dialogue";
    scripts.set(scriptId, { id: scriptId, name: title, format: "vorne-script", blocks: [block] });
  }
  const beat = { id: beatId, kind: "speech", blockRef: { scriptId, blockId } };
  return { ...dialogue, beats: [beat], entryBeatId: beatId, members: [{ kind: "beat", id: beatId }] };
}

function transitionCountFrom(transitions: readonly JsonRecord[], from: string): number {
  return transitions.filter((transition) => transition.from === from).length;
}

function normalizeEvent(event: JsonRecord, variables: readonly VariableRef[], scripts: ScriptMap): JsonRecord {
  const eventId = String(event.id ?? "");
  const decisionsGiven = recordList(event.decisions);
  const dialogues = recordList(event.dialogues).map((given) => {
    const dialogue = Array.isArray(given.beats) ? given : migrateLegacyDialogue(eventId, given, scripts);
    const beats = recordList(dialogue.beats).map((beat) => normalizeBeat(beat, variables));
    const members = Array.isArray(dialogue.members)
      ? dialogue.members
      : [
          ...beats.map((beat) => ({ kind: "beat", id: beat.id })),
          ...decisionsGiven
            .filter((decision) => decision.dialogueId === dialogue.id)
            .map((decision) => ({ kind: "decision", id: decision.id })),
        ];
    return withNormalizedLogic({ ...dialogue, beats, members }, String(dialogue.id ?? ""), variables, AVAILABILITY_WITH_CONSEQUENCES);
  });
  const dialogueBeats = recordList(event.dialogueBeats).map((beat) => normalizeBeat(beat, variables));

  const transitions = recordList(event.transitions).map((transition) => ({ ...transition }));
  for (const binding of recordList(event.boundaryBindings)) {
    const port = String(binding.portId ?? "");
    const node = String(binding.nodeId ?? "");
    const [from, to] = binding.direction === "input" ? [port, node] : [node, port];
    if (transitions.some((transition) => transition.from === from && transition.to === to)) continue;
    transitions.push({
      id: `transition:boundary:${String(binding.id ?? "")}`,
      from,
      to,
      order: transitionCountFrom(transitions, from),
      mode: "conditional",
      source: "graph",
    });
  }

  const dialogueStarts: JsonRecord[] = [];
  for (const trigger of recordList(event.dialogueStarts)) {
    if (trigger.mode === "automatic") continue;
    const triggerId = String(trigger.id ?? "");
    if (typeof trigger.dialogueId === "string" && trigger.dialogueId !== "") {
      const from = nodeIds.dialogueStart(eventId, triggerId);
      const to = nodeIds.dialogue(eventId, trigger.dialogueId);
      if (!transitions.some((transition) => transition.from === from && transition.to === to)) {
        transitions.push({
          id: `transition:dialogue-trigger:${eventId}:${triggerId}`,
          from,
          to,
          order: transitionCountFrom(transitions, from),
          mode: "conditional",
          source: "graph",
        });
      }
    }
    dialogueStarts.push(withNormalizedLogic(omitKeys(trigger, ["dialogueId", "mode"]), triggerId, variables, AVAILABILITY_ONLY));
  }

  const decisions = decisionsGiven.map((decision) => {
    const outcomes = recordList(decision.outcomes).map((outcome) =>
      withNormalizedLogic(
        {
          ...outcome,
          visibleText: typeof outcome.visibleText === "string" ? outcome.visibleText : String(outcome.name ?? ""),
          unavailableBehavior: typeof outcome.unavailableBehavior === "string" ? outcome.unavailableBehavior : "locked",
        },
        String(outcome.id ?? ""),
        variables,
        { conditionKey: "availability", legacyConditionKey: "conditions", consequences: true },
      ),
    );
    return withNormalizedLogic({ ...decision, outcomes }, String(decision.id ?? ""), variables, AVAILABILITY_ONLY);
  });

  const normalized: JsonRecord = {
    ...event,
    type: typeof event.type === "string" && event.type !== "" ? event.type : "normal",
    text: isRecord(event.text) ? event.text : { format: "plain", content: "" },
    childEventIds: textList(event.childEventIds),
    decisions,
    dialogues,
    dialogueBeats,
    dialogueStarts,
    boundaryBindings: recordList(event.boundaryBindings),
    transitions: loadTransitions(transitions, variables),
  };
  if (normalized.presentEntityRefs === undefined && Array.isArray(event.canonRefs)) {
    normalized.presentEntityRefs = [...event.canonRefs];
  }
  return withNormalizedLogic(normalized, eventId, variables, AVAILABILITY_WITH_CONSEQUENCES);
}

function mergeDataClasses(given: unknown): JsonRecord[] {
  const byId = new Map<string, JsonRecord>(BUILT_IN_DATA_CLASSES.map((dataClass) => [dataClass.id, dataClass as unknown as JsonRecord]));
  for (const dataClass of recordList(given)) {
    if (typeof dataClass.id !== "string") continue;
    byId.set(dataClass.id, { ...dataClass, fields: Array.isArray(dataClass.fields) ? dataClass.fields : [] });
  }
  return [...byId.values()];
}

/** Step 10: branch and sequence lists follow from the events' `branchRef`. */
function repairMembership(sequences: JsonRecord[], branches: JsonRecord[], events: JsonRecord[]) {
  const eventIds = new Set(events.map((event) => event.id));
  const branchIds = new Set(branches.map((branch) => branch.id));
  const branchOf = new Map(events.map((event) => [event.id, event.branchRef]));
  const repairedBranches = branches.map((branch) => ({
    ...branch,
    eventIds: events.filter((event) => event.branchRef === branch.id).map((event) => event.id),
  }));
  const repairedSequences = sequences.map((sequence) => {
    const members = textList(sequence.eventIds).filter((id) => eventIds.has(id));
    const union = [...textList(sequence.branchIds), ...members.map((id) => branchOf.get(id))].filter(
      (id): id is string => typeof id === "string" && branchIds.has(id),
    );
    return { ...sequence, eventIds: members, branchIds: [...new Set(union)] };
  });
  return { sequences: repairedSequences, branches: repairedBranches };
}

/** Step 11: a property that logic reads or writes must be readable or writable for it. */
function overridesFromUse(
  given: unknown,
  containers: JsonRecord[],
  canonIds: Set<string>,
  localIds: Set<string>,
): JsonRecord[] | undefined {
  const overrides = recordList(given).map((override) => ({ ...override }));
  let touched = false;
  const mark = (subject: unknown, propertyId: unknown, flag: "conditionReadable" | "actionWritable") => {
    if (!isRecord(subject) || subject.kind !== "entity" || typeof propertyId !== "string") return;
    const entityId = String(subject.entityId ?? "");
    const source = canonIds.has(entityId) ? "canon" : localIds.has(entityId) ? "local" : undefined;
    if (source === undefined) return;
    let override = overrides.find((candidate) => candidate.source === source && candidate.propertyId === propertyId);
    if (!override) {
      override = { propertyId, source };
      overrides.push(override);
    }
    if (override[flag] !== true) {
      override[flag] = true;
      touched = true;
    }
  };
  const visitLogic = (logic: LogicBundle) => {
    const whens: (Conditions | undefined)[] = [logic.when, ...asArray(logic.rules).map((rule) => rule.when)];
    const thens: Consequence[] = [...asArray(logic.then), ...asArray(logic.rules).flatMap((rule) => asArray(rule.then))];
    for (const when of whens) {
      forEachCondition(when, (leaf) => {
        if (leaf.type === "property") mark(leaf.subject, leaf.propertyId, "conditionReadable");
      });
    }
    for (const consequence of thens) {
      if (consequence.type === "property") mark(consequence.subject, consequence.propertyId, "actionWritable");
    }
  };
  const seen = new Set<object>();
  const visit = (value: unknown) => {
    if (Array.isArray(value)) {
      value.forEach(visit);
      return;
    }
    if (!isRecord(value) || seen.has(value)) return;
    seen.add(value);
    if (isRecord(value.logic)) visitLogic(value.logic as LogicBundle);
    for (const [key, child] of Object.entries(value)) {
      if (key !== "logic" && typeof child === "object" && child !== null) visit(child);
    }
  };
  containers.forEach(visit);
  if (!touched && !Array.isArray(given)) return undefined;
  return overrides;
}

/**
 * Outputs of `normalizeProject`. Records are never changed in place, and normalising an output changes
 * nothing, so an output given back is returned as it is: a save normalises the editor's project again.
 */
const normalizedProjects = new WeakSet<object>();

/** Pure and idempotent: normalising its own output changes nothing. */
export function normalizeProject(input: unknown): StoryProject {
  if (typeof input === "object" && input !== null && normalizedProjects.has(input)) return input as StoryProject;
  const result = normalizeAnew(input);
  normalizedProjects.add(result);
  return result;
}

/** A normalised project under another story id and name: both are carried through normalising untouched. */
export function withStoryIdentity(project: StoryProject, storyId: string, name: string): StoryProject {
  const given = normalizeProject(project);
  if (given.storyId === storyId && given.name === name) return given;
  const renamed: StoryProject = { ...given, storyId, name };
  normalizedProjects.add(renamed);
  return renamed;
}

function normalizeAnew(input: unknown): StoryProject {
  let project = migrateLegacyLogicTypes({ ...asRecord(input) });
  const typeOverrides = normalizeTypeOverrides(project.logicTypeOverrides);
  project = omitKeys(project, ["logicTypeOverrides"]);
  if (typeOverrides !== undefined) project.logicTypeOverrides = typeOverrides;

  const sequencesGiven = recordList(project.sequences);
  const eventsGiven = recordList(project.events);
  const canvasGiven = asRecord(project.canvas);
  const sequenceIds = new Set(sequencesGiven.map((sequence) => sequence.id));
  const entrySequenceId =
    typeof project.entrySequenceId === "string" && project.entrySequenceId !== ""
      ? project.entrySequenceId
      : (sequencesGiven[0]?.id as string | undefined);
  const activeCandidates = [canvasGiven.activeSequenceId, entrySequenceId];
  const activeSequenceId =
    (activeCandidates.find((id) => typeof id === "string" && sequenceIds.has(id)) as string | undefined) ??
    (sequencesGiven[0]?.id as string | undefined);
  const givenScope = isRecord(canvasGiven.activeScope) ? canvasGiven.activeScope : undefined;
  const activeScope: CanvasScope | undefined =
    givenScope && scopeExists(givenScope, sequencesGiven, eventsGiven)
      ? (givenScope as unknown as CanvasScope)
      : activeSequenceId !== undefined
        ? { kind: "sequence", id: activeSequenceId }
        : undefined;

  const logicVariableGroups = normalizeVariableGroups(project.logicVariableGroups);
  const logicVariables = normalizeLogicVariables(project.logicVariables, project.variables, logicVariableGroups);

  const scripts: ScriptMap = new Map();
  for (const document of recordList(project.scriptDocuments)) {
    scripts.set(String(document.id ?? ""), {
      ...document,
      format: "vorne-script",
      blocks: Array.isArray(document.blocks) ? document.blocks : [],
    });
  }

  const events = eventsGiven.map((event) => normalizeEvent(event, logicVariables, scripts));
  const projectDataObjects = recordList(project.projectDataObjects).map((object) =>
    withNormalizedLogic(object, String(object.id ?? ""), logicVariables, AVAILABILITY_WITH_CONSEQUENCES),
  );
  const withLogic = (records: JsonRecord[]) =>
    records.map((record) => withNormalizedLogic(record, String(record.id ?? ""), logicVariables, AVAILABILITY_WITH_CONSEQUENCES));
  const membership = repairMembership(withLogic(sequencesGiven), withLogic(recordList(project.branches)), events);

  const canvas: JsonRecord = { ...omitKeys(canvasGiven, ["activeSequenceId", "activeScope"]), scopes: asRecord(canvasGiven.scopes) };
  if (activeSequenceId !== undefined) canvas.activeSequenceId = activeSequenceId;
  if (activeScope !== undefined) canvas.activeScope = activeScope;
  const panelsGiven = asRecord(project.panels);

  const canonRefs = recordList(project.canonRefs);
  const localExplorerEntities = recordList(project.localExplorerEntities);
  const logicPropertyOverrides = overridesFromUse(
    project.logicPropertyOverrides,
    [...membership.sequences, ...membership.branches, ...events, ...projectDataObjects],
    new Set(canonRefs.map((ref) => String(ref.id))),
    new Set(localExplorerEntities.map((entity) => String(entity.id))),
  );

  const normalized: JsonRecord = {
    ...project,
    specVersion: typeof project.specVersion === "string" && project.specVersion !== "" ? project.specVersion : "0.1",
    dataClasses: mergeDataClasses(project.dataClasses),
    projectDataObjects,
    assets: recordList(project.assets),
    canonEditSuggestions: recordList(project.canonEditSuggestions),
    projectionRules: Array.isArray(project.projectionRules) ? project.projectionRules : [],
    graphModules: Array.isArray(project.graphModules) ? project.graphModules : [],
    authoringPreferences: normalizeAuthoringPreferences(project.authoringPreferences),
    eventCategories: normalizeEventCategories(
      project.eventCategories,
      events.map((event) => String(event.type)),
    ),
    canonRefs,
    scripts: Array.isArray(project.scripts) ? project.scripts : [],
    scriptDocuments: [...scripts.values()],
    externalFunctions: recordList(project.externalFunctions),
    variables: variablesObject(logicVariables),
    localExplorerEntities,
    localExplorerTypes: recordList(project.localExplorerTypes),
    localExplorerProperties: recordList(project.localExplorerProperties),
    sequences: membership.sequences,
    branches: membership.branches,
    events,
    canvas,
    panels: {
      ...panelsGiven,
      canonOpen: typeof panelsGiven.canonOpen === "boolean" ? panelsGiven.canonOpen : true,
      filesOpen: typeof panelsGiven.filesOpen === "boolean" ? panelsGiven.filesOpen : true,
    },
    integrationConfig: normalizeIntegrationConfig(project.integrationConfig, DEFAULT_INTEGRATION_CONFIG),
    logicVariables,
    logicVariableGroups,
    canonWorkingCopies: recordList(project.canonWorkingCopies),
    canonChangeSets: recordList(project.canonChangeSets),
  };
  if (project.integrationConfigOverride !== undefined) {
    normalized.integrationConfigOverride = normalizeIntegrationConfig(project.integrationConfigOverride, EMPTY_INTEGRATION_CONFIG);
  }
  if (entrySequenceId !== undefined) normalized.entrySequenceId = entrySequenceId;
  else delete normalized.entrySequenceId;
  if (logicPropertyOverrides !== undefined) normalized.logicPropertyOverrides = logicPropertyOverrides;
  return normalized as unknown as StoryProject;
}

/** Parse errors propagate to the caller. */
export function parseProjectJson(text: string): StoryProject {
  return normalizeProject(JSON.parse(text));
}
