/** Story variables and their groups: the typed list is the truth, the `variables` object its older mirror. */
import type { LogicVariable, LogicVariableGroup, LogicVariableType } from "./project";
import { isRecord, recordList } from "./recordAccess";

export const UNGROUPED_ID = "ungrouped";
const VARIABLE_TYPES: readonly LogicVariableType[] = ["text", "number", "boolean", "list", "canonRef"];

export function normalizeVariableGroups(given: unknown): LogicVariableGroup[] {
  const source = Array.isArray(given) ? recordList(given) : [{ id: UNGROUPED_ID, name: "Unassigned", order: 0 }];
  const byId = new Map<string, Record<string, unknown>>();
  for (const group of source) {
    if (typeof group.id !== "string" || group.id === "") continue;
    byId.set(group.id, group);
  }
  if (!byId.has(UNGROUPED_ID)) byId.set(UNGROUPED_ID, { id: UNGROUPED_ID, name: "Unassigned", order: -1 });
  return [...byId.values()]
    .map((group, index) => ({ group, index, order: typeof group.order === "number" && Number.isFinite(group.order) ? group.order : 0 }))
    .sort((a, b) => a.order - b.order || a.index - b.index)
    .map(({ group }, position) => {
      const name = typeof group.name === "string" && group.name.trim() !== "" ? group.name : "Untitled group";
      return { ...group, id: group.id as string, name, order: position };
    });
}

function textForm(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "object" && value !== null) return JSON.stringify(value);
  return String(value);
}

/** The older `variables` object: one variable per entry, its type read from its value. */
function variablesFromLegacyObject(variables: unknown): Record<string, unknown>[] {
  if (!isRecord(variables)) return [];
  return Object.entries(variables).map(([name, value]) => {
    const type = Array.isArray(value) ? "list" : typeof value === "number" ? "number" : typeof value === "boolean" ? "boolean" : "text";
    const kept = Array.isArray(value)
      ? value.filter((item) => typeof item === "string")
      : typeof value === "string" || typeof value === "number" || typeof value === "boolean"
        ? value
        : textForm(value);
    return { id: `variable:${name}`, name, type, value: kept, groupId: UNGROUPED_ID };
  });
}

function coerceValue(type: LogicVariableType, value: unknown): LogicVariable["value"] {
  switch (type) {
    case "list":
      return Array.isArray(value) ? value.map((item) => textForm(item)) : [];
    case "number": {
      if (typeof value === "number" && Number.isFinite(value)) return value;
      const parsed = Number(typeof value === "string" ? value.trim() : NaN);
      return Number.isFinite(parsed) ? parsed : 0;
    }
    case "boolean":
      return typeof value === "boolean" ? value : value === "true";
    default:
      return value === undefined || value === null ? "" : textForm(value);
  }
}

export function normalizeLogicVariables(
  logicVariables: unknown,
  legacyVariables: unknown,
  groups: readonly LogicVariableGroup[],
): LogicVariable[] {
  const source = Array.isArray(logicVariables) ? recordList(logicVariables) : variablesFromLegacyObject(legacyVariables);
  const groupIds = new Set(groups.map((group) => group.id));
  const names = new Set<string>();
  return source.map((variable, index) => {
    const trimmed = typeof variable.name === "string" ? variable.name.trim() : "";
    const base = trimmed === "" ? `variable_${index + 1}` : trimmed;
    let name = base;
    for (let n = 2; names.has(name); n += 1) name = `${base}_${n}`;
    names.add(name);
    const type = VARIABLE_TYPES.includes(variable.type as LogicVariableType) ? (variable.type as LogicVariableType) : "text";
    const id = typeof variable.id === "string" && variable.id !== "" ? variable.id : `variable:${name}`;
    const groupId = typeof variable.groupId === "string" && groupIds.has(variable.groupId) ? variable.groupId : UNGROUPED_ID;
    return { ...variable, id, name, type, value: coerceValue(type, variable.value), groupId };
  });
}

export function variablesObject(variables: readonly LogicVariable[]): Record<string, LogicVariable["value"]> {
  return Object.fromEntries(variables.map((variable) => [variable.name, variable.value]));
}
