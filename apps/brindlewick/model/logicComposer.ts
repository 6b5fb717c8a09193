/** What the WHEN and THEN composers edit: their rows, match mode, simple row forms and the first condition or effect to add. */
import {
  isConditionGroup,
  normalizeConditions,
  normalizeConsequence,
  type Condition,
  type Conditions,
  type Consequence,
  type LeafCondition,
} from "./logic";
import { grantableEntities } from "./logicCapabilities";
import {
  availableLogicFields,
  defaultConditionFor,
  defaultEffectFor,
  logicSubjectOptions,
  type LogicSubjectOption,
} from "./logicSubjectOptions";
import type { LogicVariable, LogicVariableType, StoryProject } from "./project";
import { commaList, numberOrZero } from "./valueText";

export type MatchMode = "all" | "any";

export interface ComposerConditions {
  readonly rows: readonly LeafCondition[];
  readonly match: MatchMode;
  /** A `not` group or a group inside a group: the composer shows it without rows and leaves it as it is. */
  readonly nested: boolean;
}

const isLeafList = (parts: readonly Condition[]) =>
  parts.every((part) => !isConditionGroup(part));

export function readComposerConditions(
  value: Conditions | null | undefined,
  project: Pick<StoryProject, "logicVariables">,
): ComposerConditions {
  const normalized = normalizeConditions(value, project.logicVariables);
  const list: readonly Condition[] =
    normalized === undefined
      ? []
      : Array.isArray(normalized)
        ? normalized
        : [normalized as Condition];
  if (list.length === 1 && isConditionGroup(list[0])) {
    const group = list[0];
    if ("all" in group && isLeafList(group.all))
      return {
        rows: group.all as LeafCondition[],
        match: "all",
        nested: false,
      };
    if ("any" in group && isLeafList(group.any))
      return {
        rows: group.any as LeafCondition[],
        match: "any",
        nested: false,
      };
    return { rows: [], match: "all", nested: true };
  }
  if (isLeafList(list))
    return { rows: list as LeafCondition[], match: "all", nested: false };
  return { rows: [], match: "all", nested: true };
}

/** No rows give no condition (never an empty group), one row that condition, several a group by the match mode. */
export function composeConditions(
  rows: readonly LeafCondition[],
  match: MatchMode,
): Conditions | undefined {
  if (rows.length === 0) return undefined;
  if (rows.length === 1) return rows[0];
  return match === "any" ? { any: [...rows] } : { all: [...rows] };
}

export function readComposerEffects(
  value: readonly Consequence[] | null | undefined,
  project: Pick<StoryProject, "logicVariables">,
): Consequence[] {
  return (value ?? []).map((effect) =>
    normalizeConsequence(effect, project.logicVariables),
  );
}

export type ConditionAction = "grantable" | "variable" | "visited";
export type EffectAction = "grantable" | "variable";

export function conditionRowKind(
  condition: LeafCondition,
): ConditionAction | "generic" {
  const subject = condition.subject;
  if (
    condition.type === "state" &&
    condition.stateId === "owned" &&
    subject?.kind === "entity"
  )
    return "grantable";
  if (condition.type === "visited" && subject?.kind === "progress")
    return "visited";
  if (condition.type === "value" && subject?.kind === "variable")
    return "variable";
  return "generic";
}

export function effectRowKind(effect: Consequence): EffectAction | "generic" {
  const subject = effect.subject;
  if (
    effect.type === "state" &&
    effect.stateId === "owned" &&
    subject?.kind === "entity"
  )
    return "grantable";
  if (effect.type === "value" && subject?.kind === "variable")
    return "variable";
  return "generic";
}

export function variableDefaultValue(
  type: LogicVariableType | string | undefined,
): LogicVariable["value"] {
  switch (type) {
    case "number":
      return 0;
    case "boolean":
      return true;
    case "list":
      return [];
    default:
      return "";
  }
}

export interface LabelledChoice {
  readonly value: string;
  readonly label: string;
}

const choice = (value: string, label: string): LabelledChoice => ({
  value,
  label,
});
const COMPARISONS = [
  choice("==", "Equal"),
  choice("!=", "Not equal"),
  choice(">", "Greater than"),
  choice(">=", "At least"),
  choice("<", "Less than"),
  choice("<=", "At most"),
];
const PRESENCE = [
  choice("exists", "Has a value"),
  choice("missing", "Is empty"),
];

/** The simple variable row's operators, labelled by the variable's type. */
export function variableConditionOperators(
  type: string | undefined,
): LabelledChoice[] {
  switch (type) {
    case "number":
    case "date":
      return COMPARISONS;
    case "list":
      return [
        choice("contains", "Contains"),
        choice("notContains", "Does not contain"),
        ...PRESENCE,
      ];
    case "text":
      return [
        choice("==", "Is"),
        choice("!=", "Is not"),
        choice("contains", "Contains"),
        choice("notContains", "Does not contain"),
        ...PRESENCE,
      ];
    default:
      return [choice("==", "Is"), choice("!=", "Is not"), ...PRESENCE];
  }
}

const OPERATION_LABELS: Record<string, string> = {
  set: "Set",
  add: "Add",
  append: "Add",
  subtract: "Remove",
  remove: "Remove",
  toggle: "Toggle",
  clear: "Clear",
};

export function variableEffectOperations(
  type: string | undefined,
): LabelledChoice[] {
  const operations =
    type === "number" || type === "date"
      ? ["set", "add", "subtract", "clear"]
      : type === "list"
        ? ["set", "append", "remove", "clear"]
        : type === "boolean"
          ? ["set", "toggle", "clear"]
          : ["set", "clear"];
  return operations.map((operation) =>
    choice(operation, OPERATION_LABELS[operation]),
  );
}

type EntityRef = { readonly id: string; readonly source?: "canon" | "local" };
const entitySubject = (entity: EntityRef | undefined) =>
  ({
    kind: "entity",
    entityId: entity?.id ?? "",
    ...(entity?.source ? { source: entity.source } : {}),
  }) as const;

export const grantCondition = (
  entity: EntityRef | undefined,
  operator = "has",
): LeafCondition => ({
  type: "state",
  subject: entitySubject(entity),
  stateId: "owned",
  operator,
});

export const grantEffect = (
  entity: EntityRef | undefined,
  operation = "grant",
): Consequence => ({
  type: "state",
  subject: entitySubject(entity),
  stateId: "owned",
  operation,
});

export function variableCondition(variable: LogicVariable): LeafCondition {
  return {
    type: "value",
    subject: { kind: "variable", variableId: variable.id },
    operator: "==",
    value: variableDefaultValue(variable.type),
  };
}

export function variableEffect(variable: LogicVariable): Consequence {
  return {
    type: "value",
    subject: { kind: "variable", variableId: variable.id },
    operation: "set",
    value: variableDefaultValue(variable.type),
  };
}

/** The condition a row becomes when its action type is switched. */
export function conditionForAction(
  project: StoryProject,
  action: ConditionAction,
): LeafCondition {
  switch (action) {
    case "grantable":
      return grantCondition(grantableEntities(project)[0]);
    case "variable": {
      const variable = project.logicVariables[0];
      return variable
        ? variableCondition(variable)
        : {
            type: "value",
            subject: { kind: "variable", variableId: "" },
            operator: "==",
            value: "",
          };
    }
    case "visited":
      return {
        type: "visited",
        subject: {
          kind: "progress",
          targetType: "event",
          targetId: project.events[0]?.id ?? "",
        },
        operator: "has",
      };
  }
}

export function effectForAction(
  project: StoryProject,
  action: EffectAction,
): Consequence {
  if (action === "grantable") {
    return grantEffect(grantableEntities(project)[0]);
  }
  const variable = project.logicVariables[0];
  return variable
    ? variableEffect(variable)
    : {
        type: "value",
        subject: { kind: "variable", variableId: "" },
        operation: "set",
        value: "",
      };
}

const grantableIds = (project: StoryProject) =>
  new Set(grantableEntities(project).map((entity) => entity.id));

/** WHEN offers grantable entities, variables and visited events that have a condition field. */
export function whenComposerOptions(
  project: StoryProject,
  contextEntityIds: readonly string[] = [],
): LogicSubjectOption[] {
  const grantable = grantableIds(project);
  return logicSubjectOptions(project, contextEntityIds).filter((option) => {
    const subject = option.subject;
    const offered =
      (subject.kind === "entity" && grantable.has(subject.entityId)) ||
      subject.kind === "variable" ||
      subject.kind === "progress";
    return (
      offered && availableLogicFields(project, subject, "condition").length > 0
    );
  });
}

/** THEN offers grantable entities and variables that have an effect field. */
export function thenComposerOptions(
  project: StoryProject,
  contextEntityIds: readonly string[] = [],
): LogicSubjectOption[] {
  const grantable = grantableIds(project);
  return logicSubjectOptions(project, contextEntityIds).filter((option) => {
    const subject = option.subject;
    const offered =
      (subject.kind === "entity" && grantable.has(subject.entityId)) ||
      subject.kind === "variable";
    return (
      offered && availableLogicFields(project, subject, "effect").length > 0
    );
  });
}

/** The condition the add button appends: a grantable entity owned, else a variable at its default, else the first field. */
export function firstAddableCondition(
  project: StoryProject,
  options: readonly LogicSubjectOption[],
): LeafCondition | undefined {
  const grantable = grantableEntities(project)[0];
  if (grantable) return grantCondition(grantable);
  const variable = project.logicVariables[0];
  if (variable) return variableCondition(variable);
  for (const option of options) {
    const field = availableLogicFields(project, option.subject, "condition")[0];
    if (field) return defaultConditionFor(option.subject, field);
  }
  return undefined;
}

export function firstAddableEffect(
  project: StoryProject,
  options: readonly LogicSubjectOption[],
): Consequence | undefined {
  const grantable = grantableEntities(project)[0];
  if (grantable) return grantEffect(grantable);
  const variable = project.logicVariables[0];
  if (variable) return variableEffect(variable);
  for (const option of options) {
    const field = availableLogicFields(project, option.subject, "effect")[0];
    if (field) return defaultEffectFor(option.subject, field);
  }
  return undefined;
}

export const LIST_VALUE_TYPES: ReadonlySet<string> = new Set([
  "list",
  "multiselect",
  "entity-ref-list",
]);
const SINGLE_ITEM: ReadonlySet<string> = new Set([
  "contains",
  "notContains",
  "append",
  "remove",
]);

export type ValueInputKind =
  "boolean" | "list" | "item" | "number" | "date" | "text";

/** Which input a value takes: a list read with `contains` or changed with `append` holds one item. */
export function valueInputKind(
  valueType: string | undefined,
  operator: string,
): ValueInputKind {
  if (valueType === "boolean") return "boolean";
  if (valueType !== undefined && LIST_VALUE_TYPES.has(valueType))
    return SINGLE_ITEM.has(operator) ? "item" : "list";
  if (valueType === "number") return "number";
  if (valueType === "date") return "date";
  return "text";
}

/** The stored value for what the input holds. */
export function parseValueInput(kind: ValueInputKind, text: string): unknown {
  switch (kind) {
    case "boolean":
      return text === "true";
    case "list":
      return commaList(text);
    case "number":
      return numberOrZero(text);
    default:
      return text;
  }
}

export function valueInputText(kind: ValueInputKind, value: unknown): string {
  if (kind === "boolean") return value === false ? "false" : "true";
  if (Array.isArray(value)) return value.map(String).join(", ");
  return value === undefined || value === null ? "" : String(value);
}
