import { AlertTriangle, X } from "lucide-react";
import type { LogicSubject } from "../model/logic";
import {
  grantableEntities,
  type LogicEntity,
} from "../model/logicCapabilities";
import { subjectLabel } from "../model/logicItems";
import {
  subjectKey,
  type LogicSubjectOption,
} from "../model/logicSubjectOptions";
import type { SubjectDescriptor } from "../model/logicSubjects";
import type { StoryProject } from "../model/project";

interface SubjectSelectProps {
  readonly label: string;
  readonly project: StoryProject;
  readonly options: readonly LogicSubjectOption[];
  readonly subject: LogicSubject;
  readonly onSelect: (option: LogicSubjectOption) => void;
}

/** The row's own subject is listed first when the options leave it out, so the select never shows another one. */
export function SubjectSelect({
  label,
  project,
  options,
  subject,
  onSelect,
}: SubjectSelectProps) {
  const key = subjectKey(subject);
  const listed = options.some((option) => option.key === key)
    ? options
    : [
        {
          key,
          label: subjectLabel(project, subject),
          detail: subject.kind,
          subject,
          contextual: false,
        },
        ...options,
      ];
  return (
    <select
      aria-label={label}
      value={key}
      onChange={(event) => {
        const option = listed.find(
          (candidate) => candidate.key === event.target.value,
        );
        if (option) onSelect(option);
      }}
    >
      {listed.map((option) => (
        <option key={option.key} value={option.key}>
          {`${option.contextual ? "● " : ""}${option.label} · ${option.detail}`}
        </option>
      ))}
    </select>
  );
}

interface FieldSelectProps {
  readonly label: string;
  readonly fields: readonly SubjectDescriptor[];
  readonly current: SubjectDescriptor | undefined;
  readonly onSelect: (field: SubjectDescriptor) => void;
}

export function FieldSelect({
  label,
  fields,
  current,
  onSelect,
}: FieldSelectProps) {
  const listed =
    current && !fields.some((field) => field.key === current.key)
      ? [current, ...fields]
      : fields;
  return (
    <select
      aria-label={label}
      value={current?.key ?? ""}
      onChange={(event) => {
        const field = listed.find(
          (candidate) => candidate.key === event.target.value,
        );
        if (field) onSelect(field);
      }}
    >
      {listed.map((field) => (
        <option key={field.key} value={field.key}>
          {field.status === "enabled"
            ? field.label
            : `${field.label} · capability ${field.status}`}
        </option>
      ))}
    </select>
  );
}

export function CapabilityWarning() {
  return (
    <span
      className="logic-capability-warning"
      title="Enable this capability in the Explorer type or property configuration"
    >
      <AlertTriangle size={12} aria-hidden="true" /> Configure capability
    </span>
  );
}

export function RemoveRowButton({
  label,
  onRemove,
}: {
  readonly label: string;
  readonly onRemove: () => void;
}) {
  return (
    <button
      type="button"
      className="logic-row-remove"
      aria-label={label}
      title={label}
      onClick={onRemove}
    >
      <X size={12} aria-hidden="true" />
    </button>
  );
}

interface GrantableEntitiesSelectProps {
  readonly project: StoryProject;
  readonly entityId: string;
  /** One entity changes the row; several replace it by one row each, in their listed order. */
  readonly onSelect: (entities: readonly LogicEntity[]) => void;
}

export function GrantableEntitiesSelect({
  project,
  entityId,
  onSelect,
}: GrantableEntitiesSelectProps) {
  const entities = grantableEntities(project);
  const available = entities.some((entity) => entity.id === entityId);
  const multiple = entities.length > 1;
  const rows = entities.length + (available ? 0 : 1);
  const current = available ? entityId : "";
  return (
    <select
      aria-label="Grantable entities"
      multiple={multiple}
      size={multiple ? Math.min(4, rows) : undefined}
      value={multiple ? [current] : current}
      onChange={(event) => {
        const ids = Array.from(
          event.target.selectedOptions,
          (option) => option.value,
        ).filter((id) => id !== "");
        const chosen = ids.flatMap((id) =>
          entities.filter((entity) => entity.id === id),
        );
        if (chosen.length > 0) onSelect(chosen);
      }}
    >
      {available ? null : (
        <option value="" disabled>
          Not available
        </option>
      )}
      {entities.map((entity) => (
        <option key={entity.id} value={entity.id}>
          {entity.label}
        </option>
      ))}
    </select>
  );
}

interface LabelledSelectProps {
  readonly label: string;
  readonly value: string;
  readonly choices: readonly {
    readonly value: string;
    readonly label: string;
  }[];
  /** Shown, selected and disabled when the value is not among the choices. */
  readonly missing?: boolean;
  readonly onSelect: (value: string) => void;
}

export function LabelledSelect({
  label,
  value,
  choices,
  missing,
  onSelect,
}: LabelledSelectProps) {
  const known = choices.some((choice) => choice.value === value);
  return (
    <select
      aria-label={label}
      value={known ? value : ""}
      onChange={(event) => onSelect(event.target.value)}
    >
      {known || !missing ? null : (
        <option value="" disabled>
          Not available
        </option>
      )}
      {choices.map((choice) => (
        <option key={choice.value} value={choice.value}>
          {choice.label}
        </option>
      ))}
    </select>
  );
}
