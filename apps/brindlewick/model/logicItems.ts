/** A condition or effect as a short item (subject, field, operator, value, capability status) for nodes and edges. */
import {
  describeConditions,
  describeConsequence,
  forEachCondition,
  subjectId,
  type Conditions,
  type Consequence,
  type LeafCondition,
  type LogicSubject,
} from "./logic";
import { entitySubjectInfo, fieldOf, subjectKey } from "./logicSubjectOptions";
import type { SubjectStatus } from "./logicSubjects";
import type { StoryProject } from "./project";

export interface LogicItem {
  readonly id: string;
  readonly text: string;
  readonly subjectLabel: string;
  readonly fieldLabel: string;
  readonly operatorLabel: string;
  readonly valueLabel?: string;
  readonly color?: string;
  readonly icon?: string;
  readonly status: SubjectStatus;
  readonly capabilityTarget?: {
    readonly source: string;
    readonly id: string;
    readonly kind: "type" | "property";
  };
}

/** Operators and operations that take no value: their items and rows show none. */
export const VALUELESS_OPERATORS: ReadonlySet<string> = new Set([
  "has",
  "missing",
  "exists",
]);
export const VALUELESS_OPERATIONS: ReadonlySet<string> = new Set([
  "toggle",
  "clear",
  "grant",
  "ungrant",
  "unlock",
  "lock",
  "discover",
  "hide",
  "enter",
  "leave",
  "call",
]);

export function valueLabel(value: unknown): string | undefined {
  if (value === undefined || value === null) return undefined;
  if (typeof value === "string") return value === "" ? "empty" : value;
  if (Array.isArray(value)) return value.map(String).join(", ");
  return String(value);
}

export function subjectLabel(
  project: StoryProject,
  subject: LogicSubject,
): string {
  const id = subjectId(subject);
  switch (subject.kind) {
    case "entity":
      return entitySubjectInfo(project, subject.entityId)?.label ?? id;
    case "variable":
      return (
        project.logicVariables.find((variable) => variable.id === id)?.name ||
        id
      );
    case "dataObject":
      return (
        project.projectDataObjects.find((object) => object.id === id)?.name ||
        id
      );
    case "progress":
      return project.events.find((event) => event.id === id)?.name || id;
    default:
      return id;
  }
}

function describeItem(
  project: StoryProject,
  record: LeafCondition | Consequence,
  operator: string,
  valueless: ReadonlySet<string>,
  role: "condition" | "effect",
): LogicItem | undefined {
  const subject = record.subject;
  const field = fieldOf(project, record, role);
  if (!subject || !field) return undefined;
  const label = subjectLabel(project, subject);
  const shownValue = valueless.has(operator)
    ? undefined
    : valueLabel(record.value);
  const look =
    subject.kind === "entity"
      ? entitySubjectInfo(project, subject.entityId)
      : undefined;
  return {
    id: `${subjectKey(subject)}:${field.key}:${operator}`,
    text: [label, field.label, operator, shownValue ?? ""]
      .filter((part) => part !== "")
      .join(" · "),
    subjectLabel: label,
    fieldLabel: field.label,
    operatorLabel: operator,
    ...(shownValue !== undefined ? { valueLabel: shownValue } : {}),
    ...(look?.color ? { color: look.color } : {}),
    ...(look?.icon ? { icon: look.icon } : {}),
    status: field.status,
    ...(field.capabilityTarget
      ? { capabilityTarget: field.capabilityTarget }
      : {}),
  };
}

export function describeConditionItem(
  project: StoryProject,
  condition: LeafCondition,
): LogicItem | undefined {
  return describeItem(
    project,
    condition,
    String(condition.operator ?? ""),
    VALUELESS_OPERATORS,
    "condition",
  );
}

export function describeConsequenceItem(
  project: StoryProject,
  effect: Consequence,
): LogicItem | undefined {
  return describeItem(
    project,
    effect,
    String(effect.operation ?? ""),
    VALUELESS_OPERATIONS,
    "effect",
  );
}

const legacyItem = (id: string, text: string): LogicItem => ({
  id,
  text,
  subjectLabel: "Legacy",
  fieldLabel: text,
  operatorLabel: "",
  status: "enabled",
});

/** Items of the first leaves in subject form; older leaves only when none is in subject form. */
export function describeConditionItems(
  project: StoryProject,
  conditions: Conditions | null | undefined,
  limit = 3,
): LogicItem[] {
  const items: LogicItem[] = [];
  forEachCondition(conditions, (leaf) => {
    if (items.length >= limit || !leaf.subject) return;
    const item = describeConditionItem(project, leaf);
    if (item) items.push(item);
  });
  if (items.length > 0) return items;
  return describeConditions(conditions)
    .slice(0, limit)
    .map((text, index) =>
      legacyItem(`legacy-condition:${index}:${text}`, text),
    );
}

export function describeConsequenceItems(
  project: StoryProject,
  effects: readonly Consequence[] | null | undefined,
  limit = 3,
): LogicItem[] {
  return (effects ?? []).slice(0, limit).map((effect, index) => {
    const item = effect.subject
      ? describeConsequenceItem(project, effect)
      : undefined;
    return (
      item ?? legacyItem(`legacy-effect:${index}`, describeConsequence(effect))
    );
  });
}
