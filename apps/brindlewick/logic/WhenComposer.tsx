import { Plus } from "lucide-react";
import { useMemo } from "react";
import type { Conditions, LeafCondition } from "../model/logic";
import {
  composeConditions,
  firstAddableCondition,
  readComposerConditions,
  whenComposerOptions,
  type MatchMode,
} from "../model/logicComposer";
import { defaultConditionFor } from "../model/logicSubjectOptions";
import type { StoryProject } from "../model/project";
import { ConditionRow } from "./ConditionRow";
import { useEntityDrop } from "./useEntityDrop";

export interface WhenComposerProps {
  readonly project: StoryProject;
  readonly contextEntityIds?: readonly string[];
  readonly value: Conditions | null | undefined;
  /** The new condition, or undefined when none is left. */
  readonly onChange: (conditions: Conditions | undefined) => void;
  readonly label?: string;
  readonly compact?: boolean;
}

const NO_CONTEXT: readonly string[] = [];

/** The conditions of a story object as rows joined by one match mode. */
export function WhenComposer({
  project,
  contextEntityIds = NO_CONTEXT,
  value,
  onChange,
  label = "WHEN",
  compact,
}: WhenComposerProps) {
  const options = useMemo(
    () => whenComposerOptions(project, contextEntityIds),
    [project, contextEntityIds],
  );
  const { rows, match, nested } = readComposerConditions(value, project);
  const addable = firstAddableCondition(project, options);
  const commit = (next: readonly LeafCondition[], mode: MatchMode = match) =>
    onChange(composeConditions(next, mode));
  const { dropProps, status, dialog } = useEntityDrop(
    project,
    options,
    "condition",
    (subject, field) => commit([...rows, defaultConditionFor(subject, field)]),
  );
  const count =
    rows.length === 0
      ? "Always"
      : `${rows.length} ${rows.length === 1 ? "condition" : "conditions"}`;
  return (
    <section
      className={`logic-composer when${compact ? " compact" : ""}`}
      {...dropProps}
    >
      <header className="logic-composer-header">
        <span className="logic-composer-label">{label}</span>
        <span className="logic-composer-count">{nested ? "" : count}</span>
        {rows.length > 1 ? (
          <select
            aria-label="Match"
            value={match}
            onChange={(event) => commit(rows, event.target.value as MatchMode)}
          >
            <option value="all">All (AND)</option>
            <option value="any">Any (OR)</option>
          </select>
        ) : null}
      </header>
      {nested ? (
        <p className="logic-composer-note">
          Nested conditions are not available in this editor yet.
        </p>
      ) : (
        rows.map((row, index) => (
          <ConditionRow
            key={index}
            project={project}
            options={options}
            predicate={row}
            onChange={(next) =>
              commit(
                rows.map((candidate, at) => (at === index ? next : candidate)),
              )
            }
            onChangeMany={(many) =>
              commit([
                ...rows.slice(0, index),
                ...many,
                ...rows.slice(index + 1),
              ])
            }
            onRemove={() => commit(rows.filter((_, at) => at !== index))}
          />
        ))
      )}
      {nested ? null : (
        <button
          type="button"
          className="logic-composer-add"
          disabled={!addable}
          title={
            addable
              ? "Add condition"
              : "Create a Grantable type or Variable first"
          }
          onClick={() => addable && commit([...rows, addable])}
        >
          <Plus size={12} aria-hidden="true" /> Condition
        </button>
      )}
      {!nested && !addable ? (
        <p className="logic-composer-note">
          Create a Grantable type or Variable in Logic to configure this gate.
        </p>
      ) : null}
      {status ? (
        <p className="logic-composer-status" role="status">
          {status}
        </p>
      ) : null}
      {dialog}
    </section>
  );
}
