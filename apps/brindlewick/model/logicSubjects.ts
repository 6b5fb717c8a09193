/** What a logic subject allows in the editors: its label, value type, status, operators and operations. */
import type { LogicSubject } from "./logic";
import {
  localEntityType,
  propertyOverride,
  typeCapabilities,
  withoutTypePrefix,
} from "./logicCapabilities";
import type { CanonRef, StoryProject } from "./project";
import { BUILT_IN_DATA_CLASSES } from "./projectDefaults";

export type SubjectStatus = "enabled" | "disabled" | "incompatible" | "missing";
export type LogicPurpose = "condition" | "effect";

export interface SubjectDescriptor {
  readonly key: string;
  readonly label: string;
  readonly kind: string;
  readonly valueType?: string;
  readonly status: SubjectStatus;
  readonly capabilityTarget?: {
    readonly source: string;
    readonly id: string;
    readonly kind: "type" | "property";
  };
}

const withoutPrefix = (id: string, prefix: string) =>
  id.startsWith(prefix) ? id.slice(prefix.length) : id;
const STATE_LABELS: Record<string, string> = {
  owned: "Owned",
  unlocked: "Unlocked",
  discovered: "Discovered",
  present: "Present",
};

function inferValueType(value: unknown): string {
  if (Array.isArray(value)) return "list";
  if (typeof value === "number") return "number";
  if (typeof value === "boolean") return "boolean";
  return "text";
}

function describeEntity(
  project: StoryProject,
  subject: Extract<LogicSubject, { kind: "entity" }>,
  purpose: LogicPurpose,
  kind: string,
  key: string,
): SubjectDescriptor {
  const canon = project.canonRefs.find((ref) => ref.id === subject.entityId);
  const local = canon
    ? undefined
    : project.localExplorerEntities.find(
        (entity) => entity.id === subject.entityId,
      );
  if (!canon && !local) return { key, label: key, kind, status: "missing" };
  const source = canon ? "canon" : "local";
  const typeId = canon
    ? withoutTypePrefix(canon.kind)
    : localEntityType(local ?? {});

  if (kind === "state") {
    const roles = typeCapabilities(project, source, typeId)?.runtimeRoles ?? [];
    return {
      key,
      label: STATE_LABELS[key] ?? key,
      kind: "state",
      valueType: "boolean",
      status: roles.includes(key) ? "enabled" : "disabled",
      capabilityTarget: { source, id: typeId, kind: "type" },
    };
  }

  const bare = withoutPrefix(key, "property:");
  const definition = project.localExplorerProperties.find(
    (property) =>
      property.id === key ||
      property.id === bare ||
      property.id === `property:${key}`,
  );
  const appliesTo = definition?.appliesToTypes ?? [];
  const compatible =
    appliesTo.length === 0 ||
    appliesTo.some((type) => withoutPrefix(type, "type:") === typeId);
  const override = propertyOverride(project, source, key);
  const allowed =
    purpose === "condition"
      ? override?.conditionReadable === true
      : override?.actionWritable === true;
  const currentValue = canon
    ? (canon.properties?.[key] ?? canon.frontmatter?.[key])
    : local?.properties?.[key];
  return {
    key,
    label: definition?.label ?? key,
    kind: "property",
    valueType: definition?.valueType ?? inferValueType(currentValue),
    status: compatible ? (allowed ? "enabled" : "disabled") : "incompatible",
    capabilityTarget: { source, id: definition?.id ?? key, kind: "property" },
  };
}

export function describeLogicSubject(
  project: StoryProject,
  subject: LogicSubject,
  purpose: LogicPurpose,
  kind: string,
  key: string,
): SubjectDescriptor {
  switch (subject.kind) {
    case "external": {
      const fn = project.externalFunctions.find(
        (candidate) => candidate.name === subject.functionId,
      );
      const compatibleKinds =
        purpose === "condition"
          ? ["condition", "transition"]
          : ["consequence", "runtimeAction", "engineSignal"];
      const status: SubjectStatus = !fn
        ? "missing"
        : compatibleKinds.includes(fn.kind)
          ? "enabled"
          : "incompatible";
      return {
        key: "call",
        label: fn?.name ?? subject.functionId,
        kind: "external",
        status,
      };
    }
    case "variable": {
      const variable = project.logicVariables.find(
        (candidate) => candidate.id === subject.variableId,
      );
      return {
        key: "value",
        label: "Value",
        kind: "value",
        valueType: variable?.type,
        status: variable ? "enabled" : "missing",
      };
    }
    case "progress": {
      const missing =
        subject.targetType === "event" &&
        !project.events.some((event) => event.id === subject.targetId);
      const status: SubjectStatus =
        purpose === "effect" ? "incompatible" : missing ? "missing" : "enabled";
      return {
        key: "visited",
        label: "Visited",
        kind: "visited",
        valueType: "boolean",
        status,
      };
    }
    case "dataObject": {
      const object = project.projectDataObjects.find(
        (candidate) => candidate.id === subject.objectId,
      );
      if (kind === "state" && key === "exists") {
        return {
          key: "exists",
          label: "Exists",
          kind: "state",
          valueType: "boolean",
          status: object ? "enabled" : "missing",
        };
      }
      const classes =
        project.dataClasses.length > 0
          ? project.dataClasses
          : BUILT_IN_DATA_CLASSES;
      const field = classes
        .find((dataClass) => dataClass.id === object?.classId)
        ?.fields.find((candidate) => candidate.name === key);
      return {
        key,
        label: field?.label ?? key,
        kind: "property",
        valueType: field?.type,
        status: object && field ? "enabled" : "missing",
      };
    }
    case "entity":
      return describeEntity(project, subject, purpose, kind, key);
    default:
      return { key, label: key, kind, status: "missing" };
  }
}

const LIST_TYPES = ["list", "multiselect", "entity-ref-list"];

export function conditionOperatorsFor(descriptor: SubjectDescriptor): string[] {
  if (["state", "visited", "external"].includes(descriptor.kind))
    return ["has", "missing"];
  const valueType = descriptor.valueType ?? "";
  if (valueType === "number" || valueType === "date")
    return ["==", "!=", ">", ">=", "<", "<=", "exists", "missing"];
  if (LIST_TYPES.includes(valueType))
    return ["contains", "notContains", "exists", "missing"];
  if (valueType === "boolean") return ["==", "!=", "exists", "missing"];
  return ["==", "!=", "contains", "notContains", "exists", "missing"];
}

const STATE_OPERATIONS: Record<string, string[]> = {
  owned: ["grant", "ungrant"],
  unlocked: ["unlock", "lock"],
  discovered: ["discover", "hide"],
  present: ["enter", "leave"],
};

export function consequenceOperationsFor(
  descriptor: SubjectDescriptor,
): string[] {
  if (descriptor.kind === "state")
    return STATE_OPERATIONS[descriptor.key] ?? ["set", "toggle"];
  const valueType = descriptor.valueType ?? "";
  if (valueType === "number" || valueType === "date")
    return ["set", "add", "subtract", "clear"];
  if (LIST_TYPES.includes(valueType))
    return ["set", "append", "remove", "clear"];
  if (valueType === "boolean") return ["set", "toggle", "clear"];
  return ["set", "clear"];
}

/** An interactable: its type, or one of its properties, is marked presentable and a dialogue trigger. */
export function isDialogueTriggerEntity(
  project: StoryProject,
  canonRef: CanonRef,
): boolean {
  const triggering = (project.logicPropertyOverrides ?? []).filter(
    (override) =>
      override.source === "canon" &&
      override.entityPresentable === true &&
      override.dialogueTrigger === true,
  );
  if (
    triggering.some(
      (override) => override.propertyId === `type:${canonRef.kind}`,
    )
  )
    return true;
  const keys = new Set([
    ...Object.keys(canonRef.properties ?? {}),
    ...Object.keys(canonRef.frontmatter ?? {}),
  ]);
  return triggering.some((override) => keys.has(override.propertyId));
}
