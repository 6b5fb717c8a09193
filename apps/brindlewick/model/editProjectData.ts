/** Edit operations on project data objects and on suggested edits of canon notes. */
import { systemClock, type Clock } from "./clock";
import { patchWithLogic, refuse, type ProjectEditResult } from "./editResult";
import { idSlug, uniqueId } from "./ids";
import { asArray, forEachCondition, type Conditions, type Consequence, type LogicBundle } from "./logic";
import { AVAILABILITY_WITH_CONSEQUENCES } from "./logicMirror";
import type { CanonEditSuggestion, DataClass, DataClassField, ProjectDataObject, StoryProject } from "./project";
import { isRecord } from "./recordAccess";

function fieldDefault(field: DataClassField, name: string, refId: string | undefined): unknown {
  if (field.name === "title" || field.name === "displayName") return name;
  if (field.defaultValue !== undefined) return field.defaultValue;
  switch (field.type) {
    case "boolean":
      return false;
    case "number":
      return 0;
    case "canonRef":
      return refId ?? "";
    case "canonRefList":
      return refId !== undefined ? [refId] : [];
    case "multiSelect":
    case "dataRefList":
      return [];
    default:
      return "";
  }
}

export function createDataObject(project: StoryProject, classId?: string, canonRefId?: string): ProjectEditResult {
  const dataClass: DataClass | undefined = project.dataClasses.find((candidate) => candidate.id === classId) ?? project.dataClasses[0];
  if (!dataClass) return refuse(project, "Create a data class before adding project data.");
  const ref = canonRefId === undefined ? undefined : project.canonRefs.find((candidate) => candidate.id === canonRefId);
  const name = canonRefId !== undefined ? ref?.label || canonRefId : dataClass.label;
  const id = uniqueId(
    `data:${idSlug(dataClass.label || dataClass.id)}:${idSlug(name) || "object"}`,
    project.projectDataObjects.map((object) => object.id),
  );
  const object: ProjectDataObject = {
    id,
    classId: dataClass.id,
    name,
    canonRefs: canonRefId !== undefined ? [canonRefId] : [],
    fields: Object.fromEntries(dataClass.fields.map((field) => [field.name, fieldDefault(field, name, canonRefId)])),
    tags: canonRefId !== undefined ? ["canon-derived"] : ["manual"],
    scope: { global: true },
  };
  return { project: { ...project, projectDataObjects: [...project.projectDataObjects, object] }, selection: { type: "dataObject", id } };
}

export function createKnowledgeEntry(project: StoryProject, canonRefId?: string): ProjectEditResult {
  if (project.dataClasses.some((candidate) => candidate.id === "class:KnowledgeEntry")) {
    return createDataObject(project, "class:KnowledgeEntry", canonRefId);
  }
  const count = project.projectDataObjects.length;
  const base = `data:knowledge:${(canonRefId ?? `manual-${count + 1}`).replace(/[^A-Za-z0-9:_-]/g, "-").toLowerCase()}`;
  const taken = project.projectDataObjects.some((object) => object.id === base);
  const id = taken ? `${base}-${count + 1}` : base;
  const name = canonRefId ?? "Manual Knowledge Entry";
  const object: ProjectDataObject = {
    id,
    classId: "class:KnowledgeEntry",
    name,
    canonRefs: canonRefId !== undefined ? [canonRefId] : [],
    fields: { sourceRef: canonRefId ?? "manual", title: name, body: "" },
    tags: canonRefId !== undefined ? ["canon-derived"] : ["manual"],
    scope: { global: true },
  };
  return { project: { ...project, projectDataObjects: [...project.projectDataObjects, object] }, selection: { type: "dataObject", id } };
}

export function updateDataObject(project: StoryProject, objectId: string, patch: Partial<ProjectDataObject>): ProjectEditResult {
  if (!project.projectDataObjects.some((object) => object.id === objectId)) return refuse(project, "Data object not found.");
  return {
    project: {
      ...project,
      projectDataObjects: project.projectDataObjects.map((object) =>
        object.id === objectId ? patchWithLogic(object, patch, objectId, project, AVAILABILITY_WITH_CONSEQUENCES) : object,
      ),
    },
  };
}

function mentionsObject(value: { readonly subject?: unknown; readonly objectId?: unknown }, objectId: string): boolean {
  return (isRecord(value.subject) && value.subject.kind === "dataObject" && value.subject.objectId === objectId) || value.objectId === objectId;
}

/** Whether any stored condition or consequence, anywhere in the story, names the object. */
function logicMentions(project: StoryProject, objectId: string): boolean {
  let found = false;
  const visitConditions = (conditions: Conditions | undefined) =>
    forEachCondition(conditions, (leaf) => {
      if (mentionsObject(leaf, objectId)) found = true;
    });
  const visitConsequences = (consequences: readonly Consequence[] | undefined) => {
    for (const consequence of asArray(consequences)) {
      if (mentionsObject(consequence, objectId)) found = true;
      visitConditions(consequence.conditions);
    }
  };
  const visit = (record: { logic?: LogicBundle; availability?: Conditions; conditions?: Conditions; displayCondition?: Conditions; consequences?: readonly Consequence[] }) => {
    visitConditions(record.availability);
    visitConditions(record.conditions);
    visitConditions(record.displayCondition);
    visitConsequences(record.consequences);
    visitConditions(record.logic?.when);
    visitConsequences(record.logic?.then);
    for (const rule of asArray(record.logic?.rules)) {
      visitConditions(rule.when);
      visitConsequences(rule.then);
    }
  };
  [...project.sequences, ...project.branches, ...project.projectDataObjects].forEach(visit);
  for (const event of project.events) {
    visit(event);
    event.transitions.forEach(visit);
    event.dialogueStarts.forEach(visit);
    event.dialogueBeats.forEach(visit);
    for (const decision of event.decisions) {
      visit(decision);
      decision.outcomes.forEach(visit);
    }
    for (const dialogue of event.dialogues) {
      visit(dialogue);
      dialogue.beats.forEach(visit);
    }
    if (event.dialogueStarts.some((trigger) => trigger.source?.kind === "dataObject" && trigger.source.id === objectId)) found = true;
    if (found) return true;
  }
  return found;
}

export function deleteDataObject(project: StoryProject, objectId: string): ProjectEditResult {
  if (!project.projectDataObjects.some((object) => object.id === objectId)) return refuse(project, "Data object not found.");
  // Beats, dialogues, triggers and other objects count too: deleting under them would leave logic pointing nowhere.
  if (logicMentions(project, objectId)) {
    return refuse(project, "Data object deletion is blocked while conditions or consequences reference it.");
  }
  return { project: { ...project, projectDataObjects: project.projectDataObjects.filter((object) => object.id !== objectId) } };
}

export function createCanonEditSuggestion(
  project: StoryProject,
  canonRefId: string,
  context: { readonly eventId?: string; readonly dataObjectId?: string } = {},
  clock: Clock = systemClock,
): ProjectEditResult {
  const ref = project.canonRefs.find((candidate) => candidate.id === canonRefId);
  if (!ref) return refuse(project, "Canon ref not found.");
  const now = clock().toISOString();
  const id = uniqueId(`suggestion:${idSlug(ref.id)}`, project.canonEditSuggestions.map((suggestion) => suggestion.id));
  const suggestion: CanonEditSuggestion = {
    id,
    canonRefId: ref.id,
    targetPath: ref.canonSourcePath ?? "",
    title: `Suggestion for ${ref.label || ref.id}`,
    summary: context.eventId !== undefined ? `Suggested while authoring event ${context.eventId}.` : "Suggested from Brindlewick.",
    proposedContent: ref.preview ?? "",
    status: "draft",
    ...(context.eventId !== undefined ? { sourceEventId: context.eventId } : {}),
    ...(context.dataObjectId !== undefined ? { sourceDataObjectId: context.dataObjectId } : {}),
    createdAt: now,
    updatedAt: now,
    safety: "halvenmoor-review-required",
  };
  return {
    project: { ...project, canonEditSuggestions: [...project.canonEditSuggestions, suggestion] },
    selection: { type: "canonSuggestion", id },
    message: "Created a safe Halvenmoor edit suggestion in Brindlewick.",
  };
}

export function updateCanonEditSuggestion(
  project: StoryProject,
  suggestionId: string,
  patch: Partial<CanonEditSuggestion>,
  clock: Clock = systemClock,
): ProjectEditResult {
  if (!project.canonEditSuggestions.some((suggestion) => suggestion.id === suggestionId)) return refuse(project, "Suggestion not found.");
  const updatedAt = clock().toISOString();
  return {
    project: {
      ...project,
      canonEditSuggestions: project.canonEditSuggestions.map((suggestion) =>
        suggestion.id === suggestionId ? { ...suggestion, ...patch, updatedAt } : suggestion,
      ),
    },
  };
}

export function deleteCanonEditSuggestion(project: StoryProject, suggestionId: string): ProjectEditResult {
  return {
    project: { ...project, canonEditSuggestions: project.canonEditSuggestions.filter((suggestion) => suggestion.id !== suggestionId) },
  };
}
