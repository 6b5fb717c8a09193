import { updateEvent } from "../model/editOperations";
import { isDialogueTriggerEntity } from "../model/logicSubjects";
import type { DialogueStart, StoryEvent } from "../model/project";
import type { FormContext } from "./formContext";
import { Field } from "./formParts";
import { CANVAS_COMMIT } from "./inspectorCommit";
import { SpeakerPicker } from "./SpeakerPicker";

const ACTIONS: readonly (readonly [string, string])[] = [
  ["talk", "Talk"],
  ["attack", "Attack"],
  ["inspect", "Inspect"],
  ["use", "Use"],
  ["trade", "Trade"],
];

/** A dialogue-start node: which present entity starts the dialogue, and with which interaction. */
export function DialogueTriggerForm({
  context,
  event,
  start,
}: {
  context: FormContext;
  event: StoryEvent;
  start: DialogueStart;
}) {
  const { project } = context;
  const present = event.presentEntityRefs ?? [];
  const sourceId =
    start.source?.kind === "canonRef" && start.source.id
      ? start.source.id
      : undefined;
  const triggers = project.canonRefs.filter((ref) =>
    isDialogueTriggerEntity(project, ref),
  );
  const chosen = project.canonRefs.find((ref) => ref.id === sourceId);
  const update = (
    source: DialogueStart["source"] | undefined,
    presentEntityRefs: readonly string[] = present,
  ) => {
    const dialogueStarts = event.dialogueStarts.map((candidate) => {
      if (candidate.id !== start.id) return candidate;
      const { source: _old, ...rest } = candidate;
      return (source ? { ...rest, source } : rest) as DialogueStart;
    });
    void context.commitEvent(
      event.id,
      CANVAS_COMMIT,
      updateEvent(project, event.id, { dialogueStarts, presentEntityRefs }),
    );
  };
  return (
    <section className="inspector-section" aria-label="Dialogue Trigger">
      <h3>Dialogue Trigger</h3>
      <p>
        This node has an output only. It starts from one present entity
        configured as a Dialogue Trigger and an interaction action.
      </p>
      <SpeakerPicker
        title="Present entity"
        placeholder="Search Dialogue Trigger entities…"
        emptyLabel="No entity selected"
        refs={[
          ...triggers,
          ...(chosen && !triggers.includes(chosen) ? [chosen] : []),
        ]}
        present={present}
        value={sourceId}
        onChange={(id) => {
          if (!id) return update(undefined);
          update(
            { kind: "canonRef", id },
            present.includes(id) ? present : [...present, id],
          );
        }}
      />
      <Field label="Trigger action">
        <select
          disabled={!sourceId || !present.includes(sourceId)}
          value={start.source?.propertyId ?? ""}
          onChange={(change) =>
            sourceId &&
            update({
              kind: "canonRef",
              id: sourceId,
              ...(change.target.value
                ? { propertyId: change.target.value }
                : {}),
            })
          }
        >
          <option value="">Choose an action…</option>
          {ACTIONS.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </Field>
      {chosen && !isDialogueTriggerEntity(project, chosen) ? (
        <p className="inspector-warning">
          This entity is not configured as a Dialogue Trigger. Mark one of its
          properties as Entity presentable and Dialogue Trigger reference.
        </p>
      ) : null}
    </section>
  );
}
