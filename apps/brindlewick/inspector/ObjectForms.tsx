import {
  createCanonEditSuggestion,
  deleteCanonEditSuggestion,
  deleteDataObject,
  updateCanonEditSuggestion,
  updateDataObject,
  updateDialogue,
} from "../model/editOperations";
import type {
  StoryCanvasEdge,
  StoryCanvasNode,
} from "../model/canvas/canvasGraphTypes";
import { splitCommaList } from "../model/inspectorTarget";
import { describeConditions, describeConsequence } from "../model/logic";
import type {
  DataClassField,
  CanonEditSuggestion,
  CanonRef,
  Dialogue,
  ProjectDataObject,
  StoryEvent,
} from "../model/project";
import { CANVAS_COMMIT, STRUCTURAL_COMMIT } from "./inspectorCommit";
import type { FormContext } from "./formContext";
import {
  Field,
  InDevelopmentPlaceholder,
  InspectorSubtabs,
  LogicEditors,
  ReadOnly,
  TextAreaField,
  TextField,
} from "./formParts";
import { WorkingCopyEditor } from "./WorkingCopyEditor";
import { CanonRefsPicker } from "./CanonRefsPicker";
import { VesketEditor } from "./VesketEditor";
import { ownerSequenceOf } from "../model/lookups";
import { useState } from "react";
import { toIndentedJson } from "../../universe/jsonText";
import { renameCanvasEdge } from "../model/canvasRules/nodeEdits";
import { resolveAssetUrl } from "../model/assetUrls";
import { imageProperties } from "../model/propertiesSchema";

const TRANSITION_EDGE_PREFIX = "edge:transition:";

const SUGGESTION_STATUSES: readonly (readonly [string, string])[] = [
  ["draft", "draft"],
  ["proposed", "proposed"],
  ["sent-to-halvenmoor", "sent to Halvenmoor"],
  ["applied-in-halvenmoor", "applied in Halvenmoor"],
  ["dismissed", "dismissed"],
];

export function CanonSuggestionForm({
  context,
  suggestion,
}: {
  context: FormContext;
  suggestion: CanonEditSuggestion;
}) {
  const { project, commit } = context;
  const update = (patch: Partial<CanonEditSuggestion>) =>
    void commit(
      STRUCTURAL_COMMIT,
      updateCanonEditSuggestion(project, suggestion.id, patch),
    );
  return (
    <section
      className="inspector-section"
      aria-label="Halvenmoor Edit Suggestion"
    >
      <h3>Halvenmoor Edit Suggestion</h3>
      <p>
        Safe suggestion only. Orvanel Brindlewick stores this proposal;
        Halvenmoor remains the source of truth and must apply final edits.
      </p>
      <TextField
        label="Title"
        value={suggestion.title}
        onCommit={(title) => update({ title })}
      />
      <Field label="Status">
        <select
          value={suggestion.status}
          onChange={(change) => update({ status: change.target.value })}
        >
          {SUGGESTION_STATUSES.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </Field>
      <TextAreaField
        label="Summary"
        value={suggestion.summary}
        onCommit={(summary) => update({ summary })}
      />
      <TextAreaField
        label="Proposed Content"
        rows={10}
        value={suggestion.proposedContent}
        onCommit={(proposedContent) => update({ proposedContent })}
      />
      <ReadOnly label="Canon Ref" value={suggestion.canonRefId} />
      <ReadOnly
        label="Target Path"
        value={suggestion.targetPath || "unknown"}
      />
      <ReadOnly label="Safety" value={suggestion.safety} />
      <button
        type="button"
        className="danger"
        onClick={() =>
          void commit(
            STRUCTURAL_COMMIT,
            deleteCanonEditSuggestion(project, suggestion.id),
          )
        }
      >
        Delete Suggestion
      </button>
    </section>
  );
}

/** Field values shown as text and read back by the field's type. */
function fieldText(value: unknown): string {
  if (value === undefined || value === null) return "";
  if (Array.isArray(value)) return value.join(", ");
  if (typeof value === "object") return JSON.stringify(value);
  return String(value);
}

function readField(type: string, text: string): unknown {
  if (type === "number")
    return Number.isNaN(Number(text)) || text.trim() === ""
      ? text
      : Number(text);
  if (type === "boolean") return text === "true";
  if (
    type === "multiSelect" ||
    type === "canonRefList" ||
    type === "dataRefList"
  )
    return splitCommaList(text);
  return text;
}

export function DataObjectForm({
  context,
  object,
}: {
  context: FormContext;
  object: ProjectDataObject;
}) {
  const { project, commit } = context;
  const update = (patch: Partial<ProjectDataObject>) =>
    void commit(STRUCTURAL_COMMIT, updateDataObject(project, object.id, patch));
  const dataClass = project.dataClasses.find(
    (candidate) => candidate.id === object.classId,
  );
  const fields =
    dataClass && dataClass.fields.length > 0
      ? dataClass.fields
      : Object.keys(object.fields).map((name) => ({
          name,
          type: "text",
          label: name,
          defaultValue: undefined,
        }));
  return (
    <section className="inspector-section" aria-label="Project Data Object">
      <h3>Project Data Object</h3>
      <TextField
        label="Name"
        value={object.name}
        onCommit={(name) => update({ name })}
      />
      <Field label="Class">
        <select
          value={object.classId}
          onChange={(change) => update({ classId: change.target.value })}
        >
          {project.dataClasses.map((candidate) => (
            <option key={candidate.id} value={candidate.id}>
              {candidate.label}
            </option>
          ))}
        </select>
      </Field>
      <CanonRefsPicker
        title="Canon Refs"
        refs={project.canonRefs}
        value={object.canonRefs}
        onChange={(canonRefs) => update({ canonRefs: canonRefs ?? [] })}
      />
      <TextField
        label="Tags"
        value={object.tags.join(", ")}
        onCommit={(text) => update({ tags: splitCommaList(text) })}
      />
      <ReadOnly label="ID" value={object.id} />
      <ReadOnly label="Class" value={dataClass?.label ?? object.classId} />
      <ReadOnly
        label="Canon"
        value={
          object.canonRefs.length > 0 ? object.canonRefs.join(", ") : "manual"
        }
      />
      <button
        type="button"
        className="danger"
        onClick={() =>
          void commit(STRUCTURAL_COMMIT, deleteDataObject(project, object.id))
        }
      >
        Delete Data Object
      </button>
      <h4>Fields</h4>
      {fields.map((field) => {
        const stored = object.fields[field.name] ?? field.defaultValue;
        const setValue = (value: unknown) =>
          update({ fields: { ...object.fields, [field.name]: value } });
        const label = field.label || field.name;
        const options = (field as DataClassField).options ?? [];
        return (
          <div key={field.name} className="inspector-card">
            {field.type === "boolean" ? (
              <Field label={label}>
                <select
                  value={stored === true ? "true" : "false"}
                  onChange={(change) =>
                    setValue(change.target.value === "true")
                  }
                >
                  <option value="true">true</option>
                  <option value="false">false</option>
                </select>
              </Field>
            ) : field.type === "select" && options.length > 0 ? (
              <Field label={label}>
                <select
                  value={fieldText(stored)}
                  onChange={(change) => setValue(change.target.value)}
                >
                  {options.includes(fieldText(stored)) ? null : (
                    <option value={fieldText(stored)}>
                      {fieldText(stored)}
                    </option>
                  )}
                  {options.map((option) => (
                    <option key={option} value={option}>
                      {option}
                    </option>
                  ))}
                </select>
              </Field>
            ) : (
              <TextField
                label={label}
                value={fieldText(stored)}
                onCommit={(text) => setValue(readField(field.type, text))}
              />
            )}
            {(field as DataClassField).description ? (
              <p className="field-label">
                {(field as DataClassField).description}
              </p>
            ) : null}
          </div>
        );
      })}
      <LogicEditors
        project={project}
        when={object.availability}
        then={object.consequences}
        onWhen={(availability) => update({ availability })}
        onThen={(consequences) => update({ consequences })}
      />
    </section>
  );
}

export function EdgeForm({
  context,
  edge,
}: {
  context: FormContext;
  edge: StoryCanvasEdge;
}) {
  const { project } = context;
  const data = edge.data;
  const details = (data ?? {}) as {
    conditions?: Parameters<typeof describeConditions>[0];
    consequences?: Parameters<typeof describeConsequence>[0][];
  };
  const conditions = describeConditions(details.conditions);
  const consequences = (details.consequences ?? []).map(describeConsequence);
  // The label written on the edge, else the one the graph gives it.
  const shownLabel =
    (typeof data?.customLabel === "string" ? data.customLabel : "") ||
    data?.label ||
    "";
  const rename = (label: string) => {
    const edit = renameCanvasEdge(project, edge.id, label);
    if (edit.project === project) return;
    // A transition's label is a record of the event that holds it.
    const transitionId = edge.id.startsWith(TRANSITION_EDGE_PREFIX)
      ? edge.id.slice(TRANSITION_EDGE_PREFIX.length)
      : undefined;
    const holder = project.events.find((event) =>
      event.transitions.some((transition) => transition.id === transitionId),
    );
    const label_ = edit.label ?? CANVAS_COMMIT;
    void (holder
      ? context.commitEvent(holder.id, label_, edit)
      : context.commit(label_, edit));
  };
  return (
    <section className="inspector-section" aria-label="Edge">
      <h3>
        {data?.label ||
          (typeof edge.label === "string" ? edge.label : "") ||
          "Edge"}
      </h3>
      <TextField label="Label" value={shownLabel} onCommit={rename} />
      <ReadOnly label="Kind" value={data?.kind ?? "edge"} />
      <ReadOnly label="Source" value={edge.source} />
      <ReadOnly label="Target" value={edge.target} />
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

export interface CanonWorkingCopyActions {
  readonly onCreateWorkingCopy: (refId: string) => void;
  readonly onSaveWorkingCopy: (refId: string, text: string) => void;
  readonly onExportWorkingCopy: (refId: string) => void;
  readonly onApplyWorkingCopy: (refId: string) => void;
  /** Opens the note's working-copy text in a Markdown tab beside the canvas. */
  readonly onOpenMarkdownTab?: (refId: string) => void;
}

/** Fields the canon index adds to a reference; stories keep them as they were read. */
type IndexedFields = {
  readonly source?: string;
  readonly missingIdentity?: boolean;
  readonly identityWarning?: string;
};

export function CanonRefForm({
  context,
  canonRef,
  workingCopy,
  propertiesConfig,
}: {
  context: FormContext;
  canonRef: CanonRef;
  workingCopy?: CanonWorkingCopyActions;
  propertiesConfig?: unknown;
}) {
  const { project, commit } = context;
  const [chosenSuggestion, setChosenSuggestion] = useState<string>();
  const indexed = canonRef as CanonRef & IndexedFields;
  const copy = project.canonWorkingCopies.find(
    (candidate) => candidate.canonRefId === canonRef.id,
  );
  const suggestions = project.canonEditSuggestions.filter(
    (suggestion) => suggestion.canonRefId === canonRef.id,
  );
  const sourceChanged =
    copy !== undefined &&
    canonRef.canonSourceModifiedMs !== undefined &&
    canonRef.canonSourceModifiedMs !== copy.sourceModifiedMs;
  const properties = canonRef.properties ?? {};
  const parent = canonRef.parentId
    ? project.canonRefs.find((ref) => ref.id === canonRef.parentId)
    : undefined;
  const entryLabel = canonRef.label || canonRef.id;
  const images = imageProperties(propertiesConfig, {
    type: canonRef.kind,
    frontmatter: canonRef.frontmatter,
  });
  return (
    <section className="inspector-section" aria-label="Canon">
      <h3>{canonRef.label || canonRef.kind || "Canon"}</h3>
      <div className="inspector-tags" aria-label="Canon classification">
        <span>{canonRef.kind || "canon"}</span>
        {canonRef.parentId ? (
          <span>{`Child of ${parent?.label || canonRef.parentId}`}</span>
        ) : null}
        {(canonRef.tags ?? []).map((tag) => (
          <span key={tag}>{tag}</span>
        ))}
      </div>
      <ReadOnly label="ID" value={canonRef.id} />
      <ReadOnly label="Kind" value={canonRef.kind} />
      <ReadOnly label="Source" value={indexed.source || "unknown"} />
      <ReadOnly label="Canon Path" value={canonRef.canonSourcePath || "none"} />
      <ReadOnly
        label="Working Copy"
        value={copy?.path ?? canonRef.workingCopyPath ?? "not created"}
      />
      {indexed.missingIdentity ? (
        <ReadOnly
          label="Identity"
          value={
            indexed.identityWarning || "Missing Halvenmoor id/frontmatter."
          }
        />
      ) : null}
      {Object.keys(properties).length > 0 ? (
        <section>
          <h4>Halvenmoor Properties</h4>
          <p>Read-only metadata imported from Halvenmoor.</p>
          <pre>{toIndentedJson(properties)}</pre>
        </section>
      ) : null}
      {images.length > 0 ? (
        <section className="canon-images" aria-label="Images">
          <h4>Images</h4>
          <p>
            Image properties declared by Halvenmoor. Read-only in Brindlewick.
          </p>
          {images.map(({ property, value }) => {
            const url = resolveAssetUrl(project, value);
            return (
              <figure key={property.id}>
                {url ? (
                  <img src={url} alt={`${property.label} for ${entryLabel}`} />
                ) : null}
                <figcaption>
                  <strong>{property.label}</strong>
                  <span>{value}</span>
                </figcaption>
              </figure>
            );
          })}
        </section>
      ) : null}
      {canonRef.frontmatter ? (
        <section>
          <h4>Halvenmoor Frontmatter</h4>
          <p>
            Full YAML frontmatter snapshot. Orvanel Brindlewick does not write
            it back.
          </p>
          <pre>{toIndentedJson(canonRef.frontmatter)}</pre>
        </section>
      ) : null}
      <div className="inspector-actions">
        <button
          type="button"
          onClick={() => {
            const result = createCanonEditSuggestion(project, canonRef.id);
            void commit(STRUCTURAL_COMMIT, result, result.selection);
          }}
        >
          Suggest Edit
        </button>
        {workingCopy ? (
          <button
            type="button"
            onClick={() => workingCopy.onCreateWorkingCopy(canonRef.id)}
          >
            Edit working copy
          </button>
        ) : null}
        {workingCopy?.onOpenMarkdownTab ? (
          <button
            type="button"
            onClick={() => workingCopy.onOpenMarkdownTab?.(canonRef.id)}
          >
            Open Markdown tab
          </button>
        ) : null}
      </div>
      {suggestions.length > 0 ? (
        <ul className="inspector-suggestions stack-list">
          {suggestions.map((suggestion) => (
            <li key={suggestion.id}>
              <button
                type="button"
                className={`list-item${chosenSuggestion === suggestion.id ? " active" : ""}`}
                onClick={() => {
                  setChosenSuggestion(suggestion.id);
                  context.onOpenInspector?.({
                    type: "canonSuggestion",
                    id: suggestion.id,
                  });
                }}
              >
                <strong>{suggestion.title}</strong>
                <span>{suggestion.status}</span>
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      <h4>Read-only canon preview</h4>
      <p>{canonRef.preview || "No preview available."}</p>
      {workingCopy ? (
        <WorkingCopyEditor
          copy={copy}
          sourceChanged={sourceChanged}
          onCreate={() => workingCopy.onCreateWorkingCopy(canonRef.id)}
          onSave={(text) => workingCopy.onSaveWorkingCopy(canonRef.id, text)}
          onExportProposal={() => workingCopy.onExportWorkingCopy(canonRef.id)}
          onApply={() => workingCopy.onApplyWorkingCopy(canonRef.id)}
        />
      ) : null}
    </section>
  );
}

export function DialogueForm({
  context,
  event,
  dialogue,
}: {
  context: FormContext;
  event: StoryEvent;
  dialogue: Dialogue;
}) {
  const { project } = context;
  const [tab, setTab] = useState<"overview" | "sequence" | "logic">("overview");
  const logicLayer = context.canvasLayerMode === "logic";
  const shown = tab === "logic" && !logicLayer ? "overview" : tab;
  const update = (patch: Partial<Dialogue>) =>
    void context.commitEvent(
      event.id,
      CANVAS_COMMIT,
      updateDialogue(project, event.id, dialogue.id, patch),
    );
  const sequence = ownerSequenceOf(project, event.id);
  return (
    <section className="inspector-section" aria-label="Dialogue">
      <InspectorSubtabs
        tabs={[
          ["overview", "Overview"],
          ["sequence", "Narrative Sequence"],
          ...(logicLayer ? ([["logic", "Logic"]] as const) : []),
        ]}
        active={shown}
        onChange={setTab}
      />
      {shown === "logic" ? (
        <InDevelopmentPlaceholder title="Dialogue logic" />
      ) : shown === "overview" ? (
        <>
          <h3>Dialogue</h3>
          <TextField
            label="Title"
            value={dialogue.title}
            onCommit={(title) => update({ title })}
          />
          <TextAreaField
            label="Description"
            rows={5}
            value={dialogue.text?.content ?? ""}
            onCommit={(content) =>
              update({ text: { format: "plain", content } })
            }
          />
          <p>Double-click this node to open the full dialogue canvas.</p>
        </>
      ) : (
        <>
          <h4>
            {[sequence?.name, event.name, "VESKET"].filter(Boolean).join(" · ")}
          </h4>
          <VesketEditor
            project={project}
            eventId={event.id}
            onApply={context.onApplyVesket}
          />
        </>
      )}
    </section>
  );
}

export function GenericNodeForm({ node }: { node: StoryCanvasNode }) {
  return (
    <section className="inspector-section">
      <h3>{node.data.title}</h3>
      <ReadOnly label="Kind" value={node.data.kind} />
      <ReadOnly label="ID" value={node.id} />
      <pre>{toIndentedJson(node.data.details)}</pre>
    </section>
  );
}
