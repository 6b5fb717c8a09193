import {
  CONDITION_OPERATORS,
  describeCondition,
  type LeafCondition,
} from "../model/logic";
import { VALUELESS_OPERATORS } from "../model/logicItems";
import {
  availableLogicFields,
  defaultConditionFor,
  fieldOf,
  type LogicSubjectOption,
} from "../model/logicSubjectOptions";
import { conditionOperatorsFor } from "../model/logicSubjects";
import type { StoryProject } from "../model/project";
import { LogicValueInput } from "./LogicValueInput";
import {
  CapabilityWarning,
  FieldSelect,
  RemoveRowButton,
  SubjectSelect,
} from "./LogicRowParts";

export interface GenericConditionRowProps {
  readonly project: StoryProject;
  readonly options: readonly LogicSubjectOption[];
  readonly predicate: LeafCondition;
  readonly onChange: (condition: LeafCondition) => void;
  readonly onRemove: () => void;
}

/** Any condition in subject form: subject, field, operator and value. */
export function GenericConditionRow({
  project,
  options,
  predicate,
  onChange,
  onRemove,
}: GenericConditionRowProps) {
  const subject = predicate.subject;
  if (!subject) {
    return (
      <div className="logic-composer-row">
        <span className="logic-legacy-text">
          {describeCondition(predicate)}
        </span>
        <RemoveRowButton label="Remove condition" onRemove={onRemove} />
      </div>
    );
  }
  const fields = availableLogicFields(project, subject, "condition");
  const current = fieldOf(project, predicate, "condition");
  const operator = String(predicate.operator ?? "");
  const operators = current
    ? conditionOperatorsFor(current)
    : CONDITION_OPERATORS;
  return (
    <div className="logic-composer-row">
      <SubjectSelect
        label="Logic subject"
        project={project}
        options={options}
        subject={subject}
        onSelect={(option) => {
          const first = availableLogicFields(
            project,
            option.subject,
            "condition",
          )[0];
          if (first) onChange(defaultConditionFor(option.subject, first));
        }}
      />
      <FieldSelect
        label="Logic field"
        fields={fields}
        current={current}
        onSelect={(field) => onChange(defaultConditionFor(subject, field))}
      />
      <select
        aria-label="Logic operator"
        value={operator}
        onChange={(event) =>
          onChange({ ...predicate, operator: event.target.value })
        }
      >
        {(operators.includes(operator as never)
          ? operators
          : [operator, ...operators]
        ).map((candidate) => (
          <option key={candidate} value={candidate}>
            {candidate}
          </option>
        ))}
      </select>
      {VALUELESS_OPERATORS.has(operator) ? null : (
        <LogicValueInput
          valueType={current?.valueType}
          operator={operator}
          value={predicate.value}
          onChange={(value) => onChange({ ...predicate, value })}
        />
      )}
      {current && current.status !== "enabled" ? <CapabilityWarning /> : null}
      <RemoveRowButton label="Remove condition" onRemove={onRemove} />
    </div>
  );
}
