import { ArrowDown, ArrowUp, Plus, Trash2 } from "lucide-react";
import type { ProjectEditResult } from "../model/editResult";
import { UNGROUPED_ID } from "../model/logicVariables";
import {
  addVariable,
  addVariableGroup,
  deleteVariable,
  deleteVariableGroup,
  moveVariableGroup,
  renameVariableGroup,
  updateVariable,
  variableValueFromText,
} from "../model/logicVariableEdits";
import type {
  LogicVariable,
  LogicVariableType,
  StoryProject,
} from "../model/project";
import { DraftInput } from "./DraftInput";

const VARIABLE_TYPES: readonly LogicVariableType[] = [
  "text",
  "number",
  "boolean",
  "list",
  "canonRef",
];

export interface VariablesTabProps {
  readonly project: StoryProject;
  readonly onUpdate: (result: ProjectEditResult) => void;
  /** Ids of new groups and variables; a random UUID unless a test fixes them. */
  readonly newId?: () => string;
}

const valueText = (value: LogicVariable["value"]) =>
  Array.isArray(value) ? value.join(", ") : String(value);

/** The story's logic variables in their groups. */
export function VariablesTab({
  project,
  onUpdate,
  newId = () => crypto.randomUUID(),
}: VariablesTabProps) {
  const groups = [...project.logicVariableGroups].sort(
    (a, b) => a.order - b.order,
  );
  return (
    <div className="logic-variables">
      <div className="logic-toolbar">
        <span className="logic-toolbar-title">Variables</span>
        <button
          type="button"
          onClick={() => onUpdate(addVariableGroup(project, newId()))}
        >
          <Plus size={12} aria-hidden="true" /> Group
        </button>
      </div>
      {groups.map((group, index) => (
        <section key={group.id} className="logic-variable-group">
          <header className="logic-variable-group-header">
            <DraftInput
              aria-label="Group name"
              value={group.name}
              onCommit={(name) =>
                onUpdate(renameVariableGroup(project, group.id, name))
              }
            />
            <button
              type="button"
              aria-label="Move group up"
              title="Move group up"
              disabled={index === 0}
              onClick={() => onUpdate(moveVariableGroup(project, group.id, -1))}
            >
              <ArrowUp size={12} aria-hidden="true" />
            </button>
            <button
              type="button"
              aria-label="Move group down"
              title="Move group down"
              disabled={index === groups.length - 1}
              onClick={() => onUpdate(moveVariableGroup(project, group.id, 1))}
            >
              <ArrowDown size={12} aria-hidden="true" />
            </button>
            <button
              type="button"
              aria-label="Delete group"
              title="Delete group"
              disabled={group.id === UNGROUPED_ID}
              onClick={() => onUpdate(deleteVariableGroup(project, group.id))}
            >
              <Trash2 size={12} aria-hidden="true" />
            </button>
          </header>
          {project.logicVariables
            .filter((variable) => variable.groupId === group.id)
            .map((variable) => (
              <VariableRow
                key={variable.id}
                project={project}
                variable={variable}
                onUpdate={onUpdate}
              />
            ))}
          <button
            type="button"
            className="logic-add-variable"
            onClick={() => onUpdate(addVariable(project, group.id, newId()))}
          >
            <Plus size={12} aria-hidden="true" /> Variable
          </button>
        </section>
      ))}
    </div>
  );
}

interface VariableRowProps {
  readonly project: StoryProject;
  readonly variable: LogicVariable;
  readonly onUpdate: (result: ProjectEditResult) => void;
}

function VariableRow({ project, variable, onUpdate }: VariableRowProps) {
  const update = (patch: Parameters<typeof updateVariable>[2]) =>
    onUpdate(updateVariable(project, variable.id, patch));
  return (
    <div className="logic-variable-row" data-variable-id={variable.id}>
      <DraftInput
        aria-label="Variable name"
        value={variable.name}
        onCommit={(name) => update({ name })}
      />
      <select
        aria-label="Variable type"
        value={variable.type}
        onChange={(event) =>
          update({ type: event.target.value as LogicVariableType })
        }
      >
        {VARIABLE_TYPES.map((type) => (
          <option key={type} value={type}>
            {type}
          </option>
        ))}
      </select>
      {variable.type === "boolean" ? (
        <select
          aria-label="Variable value"
          value={String(variable.value)}
          onChange={(event) => update({ value: event.target.value === "true" })}
        >
          <option value="true">true</option>
          <option value="false">false</option>
        </select>
      ) : (
        <DraftInput
          aria-label="Variable value"
          value={valueText(variable.value)}
          onCommit={(text) =>
            update({ value: variableValueFromText(variable.type, text) })
          }
        />
      )}
      <button
        type="button"
        aria-label="Delete variable"
        title="Delete variable"
        onClick={() => onUpdate(deleteVariable(project, variable.id))}
      >
        <Trash2 size={12} aria-hidden="true" />
      </button>
    </div>
  );
}
