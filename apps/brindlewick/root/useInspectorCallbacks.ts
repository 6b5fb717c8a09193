// The root's callbacks behind the inspector forms: deletion by the canvas rules, vesket apply, capability
// switches. Callbacks another part of the root provides (working copies, publication) are passed in.
import { useMemo, useRef } from "react";
import type { CanvasGraph } from "../model/canvas/canvasGraphTypes";
import {
  deleteCanvasEdge,
  deleteCanvasNode,
} from "../model/canvasRules/deleteNodes";
import { CANVAS_COMMIT_LABEL } from "../model/canvasRules/canvasEdit";
import { showNodeScope } from "../model/canvasRules/locateNode";
import type { OverridePatch } from "../model/logicCapabilityEdits";
import { updatePropertyCapability } from "./capabilityEdits";
import type { StorySelection } from "../model/storySelection";
import type { ExplorerCallbacks } from "../inspector/ExplorerForms";
import type { CanonWorkingCopyActions } from "../inspector/ObjectForms";
import { applyVesketText } from "./applyVesketText";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import { showProject, type StoryRootState } from "./storyRootState";
import type { InspectorDockHandle } from "./useInspectorDock";

export const UPDATED_PROPERTY_CAPABILITY = "Updated property capability";

export interface InspectorCallbackDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly graph: CanvasGraph;
  readonly dock: Pick<
    InspectorDockHandle,
    "closeTabsOfNode" | "dropExplorerDraft"
  >;
  /** Working copies, publication and type capabilities, when the root has them. */
  readonly workingCopy?: CanonWorkingCopyActions;
  readonly explorer?: ExplorerCallbacks;
}

export function useInspectorCallbacks(deps: InspectorCallbackDeps) {
  const ref = useRef(deps);
  ref.current = deps;
  const { store, commits } = deps;
  const base = useMemo(() => {
    const select = (selection: StorySelection | undefined) =>
      store.set((state) => ({ ...state, selection }));
    const onDeleteSelection = (selection: StorySelection) => {
      const { project } = store.get();
      if (!project) return;
      const { graph, dock } = ref.current;
      const context = { nodes: graph.nodes, scope: project.canvas.activeScope };
      if (selection.type !== "node" && selection.type !== "edge") return;
      if (selection.type === "node") dock.closeTabsOfNode(selection.id);
      const edit =
        selection.type === "node"
          ? deleteCanvasNode(project, context, selection.id)
          : deleteCanvasEdge(project, context, selection.id);
      if (edit.project === project) {
        if (edit.message)
          store.set((state) => ({ ...state, status: edit.message }));
        return;
      }
      if (edit.clearSelection) select(undefined);
      void commits.commitProjectChange(edit.label ?? CANVAS_COMMIT_LABEL, edit);
    };
    const ownExplorer: ExplorerCallbacks = {
      onUpdateLogicPropertyOverride: (
        propertyId: string,
        source: string,
        patch: OverridePatch,
      ) => {
        const { project } = store.get();
        if (project)
          void commits.commitProjectChange(
            UPDATED_PROPERTY_CAPABILITY,
            updatePropertyCapability(project, propertyId, source, patch),
          );
      },
    };
    return {
      // A node of another scope: the canvas moves there first, a view change that is neither committed nor saved.
      locate: (selection: StorySelection) => {
        const { project } = store.get();
        if (project && selection.type === "node") {
          const shown = showNodeScope(
            project,
            ref.current.graph.nodes,
            selection.id,
          );
          if (shown !== project)
            store.set((state) => showProject(state, shown));
        }
        select(selection);
      },
      form: {
        commitProjectChange: commits.commitProjectChange,
        onApplyVesket: (eventId: string, text: string) =>
          applyVesketText(store.get().project, eventId, text, (label, change) =>
            commits.commitProjectChange(label, change),
          ),
        ownExplorer,
        onDeleteSelection,
        onRemoveMissingReference: (nodeId: string) =>
          onDeleteSelection({ type: "node", id: nodeId }),
      },
    };
  }, [store, commits]);
  const given = deps.explorer;
  const explorer: ExplorerCallbacks = {
    ...base.form.ownExplorer,
    ...given,
    ...(given?.onDeleteLocalEntity
      ? {
          // A deleted entity's unsaved draft goes with it.
          onDeleteLocalEntity: (id: string) => {
            deps.dock.dropExplorerDraft({ type: "explorerEntity", id });
            given.onDeleteLocalEntity?.(id);
          },
        }
      : {}),
  };
  const { ownExplorer: _own, ...form } = base.form;
  return {
    locate: base.locate,
    form: { ...form, workingCopy: deps.workingCopy, explorer },
  };
}
