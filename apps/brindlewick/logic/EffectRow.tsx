import type { Consequence } from "../model/logic";
import { VALUELESS_OPERATIONS } from "../model/logicItems";
import {
  effectForAction,
  effectRowKind,
  grantEffect,
  variableEffect,
  variableEffectOperations,
  type EffectAction,
} from "../model/logicComposer";
import type { LogicSubjectOption } from "../model/logicSubjectOptions";
import type { StoryProject } from "../model/project";
import { GenericEffectRow } from "./GenericEffectRow";
import { LogicValueInput } from "./LogicValueInput";
import {
  GrantableEntitiesSelect,
  LabelledSelect,
  RemoveRowButton,
} from "./LogicRowParts";

export interface EffectRowProps {
  readonly project: StoryProject;
  readonly options: readonly LogicSubjectOption[];
  readonly effect: Consequence;
  readonly onChange: (effect: Consequence) => void;
  readonly onChangeMany: (effects: readonly Consequence[]) => void;
  readonly onRemove: () => void;
}

const ACTIONS = [
  { value: "grantable", label: "Grantable" },
  { value: "variable", label: "Variable" },
];

/** Granting or removing a grantable entity, or changing a variable, in plain words. */
export function EffectRow(props: EffectRowProps) {
  const { project, effect, onChange, onChangeMany, onRemove } = props;
  const kind = effectRowKind(effect);
  if (kind === "generic") return <GenericEffectRow {...props} />;
  const subject = effect.subject!;
  const operation = String(effect.operation ?? "");
  const variable =
    subject.kind === "variable"
      ? project.logicVariables.find(
          (candidate) => candidate.id === subject.variableId,
        )
      : undefined;
  return (
    <div className="logic-composer-row effect simple">
      <LabelledSelect
        label="Consequence action type"
        value={kind}
        choices={ACTIONS}
        onSelect={(action) =>
          onChange(effectForAction(project, action as EffectAction))
        }
      />
      {kind === "grantable" && subject.kind === "entity" ? (
        <>
          <LabelledSelect
            label="Grantable consequence action"
            value={operation}
            choices={[
              { value: "grant", label: "Add" },
              { value: "ungrant", label: "Remove" },
            ]}
            onSelect={(next) => onChange({ ...effect, operation: next })}
          />
          <GrantableEntitiesSelect
            project={project}
            entityId={subject.entityId}
            onSelect={(entities) =>
              entities.length === 1
                ? onChange(grantEffect(entities[0], operation))
                : onChangeMany(
                    entities.map((entity) => grantEffect(entity, operation)),
                  )
            }
          />
        </>
      ) : null}
      {kind === "variable" && subject.kind === "variable" ? (
        <>
          <LabelledSelect
            label="Variable consequence action"
            value={operation}
            choices={variableEffectOperations(variable?.type)}
            onSelect={(next) => onChange({ ...effect, operation: next })}
          />
          <LabelledSelect
            label="Consequence variable"
            value={subject.variableId}
            missing
            choices={project.logicVariables.map((candidate) => ({
              value: candidate.id,
              label: candidate.name,
            }))}
            onSelect={(id) => {
              const chosen = project.logicVariables.find(
                (candidate) => candidate.id === id,
              );
              if (chosen) onChange(variableEffect(chosen));
            }}
          />
          {VALUELESS_OPERATIONS.has(operation) ? (
            <span className="logic-value-none">—</span>
          ) : (
            <LogicValueInput
              valueType={variable?.type}
              operator={operation}
              value={effect.value}
              onChange={(value) => onChange({ ...effect, value })}
            />
          )}
        </>
      ) : null}
      <RemoveRowButton label="Remove effect" onRemove={onRemove} />
    </div>
  );
}
