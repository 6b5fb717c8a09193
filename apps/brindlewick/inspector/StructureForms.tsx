import {
  createEvent,
  updateBranch,
  updateSequence,
} from "../model/editOperations";
import type { Branch, Sequence } from "../model/project";
import { CANVAS_COMMIT } from "./inspectorCommit";
import type { FormContext } from "./formContext";
import {
  Field,
  LogicEditors,
  ReadOnly,
  TextAreaField,
  TextField,
} from "./formParts";

export function SequenceForm({
  context,
  sequence,
  onDelete,
}: {
  context: FormContext;
  sequence: Sequence;
  onDelete?: () => void;
}) {
  const { project, commit } = context;
  const update = (patch: Partial<Sequence>) =>
    void commit(CANVAS_COMMIT, updateSequence(project, sequence.id, patch));
  const events = project.events.filter((event) =>
    sequence.eventIds.includes(event.id),
  );
  return (
    <section className="inspector-section" aria-label="Sequence">
      <h3>Sequence</h3>
      <TextField
        label="Name"
        value={sequence.name}
        onCommit={(name) => update({ name })}
      />
      <Field label="Entry Event">
        <select
          value={sequence.entryEventId ?? ""}
          onChange={(event) =>
            update({ entryEventId: event.target.value || undefined })
          }
        >
          {sequence.entryEventId === undefined ? <option value="" /> : null}
          {events.map((event) => (
            <option key={event.id} value={event.id}>
              {event.name}
            </option>
          ))}
        </select>
      </Field>
      <ReadOnly label="ID" value={sequence.id} />
      <ReadOnly label="Events" value={sequence.eventIds.length} />
      <ReadOnly label="Branches" value={sequence.branchIds.length} />
      {onDelete ? (
        <button type="button" className="danger" onClick={onDelete}>
          Delete
        </button>
      ) : null}
      <LogicEditors
        project={project}
        when={sequence.availability}
        then={sequence.consequences}
        onWhen={(availability) => update({ availability })}
        onThen={(consequences) => update({ consequences })}
      />
    </section>
  );
}

export function BranchForm({
  context,
  branch,
  onDelete,
}: {
  context: FormContext;
  branch: Branch;
  onDelete?: () => void;
}) {
  const { project, commit } = context;
  const update = (patch: Partial<Branch>) =>
    void commit(CANVAS_COMMIT, updateBranch(project, branch.id, patch));
  const createInside = (type: string) => {
    const result = createEvent(project, type, undefined, branch.id);
    void commit("Created event", result, result.selection);
  };
  return (
    <section className="inspector-section" aria-label="Branch">
      <h3>Branch</h3>
      <TextField
        label="Title"
        value={branch.title}
        onCommit={(title) => update({ title })}
      />
      <TextAreaField
        label="Description"
        value={branch.description ?? ""}
        onCommit={(text) =>
          update({ description: text === "" ? undefined : text })
        }
      />
      <ReadOnly label="ID" value={branch.id} />
      <ReadOnly label="Events" value={branch.eventIds.length} />
      <div className="inspector-actions">
        <button type="button" onClick={() => createInside("normal")}>
          New Event Inside
        </button>
        <button type="button" onClick={() => createInside("final")}>
          New Final Inside
        </button>
        {onDelete ? (
          <button type="button" className="danger" onClick={onDelete}>
            Delete
          </button>
        ) : null}
      </div>
      <LogicEditors
        project={project}
        when={branch.availability}
        then={branch.consequences}
        onWhen={(availability) => update({ availability })}
        onThen={(consequences) => update({ consequences })}
      />
    </section>
  );
}
