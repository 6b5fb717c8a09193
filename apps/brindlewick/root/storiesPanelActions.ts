// What the Stories panel's controls do to the story: each callback runs one edit of the model on the
// current project and commits it through the root's one commit path.
import type { OutlineTab } from "../panels/StoriesPanel";
import { showScope } from "../model/canvas/scopeNavigation";
import { CANVAS_COMMIT_LABEL } from "../model/canvasRules/canvasEdit";
import { removeBranch } from "../model/canvasRules/deleteNodes";
import { refuse, type ProjectEditResult } from "../model/editResult";
import {
  createBranch,
  createEvent,
  updateBranch,
  updateSequence,
} from "../model/editStructure";
import { assignEventToBranch } from "../model/lookups";
import type { OutlineNode } from "../model/outline";
import type { Branch, Sequence, StoryProject } from "../model/project";
import type { StorySelection } from "../model/storySelection";
import type { StateStore } from "./stateStore";
import type { StoryCommits } from "./storyCommits";
import type { StoryRootState } from "./storyRootState";

export interface StoriesPanelActionDeps {
  readonly store: StateStore<StoryRootState>;
  readonly commits: Pick<StoryCommits, "commitProjectChange">;
  readonly onSelect: (selection: StorySelection | undefined) => void;
  /** Shows another scope without a commit, then selects the given node or the scope's own. */
  readonly onNavigate: (project: StoryProject, selectNodeId?: string) => void;
  readonly onOutlineTabChange: (tab: OutlineTab) => void;
}

// Until the writer has made a story of their own, the default one takes no structure.
const beforeStory = (things: string) =>
  `Create an Orvanel Brindlewick story before adding ${things}.`;

export function createStoriesPanelActions(deps: StoriesPanelActionDeps) {
  const { store, commits } = deps;
  const commit = (
    label: string,
    edit: (project: StoryProject) => StoryProject | ProjectEditResult,
    selection?: StorySelection,
  ) => {
    const project = store.get().project;
    if (project)
      void commits.commitProjectChange(label, edit(project), selection);
  };
  const guarded =
    (things: string, edit: (project: StoryProject) => ProjectEditResult) =>
    (project: StoryProject) =>
      store.get().workspace?.createdDefaultStory
        ? refuse(project, beforeStory(things))
        : edit(project);

  const switchSequence = (sequenceId: string) =>
    commit(
      CANVAS_COMMIT_LABEL,
      (project) => showScope(project, { kind: "sequence", id: sequenceId }),
      { type: "node", id: sequenceId },
    );

  return {
    onSequenceChange: switchSequence,
    onUpdateSequence: (id: string, patch: Partial<Sequence>) =>
      commit(CANVAS_COMMIT_LABEL, (project) =>
        updateSequence(project, id, patch),
      ),
    onCreateBranch: () =>
      commit(
        "Created branch",
        guarded("branches", (project) => createBranch(project)),
      ),
    onUpdateBranch: (id: string, patch: Partial<Branch>) =>
      commit(CANVAS_COMMIT_LABEL, (project) =>
        updateBranch(project, id, patch),
      ),
    onDeleteBranch: (id: string) => {
      deps.onSelect(undefined);
      commit(CANVAS_COMMIT_LABEL, (project) => removeBranch(project, id));
    },
    onCreateEventInBranch: (branchId: string, category?: string) =>
      commit(
        "Created event",
        guarded("events", (project) =>
          createEvent(project, category, undefined, branchId),
        ),
      ),
    onAssignEventToBranch: (eventId: string, branchId: string | undefined) =>
      commit("Updated event branch", (project) =>
        assignEventToBranch(project, eventId, branchId),
      ),
    /** A file tree id: a sequence switches to it, a record of the story is selected, anything else is a file. */
    onSelect: (fileTreeId: string) => {
      const [, kind, ...rest] = fileTreeId.split(":");
      const id = rest.join(":");
      if (kind === "sequence") switchSequence(id);
      else if (kind === "event" || kind === "branch")
        deps.onSelect({ type: "node", id });
      else if (kind === "data-object")
        deps.onSelect({ type: "dataObject", id });
      else if (kind === "canon-suggestion")
        deps.onSelect({ type: "canonSuggestion", id });
      else deps.onSelect({ type: "file", id: fileTreeId });
    },
    onNavigatePathNode: (node: OutlineNode) => {
      const project = store.get().project;
      if (project)
        deps.onNavigate(showScope(project, node.scope), node.selectId);
    },
    onOutlineTabChange: deps.onOutlineTabChange,
  };
}
