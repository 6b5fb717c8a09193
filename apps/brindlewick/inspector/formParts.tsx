import { useState, type ReactNode, type TextareaHTMLAttributes } from "react";
import { DraftInput } from "../logic/DraftInput";
import { ThenComposer } from "../logic/ThenComposer";
import { WhenComposer } from "../logic/WhenComposer";
import {
  describeConditions,
  describeConsequence,
  type Conditions,
  type Consequence,
} from "../model/logic";
import type { StoryProject } from "../model/project";

export function Field({
  label,
  children,
}: {
  readonly label: string;
  readonly children: ReactNode;
}) {
  return (
    <label className="inspector-field">
      <span>{label}</span>
      {children}
    </label>
  );
}

export function TextField({
  label,
  value,
  onCommit,
  placeholder,
}: {
  label: string;
  value: string;
  onCommit: (text: string) => void;
  placeholder?: string;
}) {
  return (
    <Field label={label}>
      <DraftInput value={value} placeholder={placeholder} onCommit={onCommit} />
    </Field>
  );
}

interface DraftTextAreaProps extends Omit<
  TextareaHTMLAttributes<HTMLTextAreaElement>,
  "value" | "onChange"
> {
  readonly value: string;
  readonly onCommit: (text: string) => void;
}

/** Keeps what is typed while it has focus, as the logic editors' inputs do. */
export function DraftTextArea({
  value,
  onCommit,
  onFocus,
  onBlur,
  ...rest
}: DraftTextAreaProps) {
  const [draft, setDraft] = useState<string | undefined>(undefined);
  return (
    <textarea
      {...rest}
      value={draft ?? value}
      onFocus={(event) => {
        setDraft(value);
        onFocus?.(event);
      }}
      onBlur={(event) => {
        setDraft(undefined);
        onBlur?.(event);
      }}
      onChange={(event) => {
        setDraft(event.target.value);
        onCommit(event.target.value);
      }}
    />
  );
}

export function TextAreaField({
  label,
  value,
  rows,
  onCommit,
  placeholder,
}: {
  label: string;
  value: string;
  rows?: number;
  onCommit: (text: string) => void;
  placeholder?: string;
}) {
  return (
    <Field label={label}>
      <DraftTextArea
        value={value}
        rows={rows ?? 3}
        placeholder={placeholder}
        onCommit={onCommit}
      />
    </Field>
  );
}

export function ReadOnly({
  label,
  value,
}: {
  label: string;
  value: ReactNode;
}) {
  return (
    <div className="inspector-readonly">
      <span>{label}</span>
      <strong>{value}</strong>
    </div>
  );
}

export function InspectorSubtabs<T extends string>({
  tabs,
  active,
  onChange,
}: {
  tabs: readonly (readonly [T, string])[];
  active: T;
  onChange: (tab: T) => void;
}) {
  return (
    <nav className="inspector-subtabs" aria-label="Inspector sections">
      {tabs.map(([id, label]) => (
        <button
          key={id}
          type="button"
          className={id === active ? "active" : undefined}
          aria-pressed={id === active}
          onClick={() => onChange(id)}
        >
          {label}
        </button>
      ))}
    </nav>
  );
}

/** Chosen ids as chips, each with a button that removes it. */
export function RemovableChips({
  ids,
  labelOf,
  removeLabel,
  onRemove,
}: {
  ids: readonly string[];
  labelOf: (id: string) => string;
  removeLabel: (id: string) => string;
  onRemove: (id: string) => void;
}) {
  return (
    <div className="inspector-chips">
      {ids.map((id) => (
        <span key={id} className="inspector-chip">
          {labelOf(id)}
          <button
            type="button"
            aria-label={removeLabel(id)}
            title={removeLabel(id)}
            onClick={() => onRemove(id)}
          >
            ×
          </button>
        </span>
      ))}
    </div>
  );
}

export function InDevelopmentPlaceholder({ title }: { title: string }) {
  return (
    <section className="in-development-placeholder">
      <strong className="in-development-mark">In Development</strong>
      <h4>{title}</h4>
      <p>This logic surface will be configured separately from Logic Gates.</p>
    </section>
  );
}

export function LogicSummary({
  when,
  then,
  title = "Logic",
}: {
  when: Conditions | undefined;
  then: readonly Consequence[] | undefined;
  title?: string;
}) {
  const conditions = describeConditions(when);
  const consequences = (then ?? []).map(describeConsequence);
  return (
    <section className="inspector-logic-summary">
      <h4>{title}</h4>
      <ReadOnly
        label="Conditions"
        value={
          conditions.length > 0
            ? conditions.join(", ")
            : "No conditions (always valid)."
        }
      />
      <ReadOnly
        label="Consequences"
        value={
          consequences.length > 0 ? consequences.join(", ") : "No consequences."
        }
      />
    </section>
  );
}

/** The WHEN and THEN editors over one record's conditions and consequences, and the summary under them. */
export function LogicEditors(props: {
  project: StoryProject;
  when: Conditions | undefined;
  then: readonly Consequence[] | undefined;
  contextEntityIds?: readonly string[];
  onWhen: (conditions: Conditions | undefined) => void;
  onThen?: (consequences: Consequence[]) => void;
  whenLabel?: string;
}) {
  return (
    <>
      <WhenComposer
        project={props.project}
        value={props.when}
        onChange={props.onWhen}
        label={props.whenLabel ?? "WHEN"}
        contextEntityIds={props.contextEntityIds}
      />
      {props.onThen ? (
        <ThenComposer
          project={props.project}
          value={props.then}
          onChange={props.onThen}
          contextEntityIds={props.contextEntityIds}
        />
      ) : null}
      <LogicSummary when={props.when} then={props.then} />
    </>
  );
}
