import { useState, type DragEvent } from "react";
import { ModalDialog } from "../../suite/web/ui/dialogs/ModalDialog";
import type { LogicSubject } from "../model/logic";
import {
  availableLogicFields,
  type LogicSubjectOption,
} from "../model/logicSubjectOptions";
import type { LogicPurpose, SubjectDescriptor } from "../model/logicSubjects";
import type { StoryProject } from "../model/project";

export const ENTITY_DRAG_TYPES = [
  "application/x-brindlewick-entity",
  "application/x-brindlewick-canon-ref",
] as const;

const TEXTS = {
  condition: {
    none: "This entity has no condition-readable property or runtime state. Enable one in its type/property capabilities.",
    title: (label: string) => `Choose condition field for ${label}`,
    prompt: "Choose a readable property or state",
  },
  effect: {
    none: "This entity has no action-writable property or runtime state. Enable one in its type/property capabilities.",
    title: (label: string) => `Choose effect field for ${label}`,
    prompt: "Choose a writable property or state",
  },
};

interface Choice {
  readonly option: LogicSubjectOption;
  readonly fields: readonly SubjectDescriptor[];
}

/**
 * An entity dropped on a composer: one readable (or writable) field adds its row at once, several ask which,
 * none says why nothing was added.
 */
export function useEntityDrop(
  project: StoryProject,
  options: readonly LogicSubjectOption[],
  role: LogicPurpose,
  onAdd: (subject: LogicSubject, field: SubjectDescriptor) => void,
) {
  const [status, setStatus] = useState<string | undefined>(undefined);
  const [choice, setChoice] = useState<Choice | undefined>(undefined);
  const carried = (event: DragEvent) =>
    ENTITY_DRAG_TYPES.find((type) => event.dataTransfer.types.includes(type));

  const dropProps = {
    onDragOver: (event: DragEvent) => {
      if (!carried(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    },
    onDrop: (event: DragEvent) => {
      const type = carried(event);
      if (!type) return;
      event.preventDefault();
      const id = event.dataTransfer.getData(type).trim();
      const option = options.find(
        (candidate) =>
          candidate.subject.kind === "entity" &&
          candidate.subject.entityId === id,
      );
      const fields = option
        ? availableLogicFields(project, option.subject, role)
        : [];
      if (!option || fields.length === 0) {
        setStatus(TEXTS[role].none);
        return;
      }
      setStatus(undefined);
      if (fields.length === 1) onAdd(option.subject, fields[0]);
      else setChoice({ option, fields });
    },
  };

  const dialog = choice ? (
    <ModalDialog
      title={TEXTS[role].title(choice.option.label)}
      className="logic-field-choice"
      onDismiss={() => setChoice(undefined)}
    >
      <p>{TEXTS[role].prompt}</p>
      <div className="logic-field-choice-buttons">
        {choice.fields.map((field) => (
          <button
            key={field.key}
            type="button"
            onClick={() => {
              setChoice(undefined);
              onAdd(choice.option.subject, field);
            }}
          >
            {field.label}
          </button>
        ))}
      </div>
    </ModalDialog>
  ) : null;

  return { dropProps, status, dialog };
}
