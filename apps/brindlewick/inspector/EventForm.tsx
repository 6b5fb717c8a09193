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
import { CANVAS_COMMIT, STRUCTURAL_COMMIT } from "./inspectorCommit";
import { createCanonEditSuggestion } from "../model/editProjectData";
import { isPresentableCanonEntity } from "../model/canonSearch";
import {
  CONNECTION_REMOVAL_QUESTION,
  connectedEventIds,
  connectionRemovalNeedsConfirm,
  eventScriptId,
  scriptOptions,
  setConnectedEvents,
} from "../model/eventConnections";
import { ReferencePicker } from "../panels/ReferencePicker";
import { CanonContextList } from "./CanonContextList";
import { CanonRefsPicker } from "./CanonRefsPicker";
import { EventTabPreview } from "./EventTabPreview";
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
  const scripts = scriptOptions(project);
  const scriptId = eventScriptId(event);
  // Dropping a configured transition asks first; without a way to ask, it is kept.
  const connect = async (targets: readonly string[]) => {
    if (
      connectionRemovalNeedsConfirm(project, event, targets) &&
      !(await context.confirm?.(CONNECTION_REMOVAL_QUESTION))
    )
      return;
    void context.commitEvent(
      event.id,
      CANVAS_COMMIT,
      setConnectedEvents(project, event, targets),
    );
  };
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
          <EventTabPreview project={project} eventId={event.id} />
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
          <ReferencePicker
            label="Branch"
            options={branches.map((branch) => ({
              id: branch.id,
              label: branch.title,
            }))}
            value={event.branchRef ? [event.branchRef] : []}
            onChange={(ids) =>
              void commit(
                "Updated event branch",
                assignEventToBranch(project, event.id, ids[0]),
              )
            }
          />
          <ReferencePicker
            label="Script"
            options={scripts}
            value={scriptId ? [scriptId] : []}
            onChange={(ids) =>
              update({
                script: scripts.find((option) => option.id === ids[0])?.script,
              } as Partial<StoryEvent>)
            }
          />
          <ReferencePicker
            label="Connected events"
            multiple
            options={project.events
              .filter((other) => other.id !== event.id)
              .map((other) => ({
                id: other.id,
                label: other.name || other.id,
              }))}
            value={connectedEventIds(project, event)}
            onChange={(targets) => void connect(targets)}
          />
          <CanonRefsPicker
            title="Canon context"
            refs={project.canonRefs}
            value={event.canonRefs}
            onChange={(canonRefs) => update({ canonRefs })}
          />
          <CanonRefsPicker
            title="Entities present in event"
            refs={project.canonRefs.filter((ref) =>
              isPresentableCanonEntity(project, ref),
            )}
            value={event.presentEntityRefs ?? event.canonRefs}
            onChange={(presentEntityRefs) => update({ presentEntityRefs })}
          />
          <CanonContextList
            refs={project.canonRefs}
            ids={event.canonRefs ?? []}
            onPreview={(id) => context.onOpenInspector?.({ type: "canon", id })}
            onSuggestEdit={(id) => {
              const result = createCanonEditSuggestion(project, id, {
                eventId: event.id,
              });
              void commit(STRUCTURAL_COMMIT, result, result.selection);
            }}
          />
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
