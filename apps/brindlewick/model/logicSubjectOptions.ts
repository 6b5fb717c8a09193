/** The subjects a logic editor offers, the fields each allows, and the condition or effect a new row starts with. */
import type { Consequence, LeafCondition, LogicSubject } from "./logic";
import {
  localEntityType,
  typeCapabilities,
  withoutTypePrefix,
} from "./logicCapabilities";
import {
  conditionOperatorsFor,
  consequenceOperationsFor,
  describeLogicSubject,
  type LogicPurpose,
  type SubjectDescriptor,
} from "./logicSubjects";
import type { StoryProject } from "./project";
import { BUILT_IN_DATA_CLASSES } from "./projectDefaults";

export interface LogicSubjectOption {
  readonly key: string;
  readonly label: string;
  readonly detail: string;
  readonly subject: LogicSubject;
  readonly contextual: boolean;
  readonly typeId?: string;
  readonly color?: string;
  readonly icon?: string;
}

export interface EntitySubjectInfo {
  readonly source: "canon" | "local";
  readonly typeId: string;
  readonly label: string;
  readonly color?: string;
  readonly icon?: string;
}

export function subjectKey(subject: LogicSubject): string {
  switch (subject.kind) {
    case "entity":
      return `entity:${subject.entityId}`;
    case "dataObject":
      return `data:${subject.objectId}`;
    case "variable":
      return `variable:${subject.variableId}`;
    case "progress":
      return `progress:${subject.targetType}:${subject.targetId}`;
    case "external":
      return `external:${subject.functionId}`;
  }
}

/** Colour and icon of a local type, else of the local entity-type property that stands for it. */
function typeLook(
  project: StoryProject,
  typeId: string,
): { color?: string; icon?: string } {
  const look =
    project.localExplorerTypes.find((type) => type.id === typeId) ??
    project.localExplorerProperties.find(
      (property) =>
        property.id === `type:${typeId}` &&
        property.valueType === "entity-type",
    );
  return {
    ...(look?.color ? { color: look.color } : {}),
    ...(look?.icon ? { icon: look.icon } : {}),
  };
}

export function entitySubjectInfo(
  project: StoryProject,
  entityId: string,
): EntitySubjectInfo | undefined {
  const canon = project.canonRefs.find((ref) => ref.id === entityId);
  const local = project.localExplorerEntities.find(
    (entity) => entity.id === entityId,
  );
  if (!canon && !local) return undefined;
  const typeId = canon
    ? withoutTypePrefix(canon.kind)
    : localEntityType(local ?? {});
  return {
    source: canon ? "canon" : "local",
    typeId,
    label: canon?.label || local?.name || entityId,
    ...typeLook(project, typeId),
  };
}

export function logicSubjectOptions(
  project: StoryProject,
  contextEntityIds: readonly string[] = [],
): LogicSubjectOption[] {
  const inContext = new Set(contextEntityIds);
  const entityOption = (
    entityId: string,
    detail: string,
    subject: LogicSubject,
  ): LogicSubjectOption => {
    const info = entitySubjectInfo(project, entityId);
    return {
      key: subjectKey(subject),
      label: info?.label ?? entityId,
      detail,
      subject,
      contextual: inContext.has(entityId),
      ...(info ? { typeId: info.typeId } : {}),
      ...(info?.color ? { color: info.color } : {}),
      ...(info?.icon ? { icon: info.icon } : {}),
    };
  };
  const entities = [
    ...project.canonRefs.map((ref) =>
      entityOption(ref.id, withoutTypePrefix(ref.kind || "") || "canon", {
        kind: "entity",
        entityId: ref.id,
        source: "canon",
      }),
    ),
    ...project.localExplorerEntities.map((entity) =>
      entityOption(entity.id, localEntityType(entity), {
        kind: "entity",
        entityId: entity.id,
        source: "local",
      }),
    ),
  ].sort(
    (a, b) =>
      Number(b.contextual) - Number(a.contextual) ||
      a.label.localeCompare(b.label),
  );
  const others = (
    subject: LogicSubject,
    label: string,
    detail: string,
  ): LogicSubjectOption => ({
    key: subjectKey(subject),
    label,
    detail,
    subject,
    contextual: false,
  });
  return [
    ...entities,
    ...project.logicVariables.map((variable) =>
      others(
        { kind: "variable", variableId: variable.id },
        variable.name,
        `variable · ${variable.type}`,
      ),
    ),
    ...project.projectDataObjects.map((object) =>
      others(
        { kind: "dataObject", objectId: object.id },
        object.name || object.id,
        "data object",
      ),
    ),
    ...project.events.map((event) =>
      others(
        { kind: "progress", targetType: "event", targetId: event.id },
        event.name || event.id,
        "visited event",
      ),
    ),
    ...project.externalFunctions.map((fn) =>
      others(
        { kind: "external", functionId: fn.name },
        fn.name,
        `advanced · ${fn.kind}`,
      ),
    ),
  ];
}

function dedupeEnabled(
  fields: readonly SubjectDescriptor[],
): SubjectDescriptor[] {
  const seen = new Set<string>();
  return fields.filter((field) => {
    if (
      field.status !== "enabled" ||
      field.valueType === "group" ||
      seen.has(field.key)
    )
      return false;
    seen.add(field.key);
    return true;
  });
}

/** The fields a subject offers for a condition or an effect, only those that are enabled. */
export function availableLogicFields(
  project: StoryProject,
  subject: LogicSubject,
  role: LogicPurpose,
): SubjectDescriptor[] {
  const describe = (kind: string, key: string) =>
    describeLogicSubject(project, subject, role, kind, key);
  switch (subject.kind) {
    case "external":
      return dedupeEnabled([describe("external", "call")]);
    case "variable":
      return dedupeEnabled([describe("value", "value")]);
    case "progress":
      return dedupeEnabled([describe("visited", "visited")]);
    case "dataObject": {
      const object = project.projectDataObjects.find(
        (candidate) => candidate.id === subject.objectId,
      );
      const classes =
        project.dataClasses.length > 0
          ? project.dataClasses
          : BUILT_IN_DATA_CLASSES;
      const fields =
        classes.find((dataClass) => dataClass.id === object?.classId)?.fields ??
        [];
      return dedupeEnabled([
        ...(role === "condition" ? [describe("state", "exists")] : []),
        ...fields.map((field) => describe("property", field.name)),
      ]);
    }
    case "entity": {
      const info = entitySubjectInfo(project, subject.entityId);
      if (!info || info.typeId === "") return [];
      const roles =
        typeCapabilities(project, info.source, info.typeId)?.runtimeRoles ?? [];
      const properties = (project.logicPropertyOverrides ?? [])
        .filter(
          (override) =>
            override.source === info.source &&
            !override.propertyId.startsWith("type:"),
        )
        .map((override) => override.propertyId);
      return dedupeEnabled([
        ...roles.map((key) => describe("state", key)),
        ...properties.map((key) => describe("property", key)),
      ]);
    }
  }
}

export function defaultConditionFor(
  subject: LogicSubject,
  field: SubjectDescriptor,
): LeafCondition {
  switch (field.kind) {
    case "external":
      return { type: "external", subject, operator: "has" };
    case "state":
      return { type: "state", subject, stateId: field.key, operator: "has" };
    case "visited":
      return { type: "visited", subject, operator: "has" };
    case "value":
      return { type: "value", subject, operator: "==", value: true };
    default:
      return {
        type: "property",
        subject,
        propertyId: field.key,
        operator: conditionOperatorsFor(field)[0] ?? "==",
        value: "",
      };
  }
}

export function defaultEffectFor(
  subject: LogicSubject,
  field: SubjectDescriptor,
): Consequence {
  const operation = consequenceOperationsFor(field)[0] ?? "set";
  switch (field.kind) {
    case "external":
      return { type: "external", subject, operation: "call" };
    case "state":
      return { type: "state", subject, stateId: field.key, operation };
    case "value":
      return { type: "value", subject, operation, value: true };
    default:
      return {
        type: "property",
        subject,
        propertyId: field.key,
        operation,
        value: "",
      };
  }
}

/** The field a stored condition or effect addresses, as `describeLogicSubject` reads it. */
export function fieldOf(
  project: StoryProject,
  record: {
    readonly type?: string;
    readonly subject?: LogicSubject;
    readonly stateId?: string;
    readonly propertyId?: string;
  },
  role: LogicPurpose,
): SubjectDescriptor | undefined {
  if (!record.subject) return undefined;
  const describe = (kind: string, key: string) =>
    describeLogicSubject(project, record.subject!, role, kind, key);
  switch (record.type) {
    case "state":
      return describe("state", record.stateId ?? "");
    case "property":
      return describe("property", record.propertyId ?? "");
    case "value":
      return describe("value", "value");
    case "visited":
      return describe("visited", "visited");
    default:
      return describe("external", "call");
  }
}
