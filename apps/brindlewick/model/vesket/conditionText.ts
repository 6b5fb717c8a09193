/** The condition and consequence forms of vesket lines: `{ @"Mara"<character:mara>."Trust"<trust> >= 2 }`. */
import {
  describeConditions,
  describeConsequence,
  normalizeConditions,
  subjectId,
  type Condition,
  type Conditions,
  type Consequence,
  type LeafCondition,
  type LogicSubject,
} from "../logic";
import type { StoryProject } from "../project";

type NameSource = Pick<
  StoryProject,
  "canonRefs" | "localExplorerEntities" | "projectDataObjects" | "logicVariables" | "events" | "sequences" | "branches" | "localExplorerProperties"
>;

function subjectName(project: NameSource, subject: LogicSubject): string {
  switch (subject.kind) {
    case "entity":
      return (
        project.canonRefs.find((ref) => ref.id === subject.entityId)?.label ||
        project.localExplorerEntities.find((entity) => entity.id === subject.entityId)?.name ||
        subject.entityId
      );
    case "dataObject":
      return project.projectDataObjects.find((object) => object.id === subject.objectId)?.name || subject.objectId;
    case "variable":
      return project.logicVariables.find((variable) => variable.id === subject.variableId)?.name || subject.variableId;
    case "progress":
      return (
        project.events.find((event) => event.id === subject.targetId)?.name ||
        project.sequences.find((sequence) => sequence.id === subject.targetId)?.name ||
        project.branches.find((branch) => branch.id === subject.targetId)?.title ||
        subject.targetId
      );
    case "external":
      return subject.functionId;
    default:
      return "";
  }
}

const SIGILS: Record<LogicSubject["kind"], string> = { entity: "@", dataObject: "%", variable: "$", progress: "^", external: "!" };


export function formatSubject(project: NameSource, subject: LogicSubject): string {
  return `${SIGILS[subject.kind]}${JSON.stringify(subjectName(project, subject))}<${subjectId(subject)}>`;
}

export function formatValue(value: unknown): string {
  if (typeof value === "string") return JSON.stringify(value);
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return JSON.stringify(value ?? null);
}

function propertyLabel(project: NameSource, propertyId: string): string {
  const definition = project.localExplorerProperties.find(
    (property) => property.id === propertyId || property.id === `property:${propertyId}`,
  );
  return definition?.label || propertyId;
}

function formatLeaf(project: NameSource, leaf: LeafCondition): string | undefined {
  const subject = leaf.subject;
  if (!subject) return undefined;
  const operator = String(leaf.operator ?? "==");
  const withValue = (head: string) =>
    operator === "exists" || operator === "missing" ? `${head} ${operator}` : `${head} ${operator} ${formatValue(leaf.value)}`;
  switch (leaf.type) {
    case "state":
      if (leaf.stateId === "owned") return `${operator === "missing" ? "missing" : "has"} ${formatSubject(project, subject)}`;
      return `${formatSubject(project, subject)}.${JSON.stringify(String(leaf.stateId))}<${String(leaf.stateId)}> ${operator}`;
    case "property": {
      const id = String(leaf.propertyId ?? "");
      return withValue(`${formatSubject(project, subject)}.${JSON.stringify(propertyLabel(project, id))}<${id}>`);
    }
    case "value":
      return withValue(formatSubject(project, subject));
    case "visited":
      return `${operator === "missing" ? "not visited" : "visited"} ${formatSubject(project, subject)}`;
    default:
      return undefined;
  }
}

function isGroup(condition: Condition): boolean {
  return "all" in condition || "any" in condition || "not" in condition;
}

function formatPart(project: NameSource, condition: Condition): string | undefined {
  if ("all" in condition && Array.isArray(condition.all)) return joinParts(project, condition.all, " and ");
  if ("any" in condition && Array.isArray(condition.any)) return joinParts(project, condition.any, " or ");
  if ("not" in condition && condition.not) {
    const inner = formatPart(project, condition.not as Condition);
    return inner === undefined ? undefined : `not (${inner})`;
  }
  return formatLeaf(project, condition as LeafCondition);
}

function joinParts(project: NameSource, parts: readonly Condition[], separator: string): string | undefined {
  const texts = parts.map((part) => formatPart(project, part));
  if (texts.some((part) => part === undefined)) return undefined;
  return texts.map((part) => `(${part})`).join(separator);
}

/** The inner text of a condition, or nothing when some part has no text form. */
export function conditionInnerText(project: NameSource, conditions: Conditions): string | undefined {
  if (!Array.isArray(conditions)) return formatPart(project, conditions as Condition);
  const parts = (conditions as readonly Condition[]).map((part) => {
    const text = formatPart(project, part);
    // A group inside the implicit "and" of a list keeps its parentheses so that it reads back as one part.
    return text !== undefined && isGroup(part) ? `(${text})` : text;
  });
  if (parts.some((part) => part === undefined)) return undefined;
  return parts.join(" and ");
}

/** "{ ... }" for a line, or "{ # summary }" when the condition has no text form; nothing without conditions. */
export function formatConditionGroup(project: NameSource, conditions: Conditions | undefined): string | undefined {
  if (conditions === undefined || (Array.isArray(conditions) && conditions.length === 0)) return undefined;
  const inner = conditionInnerText(project, conditions);
  if (inner !== undefined) return `{ ${inner} }`;
  return `{ # ${describeConditions(conditions)[0] ?? "condition"} }`;
}

const STATE_OPERATIONS = ["grant", "ungrant", "unlock", "lock", "discover", "hide", "enter", "leave"];
const assignmentOf = (operation: unknown) => (operation === "add" ? "+=" : operation === "subtract" ? "-=" : "=");

/** "~ " + the consequence's text form, or "~ # " + its summary. */
export function formatConsequenceLine(project: NameSource, consequence: Consequence): string {
  const subject = consequence.subject;
  const hasOwnConditions = consequence.conditions !== undefined && consequence.conditions !== null;
  if (subject && !hasOwnConditions) {
    if (consequence.type === "state" && STATE_OPERATIONS.includes(String(consequence.operation))) {
      return `~ ${String(consequence.operation)} ${formatSubject(project, subject)}`;
    }
    if (consequence.type === "property") {
      const id = String(consequence.propertyId ?? "");
      return `~ ${formatSubject(project, subject)}.${JSON.stringify(propertyLabel(project, id))}<${id}> ${assignmentOf(consequence.operation)} ${formatValue(consequence.value)}`;
    }
    if (consequence.type === "value") {
      return `~ ${formatSubject(project, subject)} ${assignmentOf(consequence.operation)} ${formatValue(consequence.value)}`;
    }
  }
  return `~ # ${describeConsequence(consequence)}`;
}

// ---- reading ----

export type ParsedCondition =
  | { readonly status: "empty" }
  | { readonly status: "ok"; readonly condition: Conditions }
  | { readonly status: "unrecognised" };

const UNRECOGNISED = { status: "unrecognised" } as const;

/** Reads a double-quoted JSON string at `start`; returns the value and the index after it. */
function readJsonString(text: string, start: number): { value: string; end: number } | undefined {
  if (text[start] !== '"') return undefined;
  for (let index = start + 1; index < text.length; index += 1) {
    if (text[index] === "\\") {
      index += 1;
    } else if (text[index] === '"') {
      try {
        return { value: JSON.parse(text.slice(start, index + 1)) as string, end: index + 1 };
      } catch {
        return undefined;
      }
    }
  }
  return undefined;
}

function readValue(text: string): { ok: true; value: unknown } | { ok: false } {
  const trimmed = text.trim();
  if (trimmed === "true") return { ok: true, value: true };
  if (trimmed === "false") return { ok: true, value: false };
  if (/^-?\d+(\.\d+)?$/.test(trimmed)) return { ok: true, value: Number(trimmed) };
  const string = readJsonString(trimmed, 0);
  if (string && string.end === trimmed.length) return { ok: true, value: string.value };
  return { ok: false };
}

function subjectFrom(sigil: string, id: string): LogicSubject | undefined {
  switch (sigil) {
    case "@":
      return { kind: "entity", entityId: id };
    case "%":
      return { kind: "dataObject", objectId: id };
    case "$":
      return { kind: "variable", variableId: id };
    case "^": {
      const targetType = id.startsWith("sequence:") ? "sequence" : id.startsWith("branch:") ? "branch" : "event";
      return { kind: "progress", targetType, targetId: id };
    }
    case "!":
      return { kind: "external", functionId: id };
    default:
      return undefined;
  }
}

/** A subject reference at the start of `text`: sigil, JSON name, "<id>". */
function readSubject(text: string): { subject: LogicSubject; rest: string } | undefined {
  const sigil = text.charAt(0);
  const name = readJsonString(text, 1);
  if (!name || text[name.end] !== "<") return undefined;
  const close = text.indexOf(">", name.end);
  if (close < 0) return undefined;
  const subject = subjectFrom(sigil, text.slice(name.end + 1, close));
  return subject ? { subject, rest: text.slice(close + 1) } : undefined;
}

/** ".\"Label\"<id>" after a subject. */
function readPropertyRef(text: string): { propertyId: string; rest: string } | undefined {
  if (!text.startsWith(".")) return undefined;
  const label = readJsonString(text, 1);
  if (!label || text[label.end] !== "<") return undefined;
  const close = text.indexOf(">", label.end);
  if (close < 0) return undefined;
  return { propertyId: text.slice(label.end + 1, close), rest: text.slice(close + 1) };
}

const OPERATORS = ["==", "!=", ">=", "<=", ">", "<", "contains", "notContains", "exists", "missing", "has"];

/** Splits at a top-level separator, outside quotes and parentheses; a backslash escapes the next character. */
function splitTopLevel(text: string, separator: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let inQuote = false;
  let start = 0;
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if (char === "\\") {
      index += 1;
      continue;
    }
    if (char === '"') inQuote = !inQuote;
    else if (!inQuote && char === "(") depth += 1;
    else if (!inQuote && char === ")") depth -= 1;
    else if (!inQuote && depth === 0 && text.startsWith(separator, index)) {
      parts.push(text.slice(start, index));
      start = index + separator.length;
      index += separator.length - 1;
    }
  }
  parts.push(text.slice(start));
  return parts;
}

function enclosedByParentheses(text: string): boolean {
  if (!text.startsWith("(") || !text.endsWith(")")) return false;
  let depth = 0;
  let inQuote = false;
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if (char === "\\") {
      index += 1;
      continue;
    }
    if (char === '"') inQuote = !inQuote;
    else if (!inQuote && char === "(") depth += 1;
    else if (!inQuote && char === ")") {
      depth -= 1;
      if (depth === 0 && index < text.length - 1) return false;
    }
  }
  return depth === 0;
}

function parseGroupText(source: string): Condition | undefined {
  let text = source.trim();
  while (enclosedByParentheses(text)) text = text.slice(1, -1).trim();
  if (text === "") return undefined;
  for (const [separator, key] of [
    [" or ", "any"],
    [" and ", "all"],
  ] as const) {
    const parts = splitTopLevel(text, separator);
    if (parts.length > 1) {
      const parsed = parts.map(parseGroupText);
      if (parsed.some((part) => part === undefined)) return undefined;
      return key === "any" ? { any: parsed as Condition[] } : { all: parsed as Condition[] };
    }
  }
  for (const [prefix, operator] of [
    ["not visited ", "missing"],
    ["visited ", "has"],
  ] as const) {
    if (text.startsWith(prefix)) {
      const read = readSubject(text.slice(prefix.length));
      if (!read || read.rest.trim() !== "" || read.subject.kind !== "progress") return undefined;
      return { type: "visited", subject: read.subject, operator };
    }
  }
  if (text.startsWith("not ")) {
    const inner = parseGroupText(text.slice(4));
    return inner === undefined ? undefined : { not: inner };
  }
  for (const [prefix, operator] of [
    ["has ", "has"],
    ["missing ", "missing"],
  ] as const) {
    if (text.startsWith(prefix)) {
      const read = readSubject(text.slice(prefix.length));
      if (!read || read.rest.trim() !== "") return undefined;
      return { type: "state", subject: read.subject, stateId: "owned", operator };
    }
  }
  const read = readSubject(text);
  if (read) {
    const property = readPropertyRef(read.rest);
    const afterSubject = (property ? property.rest : read.rest).trim();
    const operator = OPERATORS.find((candidate) => afterSubject === candidate || afterSubject.startsWith(`${candidate} `));
    if (!operator) return undefined;
    const valueText = afterSubject.slice(operator.length).trim();
    const value = valueText === "" ? undefined : readValue(valueText);
    if (value && !value.ok) return undefined;
    const base = property
      ? { type: "property", subject: read.subject, propertyId: property.propertyId, operator }
      : { type: "value", subject: read.subject, operator };
    return value ? { ...base, value: value.value } : base;
  }
  const legacy = /^([^\s"(){}]+)\s*(==|!=|>=|<=|>|<)\s*(.+)$/.exec(text);
  if (legacy) {
    const value = readValue(legacy[3]);
    if (!value.ok) return undefined;
    return normalizeConditions({ type: "variable", name: legacy[1], operator: legacy[2], value: value.value }) as Condition;
  }
  return undefined;
}

/** Brace groups only, separated by blanks: one group is that condition, several a list. */
export function parseConditionText(text: string): ParsedCondition {
  const trimmed = text.trim();
  if (trimmed === "") return { status: "empty" };
  const groups: string[] = [];
  let index = 0;
  while (index < trimmed.length) {
    if (/\s/.test(trimmed[index])) {
      index += 1;
      continue;
    }
    if (trimmed[index] !== "{") return UNRECOGNISED;
    let inQuote = false;
    let close = -1;
    for (let cursor = index + 1; cursor < trimmed.length; cursor += 1) {
      const char = trimmed[cursor];
      if (char === "\\") {
        cursor += 1;
        continue;
      }
      if (char === '"') inQuote = !inQuote;
      else if (!inQuote && char === "{") return UNRECOGNISED;
      else if (!inQuote && char === "}") {
        close = cursor;
        break;
      }
    }
    if (close < 0) return UNRECOGNISED;
    groups.push(trimmed.slice(index + 1, close));
    index = close + 1;
    if (index < trimmed.length && !/\s/.test(trimmed[index])) return UNRECOGNISED;
  }
  const parsed = groups.map(parseGroupText);
  if (parsed.length === 0 || parsed.some((condition) => condition === undefined)) return UNRECOGNISED;
  return { status: "ok", condition: parsed.length === 1 ? (parsed[0] as Condition) : (parsed as Condition[]) };
}

export type ParsedConsequence = { readonly status: "ok"; readonly consequence: Consequence } | { readonly status: "unrecognised" };

const STATE_OF_OPERATION: Record<string, string> = {
  grant: "owned",
  ungrant: "owned",
  unlock: "unlocked",
  lock: "unlocked",
  discover: "discovered",
  hide: "discovered",
  enter: "present",
  leave: "present",
};

export function parseConsequenceText(line: string): ParsedConsequence {
  const text = line.trim().replace(/^~\s*/, "").trim();
  if (text.startsWith("#") || text === "") return UNRECOGNISED;
  const operation = Object.keys(STATE_OF_OPERATION).find((candidate) => text.startsWith(`${candidate} `));
  if (operation) {
    const rest = text.slice(operation.length + 1).trim();
    const read = readSubject(rest);
    if (read && read.subject.kind === "entity" && read.rest.trim() === "") {
      return { status: "ok", consequence: { type: "state", subject: read.subject, stateId: STATE_OF_OPERATION[operation], operation } };
    }
    if (!read && (operation === "grant" || operation === "ungrant") && /^\S+$/.test(rest)) {
      return { status: "ok", consequence: { type: operation === "grant" ? "addGrantable" : "removeGrantable", entityId: rest } };
    }
    if (read) return UNRECOGNISED;
  }
  const read = readSubject(text);
  if (read) {
    const property = readPropertyRef(read.rest);
    const after = (property ? property.rest : read.rest).trim();
    const assignment = /^(\+=|-=|=)\s*(.+)$/.exec(after);
    if (!assignment) return UNRECOGNISED;
    const value = readValue(assignment[2]);
    if (!value.ok) return UNRECOGNISED;
    const op = assignment[1] === "+=" ? "add" : assignment[1] === "-=" ? "subtract" : "set";
    const consequence: Consequence = property
      ? { type: "property", subject: read.subject, propertyId: property.propertyId, operation: op, value: value.value }
      : { type: "value", subject: read.subject, operation: op, value: value.value };
    return { status: "ok", consequence };
  }
  const legacy = /^([^\s=]+)\s*=\s*(.+)$/.exec(text);
  if (legacy) {
    const value = readValue(legacy[2]);
    if (!value.ok) return UNRECOGNISED;
    const dot = legacy[1].indexOf(".", 1);
    if (dot > 0) {
      return {
        status: "ok",
        consequence: { type: "editGrantable", entityId: legacy[1].slice(0, dot), propertyId: legacy[1].slice(dot + 1), value: value.value },
      };
    }
    return { status: "ok", consequence: { name: legacy[1], value: value.value } };
  }
  return UNRECOGNISED;
}
