/** Conditions, consequences and the `logic` bundle every logic-bearing record carries. */

export type LogicSubject =
  | { kind: "entity"; entityId: string; source?: "canon" | "local" }
  | { kind: "dataObject"; objectId: string }
  | { kind: "variable"; variableId: string }
  | { kind: "progress"; targetType: string; targetId: string }
  | { kind: "external"; functionId: string };

export type ConditionOperator =
  | "=="
  | "!="
  | ">"
  | ">="
  | "<"
  | "<="
  | "contains"
  | "notContains"
  | "exists"
  | "missing"
  | "has";

export const CONDITION_OPERATORS: readonly ConditionOperator[] = [
  "==",
  "!=",
  ">",
  ">=",
  "<",
  "<=",
  "contains",
  "notContains",
  "exists",
  "missing",
  "has",
];

/** A leaf condition; older shapes (without `subject`) carry their own fields and are read, never written. */
export interface LeafCondition {
  readonly type: string;
  readonly subject?: LogicSubject;
  readonly stateId?: string;
  readonly propertyId?: string;
  readonly operator?: string;
  readonly value?: unknown;
  readonly arguments?: readonly unknown[];
  readonly [legacyField: string]: unknown;
}

export type ConditionGroup =
  | { readonly all: readonly Condition[] }
  | { readonly any: readonly Condition[] }
  | { readonly not: Condition };

export type Condition = LeafCondition | ConditionGroup;

/** Wherever conditions are stored, a list means all of them. */
export type Conditions = Condition | readonly Condition[];

export interface Consequence {
  readonly type?: string;
  readonly subject?: LogicSubject;
  readonly stateId?: string;
  readonly propertyId?: string;
  readonly operation?: string;
  readonly value?: unknown;
  readonly conditions?: Conditions;
  readonly [legacyField: string]: unknown;
}

export interface LogicRule {
  readonly id: string;
  readonly when?: Conditions;
  readonly then?: readonly Consequence[];
}

export interface LogicBundle {
  readonly when?: Conditions;
  readonly then?: readonly Consequence[];
  readonly rules?: readonly LogicRule[];
}

/** Variables as far as logic needs them: a legacy condition may name a variable by id or by name. */
export interface VariableRef {
  readonly id: string;
  readonly name: string;
}

export function asArray<T>(value: T | readonly T[] | null | undefined): T[] {
  if (value === null || value === undefined) return [];
  return Array.isArray(value) ? [...(value as readonly T[])] : [value as T];
}

export function isConditionGroup(
  condition: unknown,
): condition is ConditionGroup {
  if (!isRecord(condition)) return false;
  return (
    Array.isArray(condition.all) ||
    Array.isArray(condition.any) ||
    isRecord(condition.not)
  );
}

export function hasConditions(
  conditions: Conditions | null | undefined,
): boolean {
  return countConditions(conditions) > 0;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function text(value: unknown): string {
  return typeof value === "string"
    ? value
    : value === null || value === undefined
      ? ""
      : String(value);
}

function resolveVariableId(
  name: string,
  variables: readonly VariableRef[],
): string {
  return (
    variables.find((variable) => variable.id === name || variable.name === name)
      ?.id ?? name
  );
}

function withValue<T extends object>(
  record: T,
  value: unknown,
): T & { value?: unknown } {
  return value === undefined ? record : { ...record, value };
}

const canonEntity = (ref: unknown): LogicSubject => ({
  kind: "entity",
  entityId: text(ref),
  source: "canon",
});

function migrateLeaf(
  leaf: LeafCondition,
  variables: readonly VariableRef[],
): LeafCondition {
  if (leaf.subject) return leaf;
  switch (leaf.type) {
    case "canonEntryUnlocked":
      return {
        type: "state",
        subject: canonEntity(leaf.ref),
        stateId: "unlocked",
        operator: leaf.negate ? "missing" : "has",
      };
    case "canonProperty":
      return withValue(
        {
          type: "property",
          subject: canonEntity(leaf.ref),
          propertyId: text(leaf.property),
          operator: leaf.operator ?? "==",
        },
        leaf.value,
      );
    case "canonState":
      return withValue(
        {
          type: "property",
          subject: canonEntity(leaf.ref),
          propertyId: text(leaf.state),
          operator: leaf.operator ?? "==",
        },
        leaf.value,
      );
    case "variable":
      return withValue(
        {
          type: "value",
          subject: {
            kind: "variable",
            variableId: resolveVariableId(text(leaf.name), variables),
          },
          operator: leaf.operator ?? "==",
        },
        leaf.value,
      );
    case "dataObjectExists":
      return {
        type: "state",
        subject: { kind: "dataObject", objectId: text(leaf.objectId) },
        stateId: "exists",
        operator: "has",
      };
    case "dataObjectField":
      return withValue(
        {
          type: "property",
          subject: { kind: "dataObject", objectId: text(leaf.objectId) },
          propertyId: text(leaf.field),
          operator: leaf.operator ?? "==",
        },
        leaf.value,
      );
    case "runtimeItem":
      return {
        type: "state",
        subject: { kind: "entity", entityId: text(leaf.itemId) },
        stateId: "owned",
        operator: leaf.operator === "missing" ? "missing" : "has",
      };
    case "visited":
      return {
        type: "visited",
        subject: {
          kind: "progress",
          targetType: text(leaf.targetType),
          targetId: text(leaf.targetId),
        },
        operator: leaf.negate ? "missing" : "has",
      };
    case "externalFunction": {
      const migrated: LeafCondition = {
        type: "external",
        subject: { kind: "external", functionId: text(leaf.name) },
        operator: "has",
      };
      return Array.isArray(leaf.arguments)
        ? { ...migrated, arguments: leaf.arguments }
        : migrated;
    }
    default:
      return leaf;
  }
}

function normalizeCondition(
  condition: Condition,
  variables: readonly VariableRef[],
): Condition {
  if ("all" in condition && Array.isArray(condition.all)) {
    return {
      all: condition.all.map((part) => normalizeCondition(part, variables)),
    };
  }
  if ("any" in condition && Array.isArray(condition.any)) {
    return {
      any: condition.any.map((part) => normalizeCondition(part, variables)),
    };
  }
  if ("not" in condition && isRecord(condition.not)) {
    return { not: normalizeCondition(condition.not as Condition, variables) };
  }
  return migrateLeaf(condition as LeafCondition, variables);
}

/** Same shape in, subject form out: groups are kept, older leaves migrated. */
export function normalizeConditions(
  conditions: Conditions | null | undefined,
  variables: readonly VariableRef[] = [],
): Conditions | undefined {
  if (conditions === null || conditions === undefined) return undefined;
  if (Array.isArray(conditions)) {
    return (conditions as readonly Condition[])
      .filter(isRecord)
      .map((part) => normalizeCondition(part, variables));
  }
  if (!isRecord(conditions)) return undefined;
  return normalizeCondition(conditions as Condition, variables);
}

export function normalizeConsequence(
  consequence: Consequence,
  variables: readonly VariableRef[] = [],
): Consequence {
  if (consequence.subject) return consequence;
  const entity = (id: unknown): LogicSubject => ({
    kind: "entity",
    entityId: text(id),
  });
  switch (consequence.type) {
    case "addGrantable":
      return {
        type: "state",
        subject: entity(consequence.entityId),
        stateId: "owned",
        operation: "grant",
      };
    case "removeGrantable":
      return {
        type: "state",
        subject: entity(consequence.entityId),
        stateId: "owned",
        operation: "ungrant",
      };
    case "editGrantable":
      return withValue(
        {
          type: "property",
          subject: entity(consequence.entityId),
          propertyId: text(consequence.propertyId),
          operation: "set",
        },
        consequence.value,
      );
    default:
      return withValue(
        {
          type: "value",
          subject: {
            kind: "variable",
            variableId: resolveVariableId(text(consequence.name), variables),
          },
          operation: "set",
        },
        consequence.value,
      );
  }
}

function nonEmptyWhen(when: Conditions | undefined): Conditions | undefined {
  if (when === undefined) return undefined;
  return Array.isArray(when) && when.length === 0 ? undefined : when;
}

function withoutConditions(consequence: Consequence): Consequence {
  const { conditions: _dropped, ...rest } = consequence;
  return rest;
}

/** One bundle from whatever mix of older and current fields a record carries; nothing when all are empty. */
export function normalizeLogic(
  ownerId: string,
  conditions: Conditions | null | undefined,
  consequences: readonly Consequence[] | null | undefined,
  logic: LogicBundle | null | undefined,
  variables: readonly VariableRef[] = [],
): LogicBundle | undefined {
  const when = nonEmptyWhen(
    logic && logic.when !== undefined && logic.when !== null
      ? normalizeConditions(logic.when, variables)
      : normalizeConditions(conditions, variables),
  );
  const source = asArray(
    logic && Array.isArray(logic.then) ? logic.then : consequences,
  ).filter(isRecord);
  const rules: LogicRule[] = asArray(logic?.rules)
    .filter(isRecord)
    .map((rule) => ({ ...rule }));
  const then: Consequence[] = [];
  source.forEach((consequence, position) => {
    if (
      consequence.conditions !== undefined &&
      consequence.conditions !== null
    ) {
      rules.push({
        id: `rule:legacy:${ownerId}:${position}`,
        when: consequence.conditions as Conditions,
        then: [withoutConditions(consequence)],
      });
    } else {
      then.push(normalizeConsequence(consequence, variables));
    }
  });
  const normalizedRules = rules.map((rule) => {
    const ruleWhen = nonEmptyWhen(normalizeConditions(rule.when, variables));
    const ruleThen = asArray(rule.then)
      .filter(isRecord)
      .map((consequence) => normalizeConsequence(consequence, variables));
    const { when: _w, then: _t, ...rest } = rule;
    return {
      ...rest,
      ...(ruleWhen !== undefined ? { when: ruleWhen } : {}),
      ...(ruleThen.length > 0 ? { then: ruleThen } : {}),
    } as LogicRule;
  });
  const bundle: {
    when?: Conditions;
    then?: Consequence[];
    rules?: LogicRule[];
  } = {};
  if (when !== undefined) bundle.when = when;
  if (then.length > 0) bundle.then = then;
  if (normalizedRules.length > 0) bundle.rules = normalizedRules;
  return Object.keys(bundle).length > 0 ? bundle : undefined;
}

export type ConditionVisitor = (leaf: LeafCondition, path: string) => void;

function visitCondition(
  condition: Condition,
  path: string,
  visitor: ConditionVisitor,
): void {
  if ("all" in condition && Array.isArray(condition.all)) {
    condition.all.forEach((part, index) =>
      visitCondition(part, `${path}.all[${index}]`, visitor),
    );
  } else if ("any" in condition && Array.isArray(condition.any)) {
    condition.any.forEach((part, index) =>
      visitCondition(part, `${path}.any[${index}]`, visitor),
    );
  } else if ("not" in condition && isRecord(condition.not)) {
    visitCondition(condition.not as Condition, `${path}.not`, visitor);
  } else {
    visitor(condition as LeafCondition, path);
  }
}

/** Visits every leaf in order with its path, e.g. "conditions[0].any[1].not". */
export function forEachCondition(
  conditions: Conditions | null | undefined,
  visitor: ConditionVisitor,
  prefix = "conditions",
): void {
  if (conditions === null || conditions === undefined) return;
  if (Array.isArray(conditions)) {
    (conditions as readonly Condition[]).forEach((part, index) => {
      if (isRecord(part)) visitCondition(part, `${prefix}[${index}]`, visitor);
    });
  } else if (isRecord(conditions)) {
    visitCondition(conditions as Condition, prefix, visitor);
  }
}

export function countConditions(
  conditions: Conditions | null | undefined,
): number {
  let count = 0;
  forEachCondition(conditions, () => {
    count += 1;
  });
  return count;
}

export function subjectId(subject: LogicSubject): string {
  switch (subject.kind) {
    case "entity":
      return subject.entityId;
    case "dataObject":
      return subject.objectId;
    case "variable":
      return subject.variableId;
    case "progress":
      return subject.targetId;
    case "external":
      return subject.functionId;
    default:
      return "";
  }
}

export function describeCondition(leaf: LeafCondition): string {
  if (leaf.subject) {
    const id = subjectId(leaf.subject);
    switch (leaf.type) {
      case "state":
        return `${id} ${text(leaf.operator)} ${text(leaf.stateId)}`;
      case "property":
        return `${id}.${text(leaf.propertyId)} ${text(leaf.operator)}`;
      case "value":
        return `${id} ${text(leaf.operator)}`;
      case "visited":
        return `${leaf.operator === "missing" ? "not visited " : "visited "}${id}`;
      default:
        return `call ${id}`;
    }
  }
  switch (leaf.type) {
    case "canonEntryUnlocked":
      return leaf.negate ? "unless canon" : "requires canon";
    case "canonProperty":
      return `${text(leaf.property)} ${text(leaf.operator)}`;
    case "canonState":
      return `${text(leaf.state)} ${text(leaf.operator)}`;
    case "variable":
      return `${text(leaf.name)} ${text(leaf.operator)}`;
    case "dataObjectExists":
      return "requires data";
    case "dataObjectField":
      return `${text(leaf.field)} ${text(leaf.operator)}`;
    case "runtimeItem":
      return leaf.operator === "missing" ? "missing item" : "has item";
    case "visited":
      return `${leaf.negate ? "not visited " : "visited "}${text(leaf.targetType)}`;
    default:
      return text(leaf.type);
  }
}

/** One summary per leaf, in order. */
export function describeConditions(
  conditions: Conditions | null | undefined,
): string[] {
  const texts: string[] = [];
  forEachCondition(conditions, (leaf) => texts.push(describeCondition(leaf)));
  return texts;
}

export function describeConsequence(consequence: Consequence): string {
  if (consequence.subject) {
    const id = subjectId(consequence.subject);
    switch (consequence.type) {
      case "state":
        return `${text(consequence.operation)} ${id}`;
      case "property":
        return `${text(consequence.operation)} ${id}.${text(consequence.propertyId)}`;
      case "value":
        return `${text(consequence.operation)} ${id}`;
      default:
        return `call ${id}`;
    }
  }
  switch (consequence.type) {
    case "addGrantable":
      return "grant item";
    case "removeGrantable":
      return "remove item";
    case "editGrantable":
      return `edit ${text(consequence.propertyId)}`;
    default:
      return "set variable";
  }
}

/** Fallbacks last, then by `order` (missing counts as 0); stable otherwise. */
export function orderTransitions<
  T extends { readonly mode?: string; readonly order?: number },
>(transitions: readonly T[]): T[] {
  return transitions
    .map((transition, index) => ({ transition, index }))
    .sort((a, b) => {
      const fallbackA = a.transition.mode === "fallback" ? 1 : 0;
      const fallbackB = b.transition.mode === "fallback" ? 1 : 0;
      if (fallbackA !== fallbackB) return fallbackA - fallbackB;
      const orderA =
        typeof a.transition.order === "number" ? a.transition.order : 0;
      const orderB =
        typeof b.transition.order === "number" ? b.transition.order : 0;
      return orderA - orderB || a.index - b.index;
    })
    .map(({ transition }) => transition);
}
