import { describeConsequence, type Consequence } from "../model/logic";
import { VALUELESS_OPERATIONS } from "../model/logicItems";
import {
  availableLogicFields,
  defaultEffectFor,
  fieldOf,
  type LogicSubjectOption,
} from "../model/logicSubjectOptions";
import { consequenceOperationsFor } from "../model/logicSubjects";
import type { StoryProject } from "../model/project";
import { LogicValueInput } from "./LogicValueInput";
import {
  CapabilityWarning,
  FieldSelect,
  RemoveRowButton,
  SubjectSelect,
} from "./LogicRowParts";

export interface GenericEffectRowProps {
  readonly project: StoryProject;
  readonly options: readonly LogicSubjectOption[];
  readonly effect: Consequence;
  readonly onChange: (effect: Consequence) => void;
  readonly onRemove: () => void;
}

/** Any effect in subject form; an external call shows only its function. */
export function GenericEffectRow({
  project,
  options,
  effect,
  onChange,
  onRemove,
}: GenericEffectRowProps) {
  const subject = effect.subject;
  if (!subject || subject.kind === "external") {
    return (
      <div className="logic-composer-row effect">
        <span className="logic-effect-function">
          {subject ? subject.functionId : describeConsequence(effect)}
        </span>
        {subject ? <span className="logic-effect-operation">call</span> : null}
        <RemoveRowButton label="Remove effect" onRemove={onRemove} />
      </div>
    );
  }
  const fields = availableLogicFields(project, subject, "effect");
  const current = fieldOf(project, effect, "effect");
  const operation = String(effect.operation ?? "");
  const operations = current ? consequenceOperationsFor(current) : ["set"];
  return (
    <div className="logic-composer-row effect">
      <SubjectSelect
        label="Effect subject"
        project={project}
        options={options.filter((option) => option.subject.kind !== "progress")}
        subject={subject}
        onSelect={(option) => {
          const first = availableLogicFields(
            project,
            option.subject,
            "effect",
          )[0];
          if (first) onChange(defaultEffectFor(option.subject, first));
        }}
      />
      <FieldSelect
        label="Effect field"
        fields={fields}
        current={current}
        onSelect={(field) => onChange(defaultEffectFor(subject, field))}
      />
      <select
        aria-label="Effect operation"
        value={operation}
        onChange={(event) =>
          onChange({ ...effect, operation: event.target.value })
        }
      >
        {(operations.includes(operation)
          ? operations
          : [operation, ...operations]
        ).map((candidate) => (
          <option key={candidate} value={candidate}>
            {candidate}
          </option>
        ))}
      </select>
      {VALUELESS_OPERATIONS.has(operation) ? null : (
        <LogicValueInput
          valueType={current?.valueType}
          operator={operation}
          value={effect.value}
          onChange={(value) => onChange({ ...effect, value })}
        />
      )}
      {current && current.status !== "enabled" ? <CapabilityWarning /> : null}
      <RemoveRowButton label="Remove effect" onRemove={onRemove} />
    </div>
  );
}
