import { useState } from "react";
import { CanonRefsPicker } from "./CanonRefsPicker";
import {
  createOutcome,
  deleteDecision,
  deleteOutcome,
  updateDecision,
  updateOutcome,
} from "../model/editOperations";
import { availabilityPreview, outcomeStatus } from "../model/inspectorTarget";
import type {
  Decision,
  EventText,
  Outcome,
  StoryEvent,
} from "../model/project";
import { CANVAS_COMMIT } from "./inspectorCommit";
import type { FormContext } from "./formContext";
import {
  Field,
  InDevelopmentPlaceholder,
  InspectorSubtabs,
  TextAreaField,
  TextField,
} from "./formParts";

const plain = (text: string): EventText | undefined =>
  text === "" ? undefined : { format: "plain", content: text };
const optionLetter = (index: number) => String.fromCharCode(65 + index);

function LockFields({
  behavior,
  lockText,
  onBehavior,
  onLockText,
}: {
  behavior: string | undefined;
  lockText: EventText | undefined;
  onBehavior: (value: string) => void;
  onLockText: (text: string) => void;
}) {
  return (
    <>
      <Field label="When unavailable">
        <select
          value={behavior ?? "locked"}
          onChange={(event) => onBehavior(event.target.value)}
        >
          <option value="locked">Show locked</option>
          <option value="hidden">Hide choice</option>
        </select>
      </Field>
      {behavior !== "hidden" ? (
        <TextField
          label="Public lock text"
          value={lockText?.content ?? ""}
          placeholder="Optional — avoids revealing the real requirement"
          onCommit={onLockText}
        />
      ) : null}
    </>
  );
}

export function DecisionForm({
  context,
  event,
  decision,
}: {
  context: FormContext;
  event: StoryEvent;
  decision: Decision;
}) {
  const { project } = context;
  const [tab, setTab] = useState<"overview" | "choices" | "logic">("overview");
  const update = (patch: Partial<Decision>) =>
    void context.commitEvent(
      event.id,
      CANVAS_COMMIT,
      updateDecision(project, event.id, decision.id, patch),
    );
  const logicLayer = context.canvasLayerMode === "logic";
  const shown = tab === "logic" && !logicLayer ? "overview" : tab;
  return (
    <section className="inspector-section" aria-label="Decision">
      <InspectorSubtabs
        tabs={[
          ["overview", "Overview"],
          ["choices", "Choices"],
          ...(logicLayer ? ([["logic", "Logic"]] as const) : []),
        ]}
        active={shown}
        onChange={setTab}
      />
      <h3>Decision</h3>
      {shown === "overview" ? (
        <>
          <TextField
            label="Type"
            value={decision.type ?? ""}
            onCommit={(type) => update({ type })}
          />
          <TextAreaField
            label="Description"
            value={decision.description ?? ""}
            onCommit={(text) =>
              update({ description: text === "" ? undefined : text })
            }
          />
          <Field label="Option presentation">
            <select
              value={decision.optionStyle ?? "visibleText"}
              onChange={(change) =>
                update({ optionStyle: change.target.value })
              }
            >
              <option value="visibleText">TEXT</option>
              <option value="iconOnly">ICON</option>
            </select>
          </Field>
          <LockFields
            behavior={decision.unavailableBehavior}
            lockText={decision.lockText}
            onBehavior={(unavailableBehavior) =>
              update({ unavailableBehavior })
            }
            onLockText={(text) => update({ lockText: plain(text) })}
          />
          <p className="inspector-preview">{`Preview: ${availabilityPreview(decision)}`}</p>
        </>
      ) : null}
      {shown === "choices" ? (
        <>
          <p>
            All options share this decision's input. Each option has its own
            output port (A, B, C…).
          </p>
          {decision.outcomes.map((outcome, index) => (
            <article
              key={outcome.id}
              className="inspector-card"
              aria-label={`Option ${optionLetter(index)}`}
            >
              <strong>{`Option ${optionLetter(index)}`}</strong>
              <TextField
                label="Visible text"
                value={outcome.visibleText || outcome.name}
                onCommit={(visibleText) =>
                  void context.commitEvent(
                    event.id,
                    CANVAS_COMMIT,
                    updateOutcome(project, event.id, decision.id, outcome.id, {
                      visibleText,
                    }),
                  )
                }
              />
              <span>{outcomeStatus(outcome)}</span>
              {outcome.lockText?.content ? (
                <span>{`Lock text: ${outcome.lockText.content}`}</span>
              ) : null}
            </article>
          ))}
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
        </>
      ) : null}
      {shown === "logic" ? (
        <InDevelopmentPlaceholder title="Decision logic" />
      ) : null}
    </section>
  );
}

export function OutcomeForm({
  context,
  event,
  decision,
  outcome,
}: {
  context: FormContext;
  event: StoryEvent;
  decision: Decision;
  outcome: Outcome;
}) {
  const { project } = context;
  const [tab, setTab] = useState<"overview" | "logic">("overview");
  const update = (patch: Partial<Outcome>) =>
    void context.commitEvent(
      event.id,
      CANVAS_COMMIT,
      updateOutcome(project, event.id, decision.id, outcome.id, patch),
    );
  const logicLayer = context.canvasLayerMode === "logic";
  const shown = tab === "logic" && !logicLayer ? "overview" : tab;
  return (
    <section className="inspector-section" aria-label="Outcome">
      <InspectorSubtabs
        tabs={[
          ["overview", "Overview"],
          ...(logicLayer ? ([["logic", "Logic"]] as const) : []),
        ]}
        active={shown}
        onChange={setTab}
      />
      {shown === "overview" ? (
        <>
          <h3>Outcome</h3>
          <TextField
            label="Visible text"
            value={outcome.visibleText}
            onCommit={(visibleText) => update({ visibleText })}
          />
          <TextAreaField
            label="Description"
            value={outcome.description ?? ""}
            onCommit={(text) =>
              update({ description: text === "" ? undefined : text })
            }
          />
          <TextField
            label="Icon"
            value={outcome.icon ?? ""}
            placeholder="◇"
            onCommit={(icon) =>
              update({ icon: icon === "" ? undefined : icon })
            }
          />
          <LockFields
            behavior={outcome.unavailableBehavior}
            lockText={outcome.lockText}
            onBehavior={(unavailableBehavior) =>
              update({ unavailableBehavior })
            }
            onLockText={(text) => update({ lockText: plain(text) })}
          />
          <p className="inspector-preview">{`Preview: ${availabilityPreview(outcome)}`}</p>
          <CanonRefsPicker
            title="Required Canon Refs"
            refs={project.canonRefs}
            value={outcome.requiredCanonRefs}
            onChange={(requiredCanonRefs) => update({ requiredCanonRefs })}
          />
          <button
            type="button"
            className="danger"
            onClick={() =>
              void context.commitEvent(
                event.id,
                CANVAS_COMMIT,
                deleteOutcome(project, event.id, decision.id, outcome.id),
              )
            }
          >
            Delete
          </button>
        </>
      ) : (
        <InDevelopmentPlaceholder title="Outcome logic" />
      )}
    </section>
  );
}
