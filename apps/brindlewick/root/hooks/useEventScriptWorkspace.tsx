// The event script workspace's place in the root: which event is open (for the open universe only),
// opening it from a beat, and its breadcrumbs, which close it and show their scope.
import { useCallback, useState } from "react";
import type { StoryCanvasNode } from "../../model/canvas/canvasGraphTypes";
import { showScope } from "../../model/canvas/scopeNavigation";
import { getActiveSequenceId } from "../../model/lookups";
import type { StorySelection } from "../../model/storySelection";
import { EventScriptWorkspace } from "../../script/EventScriptWorkspace";
import { applyVesketText } from "../applyVesketText";
import {
  openScriptTarget,
  scriptBreadcrumbs,
  scriptTargetOfNode,
  type EventScriptTarget,
} from "../eventScriptTarget";
import type { StateStore } from "../stateStore";
import type { StoryCommits } from "../storyCommits";
import { showProject, type StoryRootState } from "../storyRootState";

export interface EventScriptWorkspaceDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly state: StoryRootState;
  readonly onSelect: (selection: StorySelection | undefined) => void;
}

interface OpenScript {
  readonly universePath: string | undefined;
  readonly sequenceId: string | undefined;
  readonly target: EventScriptTarget;
}

export function useEventScriptWorkspace({
  store,
  commits,
  state,
  onSelect,
}: EventScriptWorkspaceDeps) {
  const [open, setOpen] = useState<OpenScript | undefined>(undefined);
  const universePath = state.fileState.universePath;
  // A script belongs to the universe and the sequence it was opened in: opening another universe or
  // showing another sequence closes it, as its breadcrumbs would no longer lead to it.
  const target = openScriptTarget(
    state.project,
    open?.universePath === universePath &&
      state.project &&
      open?.sequenceId === getActiveSequenceId(state.project)
      ? open?.target
      : undefined,
  );
  const openFromNode = useCallback(
    (node: StoryCanvasNode) => {
      const next = scriptTargetOfNode(node);
      const { fileState, project } = store.get();
      if (next && project)
        setOpen({
          universePath: fileState.universePath,
          sequenceId: getActiveSequenceId(project),
          target: next,
        });
    },
    [store],
  );
  const close = useCallback(() => setOpen(undefined), []);
  const project = state.project;
  const view =
    target && project ? (
      <EventScriptWorkspace
        project={project}
        eventId={target.eventId}
        breadcrumb={scriptBreadcrumbs(project, target.eventId).map((crumb) => ({
          label: crumb.label,
          onClick: () => {
            close();
            const current = store.get().project;
            if (!current) return;
            const shown = showScope(current, crumb.scope);
            if (shown !== current)
              store.set((root) => showProject(root, shown));
            onSelect({ type: "node", id: crumb.scope.id });
          },
        }))}
        onApplyVesket={(eventId, text) =>
          applyVesketText(store.get().project, eventId, text, (label, change) =>
            commits.commitProjectChange(label, change),
          )
        }
      />
    ) : null;
  return { target, openFromNode, close, view };
}
