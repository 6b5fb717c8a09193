// The inspector dock beside the canvas: the root's dock state and callbacks turned into the dock's and the
// form's props. Each card gets the form for its own selection.
import { InspectorDock } from "../inspector/InspectorDock";
import {
  StoryInspectorForm,
  type StoryInspectorFormProps,
} from "../inspector/StoryInspectorForm";
import { toIndentedJson } from "../../universe/jsonText";
import type {
  CanvasGraph,
  CanvasLayerMode,
} from "../model/canvas/canvasGraphTypes";
import { inspectorTarget } from "../model/inspectorTarget";
import type { StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { InspectorDockHandle } from "./useInspectorDock";

export interface InspectorAreaProps {
  readonly dock: InspectorDockHandle["dockProps"];
  readonly project: StoryProject;
  readonly graph: CanvasGraph;
  readonly selection: StorySelection | undefined;
  readonly canvasLayerMode: CanvasLayerMode;
  readonly onSelect: (selection: StorySelection) => void;
  readonly onLocate: (selection: StorySelection) => void;
  /** The root's callbacks the forms call, beyond the dock's own. */
  readonly form: Pick<
    StoryInspectorFormProps,
    | "commitProjectChange"
    | "onApplyVesket"
    | "workingCopy"
    | "explorer"
    | "propertiesConfig"
    | "localeNames"
    | "confirm"
  > & {
    readonly onDeleteSelection: (selection: StorySelection) => void;
    readonly onRemoveMissingReference?: (nodeId: string) => void;
  };
}

/** What the debug card shows: the selection and every record it touches. */
function debugRecord(
  project: StoryProject,
  graph: CanvasGraph,
  selection: StorySelection,
) {
  const node =
    selection.type === "node"
      ? graph.nodes.find((candidate) => candidate.id === selection.id)
      : undefined;
  const target = inspectorTarget(project, graph.nodes, graph.edges, selection);
  const event = "event" in target ? target.event : undefined;
  const canonRef = project.canonRefs.find((ref) => ref.id === selection.id);
  return {
    selection,
    canvasNode: node,
    event,
    canonRef,
    localEntity: project.localExplorerEntities.find(
      (entity) => entity.id === selection.id,
    ),
    dataObject: project.projectDataObjects.find(
      (object) => object.id === selection.id,
    ),
    workingCopy: project.canonWorkingCopies.find(
      (copy) => copy.canonRefId === selection.id,
    ),
    changeSets: canonRef
      ? project.canonChangeSets.filter(
          (set) => (set as { canonRefId?: string }).canonRefId === canonRef.id,
        )
      : [],
  };
}

export function InspectorArea(props: InspectorAreaProps) {
  const { dock, project, graph, form } = props;
  const primaryLocale =
    project.localizationCatalog?.primaryLocale ??
    (typeof navigator !== "undefined" ? navigator.language : "und");
  return (
    <InspectorDock
      project={project}
      selection={props.selection}
      eventInspector={dock.model.dock}
      selectedEventId={dock.selectedEventId}
      tabGroups={dock.model.groups}
      inspectorTabs={dock.model.tabs.tabs}
      expandedInspectorTabId={dock.model.tabs.expandedTabId}
      inspectorMaximized={dock.model.maximized}
      onOpenEvent={dock.onOpenEvent}
      onCollapseEvent={dock.onCollapseEvent}
      onCloseEvent={dock.onCloseEvent}
      onCloseAllEvents={dock.onCloseAllEvents}
      onCloseEventsAbove={dock.onCloseEventsAbove}
      onCloseEventsBelow={dock.onCloseEventsBelow}
      onCloseOtherEvents={dock.onCloseOtherEvents}
      onSaveGroup={dock.onSaveGroup}
      onLoadGroup={dock.onLoadGroup}
      onDeleteGroup={dock.onDeleteGroup}
      onLocate={props.onLocate}
      onOpenInspectorTab={dock.onOpenInspectorTab}
      onCloseInspectorTab={dock.onCloseInspectorTab}
      onCloseAllInspectorTabs={dock.onCloseAllInspectorTabs}
      onCloseInspectorTabsAbove={dock.onCloseInspectorTabsAbove}
      onCloseInspectorTabsBelow={dock.onCloseInspectorTabsBelow}
      onCloseOtherInspectorTabs={dock.onCloseOtherInspectorTabs}
      onDisableInspectorDebug={dock.onDisableInspectorDebug}
      onToggleInspectorMaximized={dock.onToggleInspectorMaximized}
      renderForm={(selection) => (
        <StoryInspectorForm
          project={project}
          nodes={graph.nodes}
          edges={graph.edges}
          files={graph.files}
          selection={selection}
          canvasLayerMode={props.canvasLayerMode}
          primaryLocale={primaryLocale}
          localeNames={form.localeNames}
          propertiesConfig={form.propertiesConfig}
          commitProjectChange={form.commitProjectChange}
          commitEventEdit={dock.commitEventEdit}
          onApplyVesket={form.onApplyVesket}
          workingCopy={form.workingCopy}
          explorer={form.explorer}
          drafts={{
            drafts: dock.drafts,
            onEdit: dock.editExplorerDraft,
            onSave: (draftSelection) =>
              void dock.saveExplorerDraft(draftSelection),
          }}
          onSelect={props.onSelect}
          onOpenInspector={dock.openInspector}
          confirm={form.confirm}
          onDeleteSelection={() => form.onDeleteSelection(selection)}
          onRemoveMissingReference={form.onRemoveMissingReference}
        />
      )}
      renderDebug={(selection) => (
        <section className="inspector-section" aria-label="Debug">
          <h3>Debug</h3>
          <pre className="inspector-debug">
            {toIndentedJson(debugRecord(project, graph, selection))}
          </pre>
        </section>
      )}
    />
  );
}
