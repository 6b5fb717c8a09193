import { Plus } from "lucide-react";
import { useMemo } from "react";
import type { Consequence } from "../model/logic";
import {
  firstAddableEffect,
  readComposerEffects,
  thenComposerOptions,
} from "../model/logicComposer";
import { defaultEffectFor } from "../model/logicSubjectOptions";
import type { StoryProject } from "../model/project";
import { EffectRow } from "./EffectRow";
import { useEntityDrop } from "./useEntityDrop";

export interface ThenComposerProps {
  readonly project: StoryProject;
  readonly contextEntityIds?: readonly string[];
  readonly value: readonly Consequence[] | null | undefined;
  readonly onChange: (effects: Consequence[]) => void;
  readonly label?: string;
  readonly compact?: boolean;
}

const NO_CONTEXT: readonly string[] = [];

/** The effects of a story object, one row each, applied in order. */
export function ThenComposer({
  project,
  contextEntityIds = NO_CONTEXT,
  value,
  onChange,
  label = "THEN",
  compact,
}: ThenComposerProps) {
  const options = useMemo(
    () => thenComposerOptions(project, contextEntityIds),
    [project, contextEntityIds],
  );
  const rows = readComposerEffects(value, project);
  const addable = firstAddableEffect(project, options);
  const { dropProps, status, dialog } = useEntityDrop(
    project,
    options,
    "effect",
    (subject, field) => onChange([...rows, defaultEffectFor(subject, field)]),
  );
  const count =
    rows.length === 0
      ? "No effects"
      : `${rows.length} ${rows.length === 1 ? "effect" : "effects"}`;
  return (
    <section
      className={`logic-composer then${compact ? " compact" : ""}`}
      {...dropProps}
    >
      <header className="logic-composer-header">
        <span className="logic-composer-label">{label}</span>
        <span className="logic-composer-count">{count}</span>
      </header>
      {rows.map((row, index) => (
        <EffectRow
          key={index}
          project={project}
          options={options}
          effect={row}
          onChange={(next) =>
            onChange(
              rows.map((candidate, at) => (at === index ? next : candidate)),
            )
          }
          onChangeMany={(many) =>
            onChange([
              ...rows.slice(0, index),
              ...many,
              ...rows.slice(index + 1),
            ])
          }
          onRemove={() => onChange(rows.filter((_, at) => at !== index))}
        />
      ))}
      <button
        type="button"
        className="logic-composer-add"
        disabled={!addable}
        title={
          addable
            ? "Add consequence"
            : "Create a Grantable type or Variable first"
        }
        onClick={() => addable && onChange([...rows, addable])}
      >
        <Plus size={12} aria-hidden="true" /> Consequence
      </button>
      {!addable ? (
        <p className="logic-composer-note">
          Create a Grantable type or Variable in Logic to add consequences.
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
