import { useState } from "react";
import {
  createDecision,
  createOutcome,
  deleteDecision,
  updateEvent,
} from "../model/editOperations";
import {
  assignEventToBranch,
  branchesOfSequence,
  ownerSequenceOf,
} from "../model/lookups";
import type { StoryEvent } from "../model/project";
import { CANVAS_COMMIT } from "./inspectorCommit";
import type { FormContext } from "./formContext";
import {
  Field,
  InspectorSubtabs,
  LogicEditors,
  LogicSummary,
  TextAreaField,
} from "./formParts";
import { VesketEditor } from "./VesketEditor";

type EventTab =
  | "overview"
  | "path"
  | "connections"
  | "conditions"
  | "consequences"
  | "choices";

export function EventForm({
  context,
  event,
  onDelete,
}: {
  context: FormContext;
  event: StoryEvent;
  onDelete?: () => void;
}) {
  const { project, commit } = context;
  const [tab, setTab] = useState<EventTab>("overview");
  const update = (patch: Partial<StoryEvent>) =>
    void context.commitEvent(
      event.id,
      CANVAS_COMMIT,
      updateEvent(project, event.id, patch),
    );
  const logicLayer = context.canvasLayerMode === "logic";
  const tabs: (readonly [EventTab, string])[] = [
    ["overview", "Overview"],
    ["path", "Path"],
    ["connections", "Connections"],
    ...(logicLayer
      ? ([
          ["conditions", "Conditions"],
          ["consequences", "Consequences"],
        ] as const)
      : []),
    ["choices", "Choices"],
  ];
  const shown =
    !logicLayer && (tab === "conditions" || tab === "consequences")
      ? "overview"
      : tab;
  const images = project.assets.filter((asset) => asset.kind === "image");
  const sequence = ownerSequenceOf(project, event.id);
  const branches = sequence
    ? branchesOfSequence(project, sequence.id)
    : project.branches;
  const context_ =
    event.presentEntityRefs && event.presentEntityRefs.length > 0
      ? event.presentEntityRefs
      : (event.canonRefs ?? []);
  return (
    <section className="inspector-section" aria-label="Event">
      <InspectorSubtabs tabs={tabs} active={shown} onChange={setTab} />
      {shown === "overview" ? (
        <>
          <h3>Event overview</h3>
          <TextAreaField
            label="Description"
            value={event.description ?? ""}
            onCommit={(text) =>
              update({ description: text === "" ? undefined : text })
            }
          />
          <Field label="Cover image">
            <select
              value={event.coverImage?.assetId ?? ""}
              onChange={(change) => {
                const assetId = change.target.value;
                update({
                  coverImage: assetId
                    ? {
                        id:
                          event.coverImage?.id ??
                          `event-cover:${crypto.randomUUID()}`,
                        assetId,
                      }
                    : undefined,
                });
              }}
            >
              <option value="">No cover image</option>
              {images.map((asset) => (
                <option key={asset.id} value={asset.id}>
                  {asset.name}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Category">
            <select
              value={event.type}
              onChange={(change) => update({ type: change.target.value })}
            >
              {project.eventCategories.some(
                (category) => category.id === event.type,
              ) ? null : (
                <option value={event.type}>{event.type}</option>
              )}
              {project.eventCategories.map((category) => (
                <option key={category.id} value={category.id}>
                  {category.label}
                  {category.terminal ? " (terminal)" : ""}
                </option>
              ))}
            </select>
          </Field>
        </>
      ) : null}
      {shown === "path" ? (
        <>
          <h3>Path</h3>
          <VesketEditor
            project={project}
            eventId={event.id}
            onApply={context.onApplyVesket}
          />
        </>
      ) : null}
      {shown === "connections" ? (
        <>
          <h3>Connections</h3>
          <Field label="Branch">
            <select
              value={event.branchRef ?? ""}
              onChange={(change) =>
                void commit(
                  "Updated event branch",
                  assignEventToBranch(
                    project,
                    event.id,
                    change.target.value || undefined,
                  ),
                )
              }
            >
              <option value="">No branch</option>
              {branches.map((branch) => (
                <option key={branch.id} value={branch.id}>
                  {branch.title}
                </option>
              ))}
            </select>
          </Field>
        </>
      ) : null}
      {shown === "conditions" ? (
        <LogicEditors
          project={project}
          when={event.availability}
          then={undefined}
          contextEntityIds={context_}
          onWhen={(availability) => update({ availability })}
        />
      ) : null}
      {shown === "consequences" ? (
        <LogicEditors
          project={project}
          when={undefined}
          then={event.consequences}
          contextEntityIds={context_}
          onWhen={() => undefined}
          onThen={(consequences) => update({ consequences })}
        />
      ) : null}
      {shown === "choices" ? (
        <>
          <h3>Decisions</h3>
          {event.decisions.length === 0 ? <p>No decisions yet.</p> : null}
          {event.decisions.map((decision) => (
            <article key={decision.id} className="inspector-card">
              <strong>{decision.name}</strong>
              <span>{`${decision.type ?? ""} - ${decision.outcomes.length} outcomes`}</span>
              <button
                type="button"
                onClick={() =>
                  void context.commitEvent(
                    event.id,
                    CANVAS_COMMIT,
                    createOutcome(project, event.id, decision.id),
                  )
                }
              >
                Add Outcome
              </button>
              <button
                type="button"
                className="danger"
                onClick={() =>
                  void context.commitEvent(
                    event.id,
                    CANVAS_COMMIT,
                    deleteDecision(project, event.id, decision.id),
                  )
                }
              >
                Delete
              </button>
            </article>
          ))}
          <button
            type="button"
            onClick={() =>
              void commit("Created decision", createDecision(project, event.id))
            }
          >
            Add Decision
          </button>
          <LogicSummary when={event.availability} then={event.consequences} />
          {onDelete ? (
            <button type="button" className="danger" onClick={onDelete}>
              Delete
            </button>
          ) : null}
        </>
      ) : null}
    </section>
  );
}
