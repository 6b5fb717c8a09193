/** Edits of the story's logic variables and their groups, from the Logic panel's Variables tab. */
import { commaList, numberOrZero } from "./valueText";
import type { ProjectEditResult } from "./editResult";
import {
  normalizeLogicVariables,
  normalizeVariableGroups,
  UNGROUPED_ID,
  variablesObject,
} from "./logicVariables";
import type {
  LogicVariable,
  LogicVariableGroup,
  LogicVariableType,
  StoryProject,
} from "./project";

/** Groups renumbered, names made unique and `variables` mirrored again, as after loading. */
function withVariables(
  project: StoryProject,
  variables: readonly LogicVariable[],
  groups = project.logicVariableGroups,
): ProjectEditResult {
  const logicVariableGroups = normalizeVariableGroups(groups);
  const logicVariables = normalizeLogicVariables(
    variables,
    undefined,
    logicVariableGroups,
  );
  return {
    project: {
      ...project,
      logicVariableGroups,
      logicVariables,
      variables: variablesObject(logicVariables),
    },
  };
}

export function addVariableGroup(
  project: StoryProject,
  uuid: string,
): ProjectEditResult {
  const count = project.logicVariableGroups.length;
  const group: LogicVariableGroup = {
    id: `group:${uuid}`,
    name: `Group ${count + 1}`,
    order: count,
  };
  return withVariables(project, project.logicVariables, [
    ...project.logicVariableGroups,
    group,
  ]);
}

export function renameVariableGroup(
  project: StoryProject,
  groupId: string,
  name: string,
): ProjectEditResult {
  const groups = project.logicVariableGroups.map((group) =>
    group.id === groupId ? { ...group, name } : group,
  );
  return { project: { ...project, logicVariableGroups: groups } };
}

/** Swaps the group's place with its neighbour; a group at the end stays. */
export function moveVariableGroup(
  project: StoryProject,
  groupId: string,
  direction: -1 | 1,
): ProjectEditResult {
  const sorted = [...project.logicVariableGroups].sort(
    (a, b) => a.order - b.order,
  );
  const index = sorted.findIndex((group) => group.id === groupId);
  const other = sorted[index + direction];
  if (index < 0 || !other) return { project };
  const moved = sorted[index];
  const groups = project.logicVariableGroups.map((group) =>
    group.id === moved.id
      ? { ...group, order: other.order }
      : group.id === other.id
        ? { ...group, order: moved.order }
        : group,
  );
  return withVariables(project, project.logicVariables, groups);
}

/** Removes only the group: its variables stay in the story, shown as unassigned. */
export function deleteVariableGroup(
  project: StoryProject,
  groupId: string,
): ProjectEditResult {
  if (groupId === UNGROUPED_ID) return { project };
  return withVariables(
    project,
    project.logicVariables,
    project.logicVariableGroups.filter((group) => group.id !== groupId),
  );
}

export function addVariable(
  project: StoryProject,
  groupId: string,
  uuid: string,
): ProjectEditResult {
  const variable: LogicVariable = {
    id: `variable:${uuid}`,
    name: `variable_${project.logicVariables.length + 1}`,
    type: "text",
    value: "",
    groupId,
  };
  return withVariables(project, [...project.logicVariables, variable]);
}

/** The value a variable takes when its type changes. */
function resetValue(type: LogicVariableType): LogicVariable["value"] {
  return type === "boolean"
    ? false
    : type === "number"
      ? 0
      : type === "list"
        ? []
        : "";
}

export interface VariablePatch {
  readonly name?: string;
  readonly type?: LogicVariableType;
  readonly value?: LogicVariable["value"];
}

export function updateVariable(
  project: StoryProject,
  variableId: string,
  patch: VariablePatch,
): ProjectEditResult {
  const variables = project.logicVariables.map((variable) => {
    if (variable.id !== variableId) return variable;
    const retyped = patch.type !== undefined && patch.type !== variable.type;
    return {
      ...variable,
      ...patch,
      ...(retyped && patch.value === undefined
        ? { value: resetValue(patch.type!) }
        : {}),
    };
  });
  return withVariables(project, variables);
}

export function deleteVariable(
  project: StoryProject,
  variableId: string,
): ProjectEditResult {
  return withVariables(
    project,
    project.logicVariables.filter((variable) => variable.id !== variableId),
  );
}

/** A variable's value as typed in its field: a list split at commas, a number read as one (0 when it is none). */
export function variableValueFromText(
  type: LogicVariableType,
  text: string,
): LogicVariable["value"] {
  if (type === "list") return commaList(text);
  if (type === "number") return numberOrZero(text);
  if (type === "boolean") return text === "true";
  return text;
}
