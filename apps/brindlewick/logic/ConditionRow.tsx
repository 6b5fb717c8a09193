import type { LeafCondition } from "../model/logic";
import { VALUELESS_OPERATORS } from "../model/logicItems";
import {
  conditionForAction,
  conditionRowKind,
  grantCondition,
  variableCondition,
  variableConditionOperators,
  type ConditionAction,
} from "../model/logicComposer";
import type { LogicSubjectOption } from "../model/logicSubjectOptions";
import type { StoryProject } from "../model/project";
import { GenericConditionRow } from "./GenericConditionRow";
import { LogicValueInput } from "./LogicValueInput";
import {
  GrantableEntitiesSelect,
  LabelledSelect,
  RemoveRowButton,
} from "./LogicRowParts";

export interface ConditionRowProps {
  readonly project: StoryProject;
  readonly options: readonly LogicSubjectOption[];
  readonly predicate: LeafCondition;
  readonly onChange: (condition: LeafCondition) => void;
  readonly onChangeMany: (conditions: readonly LeafCondition[]) => void;
  readonly onRemove: () => void;
}

const ACTIONS = [
  { value: "grantable", label: "Grantable" },
  { value: "variable", label: "Variable" },
  { value: "visited", label: "Visited" },
];

/** The three common conditions (owning a grantable entity, a variable's value, a visited event) in plain words. */
export function ConditionRow(props: ConditionRowProps) {
  const { project, predicate, onChange, onChangeMany, onRemove } = props;
  const kind = conditionRowKind(predicate);
  if (kind === "generic") return <GenericConditionRow {...props} />;
  const subject = predicate.subject!;
  const operator = String(predicate.operator ?? "");
  return (
    <div className="logic-composer-row simple">
      <LabelledSelect
        label="Condition action type"
        value={kind}
        choices={ACTIONS}
        onSelect={(action) =>
          onChange(conditionForAction(project, action as ConditionAction))
        }
      />
      {kind === "grantable" && subject.kind === "entity" ? (
        <>
          <LabelledSelect
            label="Grantable condition action"
            value={operator}
            choices={[
              { value: "has", label: "Have" },
              { value: "missing", label: "Not have" },
            ]}
            onSelect={(next) => onChange({ ...predicate, operator: next })}
          />
          <GrantableEntitiesSelect
            project={project}
            entityId={subject.entityId}
            onSelect={(entities) =>
              entities.length === 1
                ? onChange(grantCondition(entities[0], operator))
                : onChangeMany(
                    entities.map((entity) => grantCondition(entity, operator)),
                  )
            }
          />
        </>
      ) : null}
      {kind === "visited" && subject.kind === "progress" ? (
        <>
          <LabelledSelect
            label="Visited condition action"
            value={operator}
            choices={[
              { value: "has", label: "Has" },
              { value: "missing", label: "Has not" },
            ]}
            onSelect={(next) => onChange({ ...predicate, operator: next })}
          />
          <LabelledSelect
            label="Visited event"
            value={subject.targetId}
            missing
            choices={project.events.map((event) => ({
              value: event.id,
              label: event.name || event.id,
            }))}
            onSelect={(targetId) =>
              onChange({
                ...predicate,
                subject: { ...subject, targetType: "event", targetId },
              })
            }
          />
        </>
      ) : null}
      {kind === "variable" && subject.kind === "variable" ? (
        <VariableConditionParts
          project={project}
          predicate={predicate}
          variableId={subject.variableId}
          onChange={onChange}
        />
      ) : null}
      <RemoveRowButton label="Remove condition" onRemove={onRemove} />
    </div>
  );
}

interface VariablePartsProps {
  readonly project: StoryProject;
  readonly predicate: LeafCondition;
  readonly variableId: string;
  readonly onChange: (condition: LeafCondition) => void;
}

function VariableConditionParts({
  project,
  predicate,
  variableId,
  onChange,
}: VariablePartsProps) {
  const variable = project.logicVariables.find(
    (candidate) => candidate.id === variableId,
  );
  const operator = String(predicate.operator ?? "");
  return (
    <>
      <LabelledSelect
        label="Variable condition action"
        value={operator}
        choices={variableConditionOperators(variable?.type)}
        onSelect={(next) => onChange({ ...predicate, operator: next })}
      />
      <LabelledSelect
        label="Condition variable"
        value={variableId}
        missing
        choices={project.logicVariables.map((candidate) => ({
          value: candidate.id,
          label: candidate.name,
        }))}
        onSelect={(id) => {
          const chosen = project.logicVariables.find(
            (candidate) => candidate.id === id,
          );
          if (chosen) onChange(variableCondition(chosen));
        }}
      />
      {VALUELESS_OPERATORS.has(operator) ? null : (
        <LogicValueInput
          valueType={variable?.type}
          operator={operator}
          value={predicate.value}
          onChange={(value) => onChange({ ...predicate, value })}
        />
      )}
    </>
  );
}
