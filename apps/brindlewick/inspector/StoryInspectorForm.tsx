import "./inspectorForms.css";
import type {
  CanvasLayerMode,
  StoryCanvasEdge,
  StoryCanvasNode,
  StoryFileEntry,
} from "../model/canvas/canvasGraphTypes";
import {
  draftProjectFor,
  type ManualInspectorDraft,
} from "../model/inspectorDrafts";
import { inspectorTarget } from "../model/inspectorTarget";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import { BeatForm } from "./BeatForm";
import { DecisionForm, OutcomeForm } from "./DecisionForms";
import { DialogueTriggerForm } from "./DialogueTriggerForm";
import { EventForm } from "./EventForm";
import {
  EntityTypeForm,
  LocalEntityForm,
  PropertyForm,
  type DraftEdit,
  type ExplorerCallbacks,
} from "./ExplorerForms";
import { ReadOnly } from "./formParts";
import type { FormContext } from "./formContext";
import type { CommitEventEdit, CommitProjectChange } from "./inspectorCommit";
import {
  CanonRefForm,
  CanonSuggestionForm,
  DataObjectForm,
  DialogueForm,
  EdgeForm,
  GenericNodeForm,
  type CanonWorkingCopyActions,
} from "./ObjectForms";
import { RouteGateForm } from "./RouteGateForm";
import { BranchForm, SequenceForm } from "./StructureForms";
import type { ApplyVesket } from "./vesketTypes";

export interface StoryInspectorFormProps {
  readonly project: StoryProject;
  readonly nodes: readonly StoryCanvasNode[];
  readonly edges: readonly StoryCanvasEdge[];
  readonly selection: StorySelection | undefined;
  readonly canvasLayerMode: CanvasLayerMode;
  readonly localeNames?: Readonly<Record<string, string>>;
  readonly primaryLocale: string;
  readonly commitProjectChange: CommitProjectChange;
  /** Edits of an event's own records; without it they commit like any other edit. */
  readonly commitEventEdit?: CommitEventEdit;
  readonly onApplyVesket: ApplyVesket;
  /** The file list of the canvas graph, for file entries. */
  readonly files?: readonly StoryFileEntry[];
  /** The universe's properties configuration: canon types and properties. */
  readonly propertiesConfig?: unknown;
  readonly explorer?: ExplorerCallbacks;
  /** Manual drafts of local explorer objects: forms show and edit the draft's project. */
  readonly drafts?: {
    readonly drafts: Readonly<Record<string, ManualInspectorDraft>>;
    readonly onEdit: DraftEdit;
    readonly onSave: (selection: StorySelection) => void;
  };
  readonly onSelect?: (selection: StorySelection) => void;
  /** Opens another object's card; without it the object is only selected. */
  readonly onOpenInspector?: (selection: StorySelection) => void;
  /** The root's yes/no question, for edits that drop configured records. */
  readonly confirm?: (message: string) => Promise<boolean>;
  readonly workingCopy?: CanonWorkingCopyActions;
  /** Deletions that ask first or close tabs belong to the root. */
  readonly onDeleteSelection?: () => void;
  readonly onRemoveMissingReference?: (nodeId: string) => void;
}

/** The body of every inspector card: the editor for what the selection points at; it keeps no copy of the model. */
export function StoryInspectorForm(props: StoryInspectorFormProps) {
  const context: FormContext = {
    project: props.project,
    commit: props.commitProjectChange,
    commitEvent:
      props.commitEventEdit ??
      ((_eventId, label, change) => props.commitProjectChange(label, change)),
    onApplyVesket: props.onApplyVesket,
    canvasLayerMode: props.canvasLayerMode,
    primaryLocale: props.primaryLocale,
    confirm: props.confirm,
    onSelect: props.onSelect,
    onOpenInspector: props.onOpenInspector ?? props.onSelect,
  };
  const selection = props.selection;
  if (
    selection?.type === "explorerEntity" ||
    selection?.type === "explorerType" ||
    selection?.type === "explorerProperty"
  ) {
    const key = `${selection.type}:${selection.id}:${selection.source ?? ""}`;
    const shown = props.drafts
      ? draftProjectFor(props.drafts.drafts, props.project, selection)
      : props.project;
    const onEdit: DraftEdit = props.drafts?.onEdit ?? (() => undefined);
    if (selection.type === "explorerEntity") {
      const entity = shown.localExplorerEntities.find(
        (candidate) => candidate.id === selection.id,
      );
      return entity ? (
        <LocalEntityForm
          key={key}
          project={shown}
          selection={selection}
          entity={entity}
          onEdit={onEdit}
          explorer={props.explorer}
        />
      ) : null;
    }
    const Form =
      selection.type === "explorerType" ? EntityTypeForm : PropertyForm;
    return (
      <Form
        key={key}
        project={shown}
        selection={selection}
        propertiesConfig={props.propertiesConfig}
        onEdit={onEdit}
        explorer={props.explorer}
      />
    );
  }
  if (selection?.type === "file") {
    const entry = props.files?.find((file) => file.id === selection.id);
    return (
      <section className="inspector-section" aria-label="File">
        <h3>{entry?.label ?? selection.id}</h3>
        <ReadOnly label="Group" value={entry?.group ?? "none"} />
        <ReadOnly label="Detail" value={entry?.detail || "none"} />
      </section>
    );
  }
  const target = inspectorTarget(
    props.project,
    props.nodes,
    props.edges,
    props.selection,
  );
  // Each form keeps its section tab; a new selection starts at its first section.
  const key = props.selection
    ? `${props.selection.type}:${props.selection.id}`
    : "none";
  switch (target.kind) {
    case "sequence":
      return (
        <SequenceForm
          key={key}
          context={context}
          sequence={target.sequence}
          onDelete={props.onDeleteSelection}
        />
      );
    case "branch":
      return (
        <BranchForm
          key={key}
          context={context}
          branch={target.branch}
          onDelete={props.onDeleteSelection}
        />
      );
    case "event":
      return (
        <EventForm
          key={key}
          context={context}
          event={target.event}
          onDelete={props.onDeleteSelection}
        />
      );
    case "decision":
      return (
        <DecisionForm
          key={key}
          context={context}
          event={target.event}
          decision={target.decision}
        />
      );
    case "outcome":
      return (
        <OutcomeForm
          key={key}
          context={context}
          event={target.event}
          decision={target.decision}
          outcome={target.outcome}
        />
      );
    case "beat":
      return (
        <BeatForm
          key={key}
          context={context}
          event={target.event}
          beat={target.beat}
          block={target.block}
          scriptId={target.scriptId}
          dialogueId={target.dialogueId}
          localeNames={props.localeNames}
          onDelete={props.onDeleteSelection}
        />
      );
    case "dialogueStart":
      return (
        <DialogueTriggerForm
          key={key}
          context={context}
          event={target.event}
          start={target.start}
        />
      );
    case "dialogue":
      return (
        <DialogueForm
          key={key}
          context={context}
          event={target.event}
          dialogue={target.dialogue}
        />
      );
    case "edge":
      return <EdgeForm key={key} context={context} edge={target.edge} />;
    case "canon":
      return (
        <CanonRefForm
          key={key}
          context={context}
          canonRef={target.ref}
          workingCopy={props.workingCopy}
          propertiesConfig={props.propertiesConfig}
        />
      );
    case "canonSuggestion":
      return (
        <CanonSuggestionForm
          key={key}
          context={context}
          suggestion={target.suggestion}
        />
      );
    case "dataObject":
      return (
        <DataObjectForm key={key} context={context} object={target.object} />
      );
    case "missingRef": {
      const owner = String(target.node.data.details.ownerId ?? "");
      return (
        <section className="inspector-section" aria-label="Missing Reference">
          <h3>Missing Reference</h3>
          <p>{`"${String(target.node.data.details.missingEventId ?? target.node.id)}" is referenced by "${owner}" but no event with that id exists. Recreate the event with this id to restore it, or remove the dangling reference.`}</p>
          {props.onRemoveMissingReference ? (
            <button
              type="button"
              onClick={() => props.onRemoveMissingReference?.(target.node.id)}
            >
              Remove reference
            </button>
          ) : null}
        </section>
      );
    }
    case "routeGate":
      // Logic gates are edited in the logic layer only.
      if (props.canvasLayerMode !== "logic") return null;
      return (
        <RouteGateForm
          key={key}
          context={context}
          gate={target.node}
          nodes={props.nodes}
        />
      );
    case "node":
      return <GenericNodeForm key={key} node={target.node} />;
    default:
      return null;
  }
}
